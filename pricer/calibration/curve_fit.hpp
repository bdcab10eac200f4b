#pragma once

#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "pricer/calibration/implied_field.hpp"
#include "pricer/calibration/spread_quotes.hpp"
#include "pricer/quantities/record.hpp"

namespace pricer_calibration {

// A record whose fitted fields minimise the weighted squared differences
// between its spreads and the quoted ones.
struct CurveFit {
    pricer_quantities::Record record;          // the start, its fitted fields replaced
    std::vector<double> residualsBasisPoints;  // the record's spread less the quote, per quote
    double rmseBasisPoints = 0.0;              // sqrt(sum w r^2 / sum w)
    int iterations = 0;                        // the solver's iterations
    bool stopped = false;                      // stop was requested: nothing else holds
    std::string problem;  // what kept the fit from starting or finishing; empty when it fitted
};

// Fits one to three distinct fields (X, sigma, omega) by Levenberg-Marquardt
// (Eigen's MINPACK port, central differences) in coordinates that keep each
// field inside its range, from the record's own values (or a value inside the
// range where the record's is not). The other fields are the record's. The
// same bits on every run and with any number of threads; the spreads of each
// step are valued on all cores. Once stop is requested the fit ends within
// one step and reports stopped.
[[nodiscard]] CurveFit fitCurve(const pricer_quantities::Record& start,
                                std::span<const ImpliedField* const> fields,
                                std::span<const SpreadQuote> quotes, std::stop_token stop = {});

// "X,sigma" into its fields, or the problem with the list.
struct FieldList {
    std::vector<const ImpliedField*> fields;
    std::string problem;
};
[[nodiscard]] FieldList readFieldList(std::string_view list);

}  // namespace pricer_calibration
