// What quotes imply, from Python: implied values over flat arrays and the
// curve fit, each under the interrupt watch with the command line's bits.
// Implied portfolios are a portfolio mode (risk_binding.cpp).

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include "module/bindings.hpp"
#include "module/interrupt_watch.hpp"
#include "module/record_values.hpp"
#include "module/result_types.hpp"
#include "pricer/calibration/calibration.hpp"

namespace py = pybind11;

namespace brevant_python {

const pricer_calibration::ImpliedField& impliedFieldNamed(const std::string& name) {
    const pricer_calibration::ImpliedField* field = pricer_calibration::impliedFieldNamed(name);
    if (field == nullptr) {
        throw py::value_error("'" + name + "' is not a field a quote implies (X, sigma or omega)");
    }
    return *field;
}

pricer_quantities::Quantity quotedQuantityNamed(const std::string& name) {
    const auto quantity = pricer_quantities::quantityNamed(name);
    if (!quantity) {
        throw py::value_error("'" + name +
                              "' is not a quantity (spread_bp, default_probability, "
                              "risky_zero_price or bond_price)");
    }
    return *quantity;
}

namespace {

using DoubleArray = py::array_t<double, py::array::c_style | py::array::forcecast>;

// (values, achieved, [(index, message, attainable range or None)],
// [(index, other value, warning)]) for count
// targets; each of the twelve columns (the eleven record fields, then the
// target) holds one value or count values.
py::object impliedValues(const std::string& fieldName, const std::string& quantityName,
                         const std::vector<DoubleArray>& columns, std::size_t count, int steps) {
    const pricer_calibration::ImpliedField& field = impliedFieldNamed(fieldName);
    const pricer_quantities::Quantity quantity = quotedQuantityNamed(quantityName);
    if (const auto problem = pricer_calibration::pairProblem(field, quantity)) {
        throw py::value_error(*problem);
    }
    if (columns.size() != recordFieldCount + 1) {
        throw std::invalid_argument("twelve columns are needed");
    }
    std::vector<const double*> data;
    std::vector<std::size_t> step;
    for (const DoubleArray& column : columns) {
        const auto size = static_cast<std::size_t>(column.size());
        if (size != 1 && size != count) {
            throw std::invalid_argument("a column has neither one value nor one per target");
        }
        data.push_back(column.data());
        step.push_back(size == 1 ? 0 : 1);
    }
    DoubleArray values(static_cast<py::ssize_t>(count));
    DoubleArray achieved(static_cast<py::ssize_t>(count));
    std::vector<pricer_calibration::ImpliedOutcome> outcomes(count);
    runWatchingInterrupts([&](std::stop_token stop) {
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, 1),
                          [&](const tbb::blocked_range<std::size_t>& range) {
                              for (std::size_t i = range.begin();
                                   i != range.end() && !stop.stop_requested(); ++i) {
                                  RecordValues row{};
                                  for (std::size_t k = 0; k < recordFieldCount; ++k) {
                                      row[k] = data[k][i * step[k]];
                                  }
                                  const double target =
                                      data[recordFieldCount][i * step[recordFieldCount]];
                                  pricer_quantities::Record record = recordOf(row);
                                  record.seriesSteps = steps;
                                  outcomes[i] = pricer_calibration::impliedValue(
                                      field, quantity, target, record, stop);
                              }
                          });
    });
    std::vector<std::tuple<std::size_t, std::string, py::object>> failures;
    std::vector<std::tuple<std::size_t, double, std::string>> others;
    double* value = values.mutable_data();
    double* reached = achieved.mutable_data();
    for (std::size_t i = 0; i < count; ++i) {
        const pricer_calibration::ImpliedOutcome& outcome = outcomes[i];
        if (outcome.implied) {
            value[i] = outcome.implied->value;
            reached[i] = outcome.implied->achieved;
            if (outcome.implied->otherValue) {
                const double target = data[recordFieldCount][i * step[recordFieldCount]];
                others.emplace_back(i, *outcome.implied->otherValue,
                                    pricer_calibration::otherRootWarning(field, quantity, target,
                                                                         *outcome.implied));
            }
        } else {
            value[i] = reached[i] = std::numeric_limits<double>::quiet_NaN();
            if (outcome.unattainable) {
                const double nearValue = outcome.unattainable->nearEndValue;
                const double farValue = outcome.unattainable->farEndValue;
                failures.emplace_back(
                    i, outcome.unattainable->message,
                    py::make_tuple(std::min(nearValue, farValue), std::max(nearValue, farValue)));
            } else {
                failures.emplace_back(i, outcome.problem, py::none());
            }
        }
    }
    return resultOf(Result::impliedValues, values, achieved, failures, others);
}

// (fitted record, residuals in bp, rmse_bp, iterations) of a fit.
py::object fitCurve(const RecordValues& record, const std::vector<std::string>& fieldNames,
                    const std::vector<double>& maturities, const std::vector<double>& spreads,
                    const std::vector<double>& weights, int steps) {
    std::vector<const pricer_calibration::ImpliedField*> fields;
    for (const std::string& name : fieldNames) {
        fields.push_back(&impliedFieldNamed(name));
        for (std::size_t k = 0; k + 1 < fields.size(); ++k) {
            if (fields[k] == fields.back()) {
                throw py::value_error(name + " is named twice");
            }
        }
    }
    if (maturities.size() != spreads.size() || maturities.size() != weights.size()) {
        throw py::value_error("maturities, spreads and weights differ in length");
    }
    std::vector<pricer_calibration::SpreadQuote> quotes;
    for (std::size_t k = 0; k < maturities.size(); ++k) {
        quotes.push_back(
            {.T = maturities[k], .spreadBasisPoints = spreads[k], .weight = weights[k]});
    }
    pricer_quantities::Record start = recordOf(record);
    start.seriesSteps = steps;
    pricer_calibration::CurveFit fit;
    runWatchingInterrupts([&](std::stop_token stop) {
        fit = pricer_calibration::fitCurve(start, fields, quotes, stop);
    });
    if (!fit.problem.empty()) {
        throw py::value_error(fit.problem);
    }
    return resultOf(Result::curveFit, valuesOf(fit.record), fit.residualsBasisPoints,
                    fit.rmseBasisPoints, fit.iterations);
}

}  // namespace

void bindCalibration(py::module_& module) {
    module.def("implied_values", &impliedValues, py::arg("field"), py::arg("quantity"),
               py::arg("columns"), py::arg("count"), py::arg("steps") = pricer_model::seriesSteps,
               "(values, achieved, [(index, message, attainable range or None)], [(index, other "
               "value, warning)]) of count targets; columns are the eleven record fields and "
               "the target.");
    module.def(
        "implied_pair_problem",
        [](const std::string& field, const std::string& quantity) {
            return pricer_calibration::pairProblem(impliedFieldNamed(field),
                                                   quotedQuantityNamed(quantity));
        },
        py::arg("field"), py::arg("quantity"),
        "Why field cannot be implied from quantity at all, or None.");
    module.def("fit_curve", &fitCurve, py::arg("record"), py::arg("fields"), py::arg("maturities"),
               py::arg("spreads"), py::arg("weights"), py::arg("steps") = pricer_model::seriesSteps,
               "(fitted record, residuals in bp, rmse_bp, iterations) of brevant-cli --fit.");
}

}  // namespace brevant_python
