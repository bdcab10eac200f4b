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
#include <string>
#include <vector>

#include "analytics/progress_sink.hpp"
#include "pricer/engine/pricer_inputs.hpp"

// Schedules longer than this are refused before any pricing.
inline constexpr double maxPaymentDates = 100000;

struct ScheduleRefusal {
    double paymentDates = 0;  // floor(paymentsPerYear x T)
    double limit = maxPaymentDates;
    std::string message() const;  // one sentence naming both numbers
};

// The refusal, when the record's schedule is too long; nothing otherwise.
std::optional<ScheduleRefusal> checkSchedule(const PricerInputs& record);

// xb + (xa - xb) / (fa - fb) * (target - fb), in that order.
double secantStep(double fa, double fb, double xa, double xb, double target);

// What one valuation yields: the last trial principal, the bond's value at
// it, and the ladder value of the last pass.
struct CouponDebtValue {
    double P = 0.0;
    double d = 0.0;
    double m = 0.0;
};

// The four passes over the prices of the schedule's dates (entry j for date
// j, entry 0 unused), the prices being the same in every pass.
CouponDebtValue couponDebtFromPrices(const PricerInputs& record, const std::vector<double>& prices);

// The valuation without a sink and without touching any record: the same
// bits as valueCouponDebt. Safe to call from many threads at once, so a batch
// can value lines ahead of the one it shows. A refused schedule prices
// nothing and gives nan for all three.
CouponDebtValue priceCouponDebt(const PricerInputs& record);

// The indicator positions a valuation of this record sets, in order, sent to
// the sink on the caller's thread: for a line valued ahead. Per pass k the
// outer position 25 k, then the inner position of every payment date.
// Nothing for a refused schedule.
void replayValuationProgress(const PricerInputs& record, ProgressSink& sink);

// The four secant passes. Writes P and d into the record (P holds each pass's
// trial while the run is under way), moves both indicators, returns the
// ladder value m of the last pass. During the first pass the inner indicator
// follows the dates as their prices become known. The caller checks the
// schedule first; a refused one is left alone and gives nan.
double valueCouponDebt(PricerInputs& record, ProgressSink& sink);

// "Run Single": empties report, values the record, appends m as "%f" and
// "\n", shows the record, sets the inner then the outer indicator to 0.
// A refused schedule changes nothing and is returned.
std::optional<ScheduleRefusal> runSingle(PricerInputs& record, std::string& report,
                                         ProgressSink& sink);
