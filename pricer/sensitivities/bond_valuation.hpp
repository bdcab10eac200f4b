#pragma once

// The record's coupon bond with principal 100 and its claim at the maturity
// T over any kind of number, the payment dates priced on all cores, each
// alone, so the bits never depend on the thread count.

#include <cstddef>
#include <stop_token>
#include <vector>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include "pricer/bond/bond_inputs.hpp"
#include "pricer/bond/payment_schedule.hpp"
#include "pricer/sensitivities/differentiated_claim.hpp"

namespace pricer_sensitivities {

inline constexpr double quotedPrincipal = 100.0;

// The claim's inputs for maturity T in a series of steps steps; seed(member)
// gives each input as a number, its derivative parts chosen by the caller.
template <typename Number, typename Seed>
ClaimInputs<Number> claimInputsOf(double T, int steps, Seed&& seed) {
    using pricer_bond::BondInputs;
    return ClaimInputs<Number>{
        .rho = seed(&BondInputs::rho),
        .sigma = seed(&BondInputs::sigma),
        .eta = seed(&BondInputs::eta),
        .beta = seed(&BondInputs::beta),
        .alpha = seed(&BondInputs::alpha),
        .r = seed(&BondInputs::r),
        .T = T,
        .X = seed(&BondInputs::X),
        .omega = seed(&BondInputs::omega),
        .steps = steps,
    };
}

template <typename Number>
struct BondValuation {
    std::vector<Number> datePrices;  // entry j for payment date j, entry 0 unused
    ClaimOutcome<Number> claimAtMaturity;
};

inline double paymentDate(const pricer_bond::BondInputs& record, std::size_t j) {
    return static_cast<double>(j) / record.paymentsPerYear;
}

// The schedule's claims and the claim at T, valued together; the claim at T
// is the last date's when that date is T to the bit. Once stop is requested
// no further claim is valued, and what is returned is to be thrown away.
template <typename Number, typename Seed>
BondValuation<Number> valueBondClaims(const pricer_bond::BondInputs& record, Seed&& seed,
                                      std::stop_token stop = {}) {
    const std::size_t n = pricer_bond::paymentDateCount(record);
    const bool maturityIsLastDate = n >= 1 && paymentDate(record, n) == record.T;
    const std::size_t claimCount = maturityIsLastDate ? n : n + 1;
    std::vector<ClaimOutcome<Number>> claims(claimCount);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, claimCount, 1),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                          for (std::size_t c = range.begin(); c != range.end(); ++c) {
                              if (stop.stop_requested()) {
                                  return;
                              }
                              const double T = c < n ? paymentDate(record, c + 1) : record.T;
                              claims[c] =
                                  claimOf(claimInputsOf<Number>(T, record.seriesSteps, seed));
                          }
                      });
    BondValuation<Number> valuation;
    valuation.datePrices.resize(n + 1);
    for (std::size_t j = 1; j <= n; ++j) {
        valuation.datePrices[j] = claims[j - 1].riskyZeroPrice;
    }
    valuation.claimAtMaturity = claims.back();
    return valuation;
}

// C / paymentsPerYear at every date and 100 at T when T is a payment date,
// each with its date's price times exp(-zeroSpread t_j), summed in date
// order as the secant passes sum them.
template <typename Number>
Number bondPriceOf(const pricer_bond::BondInputs& record, const std::vector<Number>& datePrices,
                   double zeroSpread) {
    const double N = record.paymentsPerYear * record.T;
    Number V{};
    for (std::size_t j = 1; j < datePrices.size(); ++j) {
        const double t = paymentDate(record, j);
        const Number price = datePrices[j] * std::exp(-zeroSpread * t);
        V = price * (1.0 / record.paymentsPerYear) * record.C + V;
        if (N == static_cast<double>(j)) {
            V = price * quotedPrincipal + V;
        }
    }
    return V;
}

// dV/ds at s = 0: each payment's price times -t_j.
inline double bondPriceSpreadSlope(const pricer_bond::BondInputs& record,
                                   const std::vector<double>& datePrices) {
    const double N = record.paymentsPerYear * record.T;
    double slope = 0.0;
    for (std::size_t j = 1; j < datePrices.size(); ++j) {
        const double t = paymentDate(record, j);
        double payment = (1.0 / record.paymentsPerYear) * record.C;
        if (N == static_cast<double>(j)) {
            payment = payment + quotedPrincipal;
        }
        slope = slope - t * datePrices[j] * payment;
    }
    return slope;
}

}  // namespace pricer_sensitivities
