#pragma once

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "pricer/calibration/implied_field.hpp"
#include "pricer/quantities/quantity.hpp"

namespace pricer_calibration {

// The value of a field at which a quantity of the record comes nearest to
// its target: a bracketed search (TOMS 748) run until the bracket is two
// adjacent doubles, the nearer of which is the value. Its quantity is within
// 1e-7 of the target, relative, or 1e-10 absolute for a target nearer zero;
// where it cannot be (a jump), or where the target holds along a flat
// stretch, the outcome is a problem instead.
struct ImpliedValue {
    double value = 0.0;
    double achieved = 0.0;  // the quantity at value
    int valuations = 0;     // how many times the quantity was formed
    // The quantity turns in the field and another value reaches the target
    // too; value is then the one nearest the record's own.
    std::optional<double> otherValue;
};

// A target no value in the field's range reaches: the range the quantity
// spans at this record, which holds the field's two ends and, where the
// quantity turns, the extreme in between.
struct Unattainable {
    double target = 0.0;
    double nearEndValue =
        0.0;  // the quantity at the field's near end (X -> 1, sigma = 0, omega = 0)
    double farEndValue = 0.0;  // ... and at its far end
    double lowestValue = 0.0;  // the range named: never holds the target
    double highestValue = 0.0;
    std::string message;  // one sentence naming the target and the range
};

struct ImpliedOutcome {
    std::optional<ImpliedValue> implied;
    std::optional<Unattainable> unattainable;
    // Neither: the quantity is no number here, the bond cannot be priced, the
    // quantity jumps across the target, or the target holds on a flat stretch.
    std::string problem;
};

// Why the field cannot be implied from the quantity at all (the default
// probability does not depend on omega), or nothing.
[[nodiscard]] std::optional<std::string> pairProblem(const ImpliedField& field,
                                                     pricer_quantities::Quantity quantity);

// How a quantity is formed at a record where its own definition does not
// serve (a dated bond's clean price, say); the quantity still gives its name
// and direction. Once stop is requested the value is to be thrown away.
using QuantityMeasure =
    std::function<double(const pricer_quantities::Record&, std::stop_token stop)>;

// The problem of a search that was stopped.
inline constexpr std::string_view stoppedProblem = "stopped";

// The search from the record's own value of the field. The record's other
// inputs are used as they stand. Same bits with any number of threads.
// measure, when given, forms the quantity in place of its definition. Once
// stop is requested the search ends within one valuation with the problem
// stoppedProblem.
[[nodiscard]] ImpliedOutcome impliedValue(const ImpliedField& field,
                                          pricer_quantities::Quantity quantity, double target,
                                          const pricer_quantities::Record& record,
                                          const QuantityMeasure& measure = {},
                                          std::stop_token stop = {});

// The warning for a target reached at two values: which was taken, which not.
[[nodiscard]] std::string otherRootWarning(const ImpliedField& field,
                                           pricer_quantities::Quantity quantity, double target,
                                           const ImpliedValue& implied);

}  // namespace pricer_calibration
