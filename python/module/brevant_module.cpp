// _brevant: the engine for the brevant package. The package's Python layer
// checks and broadcasts arguments; this module runs the engine with the GIL
// released and hands back arrays.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "module/bindings.hpp"
#include "module/record_values.hpp"
#include "number_text/field_number.hpp"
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
py::tuple valueRecord(const RecordValues& values) {
    const pricer_bond::BondInputs record = recordOf(values);
    pricer_bond::CouponDebtOutcome outcome;
    {
        py::gil_scoped_release released;
        outcome = pricer_bond::valueCouponDebt(record);
    }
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
    return py::make_tuple(outcome.value.P, outcome.value.d, outcome.value.m, refusal, fault,
                          warnings);
}

// The record's fields in the order values cross into C++: (name, option,
// help, a claim's input too).
std::vector<py::tuple> recordFields() {
    std::vector<py::tuple> fields;
    for (const pricer_bond::RecordField& field : pricer_bond::recordFields()) {
        fields.push_back(py::make_tuple(field.name, field.option, field.help, field.claimInput));
    }
    return fields;
}

}  // namespace

}  // namespace brevant_python

PYBIND11_MODULE(_brevant, module) {
    using namespace brevant_python;
    module.doc() = "The Brevant and Ondrelle engines; use the brevant package, not this module.";
    module.attr("__version__") = programVersionText;
    module.def(
        "initial_record", [] { return valuesOf(pricer_bond::initialBondInputs()); },
        "The window's initial record as its eleven input values.");
    module.def("record_fields", &recordFields,
               "[(name, command-line option, help, input of a claim too)] of the record's "
               "eleven inputs, in the order records cross into the engine.");
    module.def("value_record", &valueRecord, py::arg("record"),
               "(P, d, m, refusal message or None, par principal fault or None, "
               "[warnings]) of one record's valuation.");
    module.def(
        "parse_number", [](std::string_view text) { return number_text::parseFieldNumber(text); },
        py::arg("text"), "A number as the command lines read it, or None.");
    bindClaims(module);
    bindBatch(module);
    bindDiscountCurve(module);
}
