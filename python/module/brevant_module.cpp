// _brevant: the engine for the brevant package. The package's Python layer
// checks and broadcasts arguments; this module runs the engine with the GIL
// released and hands back arrays.

#include <optional>
#include <string>
#include <string_view>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "module/bindings.hpp"
#include "module/record_values.hpp"
#include "number_text/field_number.hpp"
#include "pricer/engine/valuation.hpp"
#include "version/program_version.hpp"

namespace py = pybind11;

namespace brevant_python {

namespace {

// (P, d, m, None), or (nan, nan, nan, message) for a refused schedule.
py::tuple valueRecord(const RecordValues& values) {
    const pricer::PricerRecord record = recordOf(values);
    pricer::CouponDebtOutcome outcome;
    {
        py::gil_scoped_release released;
        outcome = pricer::valueCouponDebt(record);
    }
    const py::object refusal =
        outcome.refusal ? py::object(py::str(outcome.refusal->message())) : py::object(py::none());
    return py::make_tuple(outcome.value.P, outcome.value.d, outcome.value.m, refusal);
}

}  // namespace

}  // namespace brevant_python

PYBIND11_MODULE(_brevant, module) {
    using namespace brevant_python;
    module.doc() = "The Brevant and Ondrelle engines; use the brevant package, not this module.";
    module.attr("__version__") = programVersionText;
    module.def("initial_record", [] { return valuesOf(pricer::initialPricerRecord()); },
               "The window's initial record as its eleven input values.");
    module.def("value_record", &valueRecord, py::arg("record"),
               "(P, d, m, refusal message or None) of one record's valuation.");
    module.def(
        "parse_number",
        [](std::string_view text) { return number_text::parseFieldNumber(text); },
        py::arg("text"), "A number as the command lines read it, or None.");
    bindClaims(module);
    bindBatch(module);
    bindDiscountCurve(module);
}
