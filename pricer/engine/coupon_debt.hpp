#pragma once

#include <optional>
#include <string>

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

// The valuation without a sink and without touching any record: the same
// bits as valueCouponDebt. Safe to call from many threads at once, so a batch
// can value lines ahead of the one it shows.
CouponDebtValue priceCouponDebt(const PricerInputs& record);

// The indicator positions a valuation of this record sets, in order, sent to
// the sink on the caller's thread: for a line valued ahead.
void replayValuationProgress(const PricerInputs& record, ProgressSink& sink);

// The four secant passes. Writes P and d into the record, moves both
// indicators, returns the ladder value m of the last pass. The caller checks
// the schedule first.
double valueCouponDebt(PricerInputs& record, ProgressSink& sink);

// "Run Single": empties report, values the record, appends m as "%f" and
// "\n", shows the record, sets the inner then the outer indicator to 0.
// A refused schedule changes nothing and is returned.
std::optional<ScheduleRefusal> runSingle(PricerInputs& record, std::string& report,
                                         ProgressSink& sink);
