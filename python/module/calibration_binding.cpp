// What quotes imply, from Python: implied values over flat arrays, a
// portfolio's CSV as the command line writes it, and the curve fit. Each runs
// with the GIL released and gives the command line's bits.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include "files/owned_file.hpp"
#include "module/bindings.hpp"
#include "module/interrupt_watch.hpp"
#include "module/os_error.hpp"
#include "module/record_values.hpp"
#include "module/result_types.hpp"
#include "pricer/calibration/bond_fit.hpp"
#include "pricer/calibration/calibration.hpp"
#include "pricer/calibration/dated_quotes.hpp"
#include "pricer/checks/series_settling.hpp"
#include "pricer/dates/dated_schedule.hpp"
#include "pricer/portfolio/portfolio_run.hpp"

namespace py = pybind11;

namespace brevant_python {

// Turns market quotes into record fields for Python: one field implied per target over arrays, or
// several fields fitted at once to spreads or to a book of bonds. Field and quantity names are
// resolved and array shapes checked first, the numeric work then runs inside runWatchingInterrupts
// on plain C++ data, and Python results are built after it returns. In the array call a target
// without a solution is reported by index while the others keep their values; in a fit, a problem
// ends the whole call as a ValueError.
const pricer_calibration::ImpliedField& impliedFieldNamed(const std::string& name) {
    const pricer_calibration::ImpliedField* field = pricer_calibration::impliedFieldNamed(name);
    if (field == nullptr) {
        throw py::value_error("'" + name + "' is not a field a quote implies (X, sigma or omega)");
    }
    return *field;
}

// An unknown name ends here as a ValueError, so callers get a plain Quantity and need no empty
// case of their own.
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
// [(index, other value, warning)], [(index, unsettled message)]) for count
// targets; each of the twelve columns (the eleven record fields, then the
// target) holds one value or count values.
py::object impliedValues(const std::string& fieldName, const std::string& quantityName,
                         const std::vector<DoubleArray>& columns, std::size_t count, int steps,
                         const std::optional<std::vector<std::string>>& terms, double tolerance) {
    // Tested before the names are looked up, so this error comes first when several arguments are
    // wrong. Without terms, auto steps are allowed.
    if (terms && steps == pricer_model::autoSeriesSteps) {
        throw py::value_error("steps=\"auto\" does not go with a dated bond");
    }
    std::optional<pricer_dates::DatedTerms> dated;
    if (terms) {
        const auto& names = pricer_dates::datedTermFields();
        if (terms->size() != names.size()) {
            throw py::value_error("a dated bond has " + std::to_string(names.size()) + " terms");
        }
        // The optional must hold an object before the loop writes through it.
        dated.emplace();
        // Terms are matched by position alone: the string at k goes to the member listed at k, so
        // the caller must keep the order of datedTermFields().
        for (std::size_t k = 0; k < names.size(); ++k) {
            (*dated).*names[k].member = (*terms)[k];
        }
    }
    const pricer_calibration::ImpliedField& field = impliedFieldNamed(fieldName);
    const pricer_quantities::Quantity quantity = quotedQuantityNamed(quantityName);
    // The answer depends on the field and the quantity but on no target, so it is asked once and
    // refuses the whole call before any solving.
    if (const auto problem = pricer_calibration::pairProblem(field, quantity)) {
        throw py::value_error(*problem);
    }
    if (columns.size() != recordFieldCount + 1) {
        throw std::invalid_argument("twelve columns are needed");
    }
    // Raw pointers are taken here so that the worker threads never touch a Python object. They
    // stay valid because columns holds the arrays until the call returns.
    std::vector<const double*> data;
    std::vector<std::size_t> step;
    for (const DoubleArray& column : columns) {
        const auto size = static_cast<std::size_t>(column.size());
        if (size != 1 && size != count) {
            throw std::invalid_argument("a column has neither one value nor one per target");
        }
        data.push_back(column.data());
        // The step multiplies the target's index: for target 5, a column of one value reads
        // element 5 * 0 = 0 and a full column reads element 5 * 1 = 5. With a count of 1 both
        // readings agree.
        step.push_back(size == 1 ? 0 : 1);
    }
    DoubleArray values(static_cast<py::ssize_t>(count));
    DoubleArray achieved(static_cast<py::ssize_t>(count));
    // Each target has its own slot here and in unsettledAt, so the tasks write to different
    // elements and need no lock.
    std::vector<pricer_calibration::ImpliedOutcome> outcomes(count);
    // At auto steps the claims at an implied value must settle too; the
    // command line's sentence where they do not.
    std::vector<std::optional<std::string>> unsettledAt(count);
    // Picks which of the two settling checks runs below; the quantity is the same for all targets,
    // so this is decided once.
    const bool claim = !pricer_quantities::definitionOf(quantity).ofTheBond;
    runWatchingInterrupts([&](std::stop_token stop) {
        tbb::parallel_for(
            tbb::blocked_range<std::size_t>(0, count, 1),
            [&](const tbb::blocked_range<std::size_t>& range) {
                // The stop is polled before each target, so a stopped run leaves the remaining
                // outcomes in their default state.
                for (std::size_t i = range.begin(); i != range.end() && !stop.stop_requested();
                     ++i) {
                    RecordValues row{};
                    for (std::size_t k = 0; k < recordFieldCount; ++k) {
                        row[k] = data[k][i * step[k]];
                    }
                    // The target is the last column, just past the record fields, and is spread by
                    // the same step rule.
                    const double target = data[recordFieldCount][i * step[recordFieldCount]];
                    pricer_quantities::Record record = bondRecordOf(row);
                    // The method has to be set before the record is passed on, since the dated
                    // measure, the solver and the settling check all receive this record or a copy
                    // of it.
                    setDefaultProbabilityMethod(record, steps, tolerance);
                    // Stays default-constructed when there are no dated terms, and is passed to
                    // impliedValue in that state.
                    pricer_calibration::QuantityMeasure measure;
                    if (dated) {
                        auto found =
                            pricer_calibration::datedQuoteMeasure(quantity, *dated, record);
                        // The variant holds either a measure or the text of a refusal. A refusal
                        // belongs to this target alone: it is stored as its problem, the solver is
                        // skipped, and the loop goes on.
                        if (auto* refusal = std::get_if<std::string>(&found)) {
                            outcomes[i].problem = std::move(*refusal);
                            continue;
                        }
                        measure = std::move(std::get<pricer_calibration::QuantityMeasure>(found));
                    }
                    outcomes[i] = pricer_calibration::impliedValue(field, quantity, target, record,
                                                                   measure, stop);
                    if (outcomes[i].implied) {
                        // The check must see the solved value, not the one the caller supplied for
                        // that field, so it runs on a copy with the implied value written in.
                        pricer_quantities::Record implied = record;
                        implied.*field.member = outcomes[i].implied->value;
                        unsettledAt[i] =
                            claim ? pricer_checks::unsettledMaturityMessage(implied, stop)
                                  : pricer_checks::unsettledScheduleMessage(implied, stop);
                    }
                }
            });
    });
    // These lists hold Python objects, so they are filled only after the parallel run. The serial
    // loop also puts them in index order, whatever order the tasks finished in.
    std::vector<std::tuple<std::size_t, std::string, py::object>> failures;
    std::vector<std::tuple<std::size_t, double, std::string>> others;
    std::vector<std::tuple<std::size_t, std::string>> unsettled;
    double* value = values.mutable_data();
    double* reached = achieved.mutable_data();
    for (std::size_t i = 0; i < count; ++i) {
        const pricer_calibration::ImpliedOutcome& outcome = outcomes[i];
        // Tested before the implied value, because an entry here exists only where a value was
        // found. That value is withheld as NaN, and the index goes to unsettled rather than to
        // failures; a second root is not reported either.
        if (unsettledAt[i]) {
            value[i] = reached[i] = std::numeric_limits<double>::quiet_NaN();
            unsettled.emplace_back(i, *unsettledAt[i]);
        } else if (outcome.implied) {
            value[i] = outcome.implied->value;
            reached[i] = outcome.implied->achieved;
            // A second root does not replace the first: the value above stands and the other one
            // travels with its warning.
            if (outcome.implied->otherValue) {
                const double target = data[recordFieldCount][i * step[recordFieldCount]];
                others.emplace_back(i, *outcome.implied->otherValue,
                                    pricer_calibration::otherRootWarning(field, quantity, target,
                                                                         *outcome.implied));
            }
        } else {
            value[i] = reached[i] = std::numeric_limits<double>::quiet_NaN();
            // An unattainable target carries the lowest and highest values that can be reached;
            // any other failure has only its text, with None in place of the range.
            if (outcome.unattainable) {
                failures.emplace_back(i, outcome.unattainable->message,
                                      py::make_tuple(outcome.unattainable->lowestValue,
                                                     outcome.unattainable->highestValue));
            } else {
                failures.emplace_back(i, outcome.problem, py::none());
            }
        }
    }
    return resultOf(Result::impliedValues, values, achieved, failures, others, unsettled);
}

// (fitted record, residuals in bp, rmse_bp, iterations) of a fit.
// The fields a fit sets, each named once.
std::vector<const pricer_calibration::ImpliedField*> fittedFields(
    const std::vector<std::string>& names) {
    std::vector<const pricer_calibration::ImpliedField*> fields;
    for (const std::string& name : names) {
        fields.push_back(&impliedFieldNamed(name));
        // Compares the newest entry with those before it; k + 1 < size keeps it from meeting
        // itself. For X, sigma, X the third name matches at k = 0 and is refused.
        for (std::size_t k = 0; k + 1 < fields.size(); ++k) {
            // Compares addresses, which relies on the lookup giving the same object each time for
            // the same name.
            if (fields[k] == fields.back()) {
                throw py::value_error(name + " is named twice");
            }
        }
    }
    return fields;
}

// Fits the named fields to all the quotes together, starting from the given record. The three
// lists are parallel: entry k of each makes up quote k.
py::object fitCurve(const RecordValues& record, const std::vector<std::string>& fieldNames,
                    const std::vector<double>& maturities, const std::vector<double>& spreads,
                    const std::vector<double>& weights, int steps, double tolerance) {
    const std::vector<const pricer_calibration::ImpliedField*> fields = fittedFields(fieldNames);
    if (maturities.size() != spreads.size() || maturities.size() != weights.size()) {
        throw py::value_error("maturities, spreads and weights differ in length");
    }
    std::vector<pricer_calibration::SpreadQuote> quotes;
    for (std::size_t k = 0; k < maturities.size(); ++k) {
        quotes.push_back(
            {.T = maturities[k], .spreadBasisPoints = spreads[k], .weight = weights[k]});
    }
    pricer_quantities::Record start = recordOf(record);
    setDefaultProbabilityMethod(start, steps, tolerance);
    // Declared outside the lambda, which fills both by reference, so that the outcome can be
    // examined once the run is over.
    pricer_calibration::CurveFit fit;
    std::optional<std::string> unsettled;
    runWatchingInterrupts([&](std::stop_token stop) {
        fit = pricer_calibration::fitCurve(start, fields, quotes, stop);
        // Converged, every quote's claim must settle at the fitted values.
        if (fit.problem.empty()) {
            // An unsettled claim does not fail the fit: the message is returned as the last item
            // beside the fitted values.
            unsettled = pricer_checks::unsettledMaturitiesMessage(fit.record, maturities, stop);
        }
    });
    if (!fit.problem.empty()) {
        throw py::value_error(fit.problem);
    }
    return resultOf(Result::curveFit, valuesOf(fit.record), fit.residualsBasisPoints,
                    fit.rmseBasisPoints, fit.iterations,
                    unsettled ? py::object(py::str(*unsettled)) : py::object(py::none()));
}

// brevant-cli --fit FIELDS --bonds FILE on the CSV text of a book.
py::object fitBonds(const std::string& text, const RecordValues& record,
                    const std::vector<std::string>& fieldNames, int steps) {
    const std::vector<const pricer_calibration::ImpliedField*> fields = fittedFields(fieldNames);
    pricer_quantities::Record base = recordOf(record);
    base.seriesSteps = steps;
    // fmemopen takes a writable buffer and reads from it in place, so the text is copied. The copy
    // is declared before input and so outlives the stream.
    std::string copy = text;
    const files::OwnedFile input(fmemopen(copy.data(), copy.size(), "r"));
    if (!input) {
        throw std::bad_alloc();
    }
    pricer_calibration::BondQuotesOutcome bonds;
    pricer_calibration::FieldFit fit;
    runWatchingInterrupts([&](std::stop_token stop) {
        bonds = pricer_calibration::readBondQuotes(input.get(), base);
        if (bonds.problem.empty()) {
            // Runs only when the text was read without a problem. The quantity to fit comes from
            // the book itself, not from an argument.
            fit = pricer_calibration::fitBonds(fields, bonds.quantity, bonds.bonds, stop);
        }
    });
    // The reading problem is looked at first, because after one the fit was never run and its
    // fields hold only defaults.
    if (!bonds.problem.empty()) {
        throw py::value_error(bonds.problem);
    }
    if (!fit.problem.empty()) {
        throw py::value_error(fit.problem);
    }
    std::vector<std::string> ids;
    for (const pricer_calibration::BondQuote& bond : bonds.bonds) {
        ids.push_back(bond.id);
    }
    return resultOf(Result::bondFit, valuesOf(fit.record),
                    std::string(pricer_quantities::definitionOf(bonds.quantity).name), ids,
                    fit.residuals, fit.rmse, fit.iterations);
}

}  // namespace

// Registers the four functions on the module. The optional terms and the optional message convert
// to and from None through pybind11/stl.h.
void bindCalibration(py::module_& module) {
    module.def("implied_values", &impliedValues, py::arg("field"), py::arg("quantity"),
               py::arg("columns"), py::arg("count"), py::arg("steps") = pricer_model::seriesSteps,
               py::arg("terms") = py::none(),
               py::arg("tolerance") = pricer_model::defaultSeriesTolerance,
               "(values, achieved, [(index, message, attainable range or None)], [(index, other "
               "value, warning)], [(index, unsettled message)]) of count targets; columns are "
               "the eleven record fields and the target; terms, when given, make each record a "
               "dated bond; steps 0 is auto.");
    // Lets a caller test a pair without any targets. It makes the same check as implied_values,
    // but returns the reason instead of raising it; an unknown name still raises.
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
               py::arg("tolerance") = pricer_model::defaultSeriesTolerance,
               "(fitted record, residuals in bp, rmse_bp, iterations, unsettled or None) of "
               "brevant-cli --fit; steps 0 is auto.");
    module.def("fit_bonds", &fitBonds, py::arg("text"), py::arg("record"), py::arg("fields"),
               py::arg("steps") = pricer_model::seriesSteps,
               "(fitted record, quote, ids, residuals, rmse, iterations) of brevant-cli --fit "
               "--bonds on a book's CSV text.");
}

}  // namespace brevant_python
