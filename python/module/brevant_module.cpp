// _brevant: the engine for the brevant package. The package's Python layer
// checks and broadcasts arguments; this module runs the engine with the GIL
// released and hands back arrays.

#include <limits>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "module/bindings.hpp"
#include "module/interrupt_watch.hpp"
#include "module/record_values.hpp"
#include "module/result_types.hpp"
#include "number_text/field_number.hpp"
#include "number_text/message_text.hpp"
#include "pricer/batch/batch.hpp"
#include "pricer/bond/bond.hpp"
#include "pricer/checks/checks.hpp"
#include "pricer/model/model.hpp"
#include "version/program_version.hpp"

namespace py = pybind11;

namespace brevant_python {

namespace {

// (P, d, m, refusal, fault, warnings): refusal the command line's sentence
// for a refused schedule (P, d and m nan), fault its sentence when P is no
// par principal, each None otherwise; warnings what the command line warns
// of beside them, in its order.
py::object valueRecord(const RecordValues& values, int steps, double tolerance) {
    pricer_bond::BondInputs record = bondRecordOf(values);
    setDefaultProbabilityMethod(record, steps, tolerance);
    // At auto steps a date whose Q does not settle fails the valuation as the
    // command line's does, before the passes.
    std::optional<std::string> unsettled;
    runWatchingInterrupts([&](std::stop_token stop) {
        unsettled = pricer_checks::unsettledScheduleMessage(record, stop);
    });
    if (unsettled) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return resultOf(Result::recordValuation, nan, nan, nan, py::none(), py::none(),
                        std::vector<std::string>{}, py::str(*unsettled));
    }
    pricer_bond::CouponDebtOutcome outcome;
    runWatchingInterrupts([&](std::stop_token stop) {
        outcome = pricer_bond::valueCouponDebt(record, nullptr, stop);
    });
    py::object refusal = py::none();
    py::object fault = py::none();
    std::vector<std::string> warnings;
    for (pricer_checks::Finding& finding : pricer_checks::recordFindings(record, outcome)) {
        if (finding.kind == pricer_checks::Finding::Kind::refused) {
            refusal = py::str(finding.message);
        } else if (finding.kind == pricer_checks::Finding::Kind::noParPrincipal) {
            fault = py::str(finding.message);
        } else {
            warnings.push_back(std::move(finding.message));
        }
    }
    return resultOf(Result::recordValuation, outcome.value.P, outcome.value.d, outcome.value.m,
                    refusal, fault, warnings, py::none());
}

// (field, the command line's warning) for each input outside its range.
std::vector<std::pair<std::string_view, std::string>> outOfRangeMessages(
    const RecordValues& values) {
    std::vector<std::pair<std::string_view, std::string>> messages;
    for (const pricer_checks::InputOutOfRange& input :
         pricer_checks::inputsOutOfRange(recordOf(values))) {
        messages.emplace_back(input.range->field, pricer_checks::outOfRangeMessage(input));
    }
    return messages;
}

// The command line's warning of a maturity off the payment grid, if any.
std::vector<std::string> paymentGridMessages(const RecordValues& values) {
    std::vector<std::string> messages;
    for (pricer_checks::Finding& finding :
         pricer_checks::paymentGridFindings(bondRecordOf(values))) {
        messages.push_back(std::move(finding.message));
    }
    return messages;
}

// The model's ranges and, last, the claims' maturity range.
std::vector<const pricer_checks::ModelInputRange*> claimInputRanges() {
    std::vector<const pricer_checks::ModelInputRange*> ranges;
    for (const pricer_checks::ModelInputRange& range : pricer_checks::modelInputRanges()) {
        ranges.push_back(&range);
    }
    ranges.push_back(&pricer_checks::claimMaturityRange());
    return ranges;
}

// The ranges as (field, lowest, lowest included, highest, highest included),
// for checks over whole arrays of claims.
std::vector<py::object> modelInputRanges() {
    std::vector<py::object> ranges;
    for (const pricer_checks::ModelInputRange* range : claimInputRanges()) {
        ranges.push_back(resultOf(Result::inputRange, range->field, range->lowest,
                                  range->lowestIncluded, range->highest, range->highestIncluded));
    }
    return ranges;
}

std::string outOfRangeMessage(std::string_view field, double value) {
    for (const pricer_checks::ModelInputRange* range : claimInputRanges()) {
        if (range->field == field) {
            return pricer_checks::outOfRangeMessage(
                pricer_checks::InputOutOfRange{.range = range, .value = value});
        }
    }
    throw py::key_error(std::string(field));
}

// The record's fields in the order values cross into C++: (name, option,
// help, a claim's input too).
std::vector<py::object> recordFields() {
    std::vector<py::object> fields;
    for (const pricer_bond::RecordField& field : pricer_bond::recordFields()) {
        fields.push_back(
            resultOf(Result::recordField, field.name, field.option, field.help, field.claimInput));
    }
    return fields;
}

}  // namespace

}  // namespace brevant_python

PYBIND11_MODULE(_brevant, module) {
    using namespace brevant_python;
    rememberPythonMainThread();
    module.doc() = "The Brevant and Ondrelle engines; use the brevant package, not this module.";
    module.attr("__version__") = programVersionText;
    module.attr("series_steps") = pricer_model::seriesSteps;
    module.attr("most_series_steps") = pricer_model::mostSeriesSteps;
    module.attr("auto_series_steps") = pricer_model::autoSeriesSteps;
    module.attr("two_factor_steps") = twoFactorSteps;
    module.attr("default_series_tolerance") = pricer_model::defaultSeriesTolerance;
    module.attr("least_series_tolerance") = pricer_model::leastSeriesTolerance;
    module.attr("most_series_tolerance") = pricer_model::mostSeriesTolerance;
    module.def(
        "initial_record", [] { return valuesOf(pricer_bond::initialBondInputs()); },
        "The window's initial record as its eleven input values.");
    module.def("out_of_range_messages", &outOfRangeMessages, py::arg("record"),
               "[(field, the command line's warning)] for each input outside the model's range.");
    module.def("payment_grid_messages", &paymentGridMessages, py::arg("record"),
               "[the command line's warning] of a maturity off the payment grid.");
    module.def("record_fields", &recordFields,
               "[(name, command-line option, help, input of a claim too)] of the record's "
               "eleven inputs, in the order records cross into the engine.");
    module.def("value_record", &valueRecord, py::arg("record"), py::arg("steps"),
               py::arg("tolerance") = pricer_model::defaultSeriesTolerance,
               "(P, d, m, refusal message or None, par principal fault or None, "
               "[warnings], unsettled message or None) of one record's valuation; steps 0 "
               "is auto.");
    module.def("model_input_ranges", &modelInputRanges,
               "[(field, lowest, lowest included, highest, highest included)] of the model, "
               "the claims' maturity last.");
    module.def("out_of_range_message", &outOfRangeMessage, py::arg("field"), py::arg("value"),
               "The command line's warning for a value of field outside its range.");
    module.def(
        "parse_number", [](std::string_view text) { return number_text::parseFieldNumber(text); },
        py::arg("text"), "A number as the command lines read it, or None.");
    module.def(
        "quoted", [](const py::bytes& text) { return number_text::inQuotes(std::string(text)); },
        py::arg("text"),
        "Text in double quotes as the command lines' messages show it, escapes for what is "
        "not printable UTF-8.");
    bindResultTypes(module);
    bindClaims(module);
    bindBatch(module);
    bindDiscountCurve(module);
    bindCalibration(module);
    bindRisk(module);
}
