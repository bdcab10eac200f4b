#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <vector>

#include "pricer/bond/bond_inputs.hpp"

namespace pricer_bond {

// The payment dates of a coupon bond: t_j = j / paymentsPerYear for the whole
// numbers j = 1, 2, ... with j <= N = paymentsPerYear x T. None when N < 1 or
// N is not a number. The caller has refused schedules too long to price.
std::size_t paymentDateCount(const BondInputs& record);

// price_j = riskyZeroPrice of the record's credit parameters with maturity
// t_j, for j = 1 ... n in entries 1 ... n; entry 0 is unused. The calling
// thread prices dates, and every idle thread helps, also when the caller is
// one of many (a batch valuing lines ahead). Each price is formed alone, so
// the result does not depend on the number of threads. Once stop is
// requested no further date is claimed and this returns early; what it
// returns then is meaningless and is to be thrown away.
std::vector<double> priceSchedule(const BondInputs& record, std::stop_token stop = {});

// The same prices; dateReady(j) is called on the caller's thread for
// j = 1, 2, ..., n in that order, each as soon as price_j and all before it
// are known, while the later dates are still being priced. The caller's thread
// prices dates too, so this finishes also when no other thread is available.
std::vector<double> priceScheduleInOrder(const BondInputs& record,
                                         const std::function<void(std::size_t)>& dateReady,
                                         std::stop_token stop = {});

// Prices, on the calling thread, one date of the earliest schedule being
// priced in the process whose dates are not all claimed: for a thread that
// has nothing of its own to do (a batch waiting for the line it shows next).
// False when there is none, or stop has been requested.
[[nodiscard]] bool helpWithScheduleUnderWay(std::stop_token stop);

// A count of changes to the work open to helpers: it moves when a schedule
// begins to be priced or someone announces a change (a batch line done). A
// thread that found nothing to help with waits with awaitWorkChange(seen)
// until it moves, or a moment at most.
[[nodiscard]] std::uint64_t workChanges();
void awaitWorkChange(std::uint64_t seen);
void announceWorkChange();

}  // namespace pricer_bond
