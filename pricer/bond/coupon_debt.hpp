// The coupon bond's valuation: four secant passes for the par principal P at
// which the bond is worth its principal, the bond's value d there, and the
// ladder value m, the mean over the payment dates of the bond cut off at each.
//
// Every date is priced once per run, the dates in parallel; the passes reuse
// the prices and move the inner indicator through the same positions in each
// pass. Results are the same bits as pricing every date in every pass, with
// any number of threads. Sink calls come only on the caller's thread.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "analytics/progress_observer.hpp"
#include "pricer/bond/bond_inputs.hpp"
#include "pricer/model/risky_claim.hpp"

namespace pricer_bond {

// The secant passes of one valuation.
inline constexpr int secantPassCount = 4;

// Schedules longer than this are refused before any pricing.
inline constexpr double maxPaymentDates = 100000;

struct ScheduleRefusal {
    double paymentDates = 0;  // floor(paymentsPerYear x T)
    double limit = maxPaymentDates;
};

// The refusal, when the record's schedule is too long; nothing otherwise.
[[nodiscard]] std::optional<ScheduleRefusal> checkSchedule(const BondInputs& record);

// xb + (xa - xb) / (fa - fb) * (target - fb), in that order.
[[nodiscard]] double secantStep(double fa, double fb, double xa, double xb, double target);

// What one valuation yields: the last trial principal, the bond's value at
// it, and the ladder value of the last pass. The bond's value is a straight
// line in the principal x, V(x) = couponValue + principalWeight x: what the
// coupons alone are worth (the first pass's value, at x = 0) and the price
// of the date that repays the principal (0 when no date is the maturity).
struct CouponDebtValue {
    double P = 0.0;
    double d = 0.0;
    double m = 0.0;
    double couponValue = 0.0;
    double principalWeight = 0.0;
    // The first payment date whose price says its Q left [0, 1].
    std::optional<pricer_model::ProbabilityOutOfRange> probabilityOutOfRange = std::nullopt;
};

// The value of a bond that was not valued (a refused schedule, a stopped
// valuation): every number nan.
[[nodiscard]] CouponDebtValue unvaluedCouponDebt();

// The four passes over the prices of the schedule's dates (entry j for date
// j, entry 0 unused), the prices being the same in every pass.
[[nodiscard]] CouponDebtValue couponDebtFromPrices(const BondInputs& record,
                                                   const std::vector<double>& prices);

// What valuing a record yields: its results, or the refusal of a schedule
// too long to price (then nothing was priced and all three results are nan).
struct CouponDebtOutcome {
    std::optional<ScheduleRefusal> refusal;
    CouponDebtValue value;
};

// The four secant passes over the inputs. Safe to call from many threads at once. progress, when
// given, sees per pass k the outer position 25 k, then the inner position
// of every payment date, on the caller's thread; in the first pass the inner
// position follows the dates as their prices become known. A refused
// schedule moves no indicator. Once stop is requested, from any thread, the
// work ends without further indicator positions and gives nan.
[[nodiscard]] CouponDebtOutcome valueCouponDebt(const BondInputs& record,
                                                analytics::ProgressObserver* progress = nullptr,
                                                std::stop_token stop = {});

}  // namespace pricer_bond
