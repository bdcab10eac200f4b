#pragma once

// The fit of one to three fields (X, sigma, omega) to quotes by weighted
// least squares, whatever the quotes are of: a curve's spreads, a book's
// bond prices. What is measured at a record is the caller's.

#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "pricer/calibration/implied_field.hpp"
#include "pricer/quantities/record.hpp"

namespace pricer_calibration {

// One value per quote at the record, or nothing once stop is requested.
using FitMeasure = std::function<std::optional<std::vector<double>>(
    const pricer_quantities::Record&, std::stop_token)>;

struct FieldFit {
    pricer_quantities::Record record;  // the start, its fitted fields replaced
    std::vector<double> residuals;     // the measure less the quote, per quote
    double rmse = 0.0;                 // sqrt(sum w r^2 / sum w), in the quotes' units
    int iterations = 0;                // the solver's iterations
    bool stopped = false;              // stop was requested: nothing else holds
    std::string problem;  // what kept the fit from starting or finishing; empty when it fitted
};

// Levenberg-Marquardt (Eigen's MINPACK port, central differences) in
// coordinates that keep each field inside its range, from the start's own
// values (or a value inside the range where the start's is not), tried again
// from other starts when a field runs to its range's end. measured names
// what measure gives in a problem ("spreads"), valuations what one call of
// it is ("valuations of the curve"). The same bits on every run and with any
// number of threads when measure's are.
[[nodiscard]] FieldFit fitFields(const pricer_quantities::Record& start,
                                 std::span<const ImpliedField* const> fields,
                                 const FitMeasure& measure, std::span<const double> quoted,
                                 std::span<const double> weights, std::string_view measured,
                                 std::string_view valuations, std::stop_token stop = {});

}  // namespace pricer_calibration
