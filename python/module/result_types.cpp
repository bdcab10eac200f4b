/*
 * Builds the named tuple types from one table and hands them out by their Result value.
 * bindResultTypes has to run before resultType or resultOf is used, since until then the slots
 * they read hold null.
 */
#include "module/result_types.hpp"

#include <array>
#include <initializer_list>
#include <string_view>

namespace py = pybind11;

namespace brevant_python {

namespace {

struct ResultDefinition {
    Result result;
    const char* name;
    // In the order resultOf's callers pass their values. The list does not own its entries; they
    // last because definitions has static storage.
    std::initializer_list<const char*> fields;
};

// The order of entries is free, as each is stored under its own result's value, but every
// enumerator needs exactly one.
const ResultDefinition definitions[] = {
    {Result::recordValuation,
     "RecordValuation",
     {"P", "d", "m", "refusal", "no_par_principal", "warnings", "unsettled"}},
    {Result::linesValuation,
     "LinesValuation",
     {"values", "refused", "no_par_principal", "warnings"}},
    {Result::fileReport, "FileReport", {"report", "refused", "no_par_principal", "warnings"}},
    {Result::lineChunk, "LineChunk", {"first_line", "records", "unread"}},
    {Result::claimColumns,
     "ClaimColumns",
     {"default_probability", "discount_factor", "risky_zero_price", "default_probability_error",
      "unsettled"}},
    {Result::recordField, "RecordField", {"name", "option", "help", "claim_input"}},
    {Result::inputRange,
     "InputRange",
     {"field", "lowest", "lowest_included", "highest", "highest_included"}},
    {Result::discountSumParams, "DiscountSumParams", {"r", "alpha", "beta", "eta"}},
    {Result::tabulatedCurve, "TabulatedCurve", {"maturities", "factors", "integral"}},
    {Result::impliedValues,
     "ImpliedValues",
     {"values", "achieved", "failures", "other_roots", "unsettled"}},
    {Result::curveFit,
     "CurveFit",
     {"record", "residuals_bp", "rmse_bp", "iterations", "unsettled"}},
    {Result::bondFit, "BondFit", {"record", "quote", "ids", "residuals", "rmse", "iterations"}},
    {Result::recordSensitivities, "RecordSensitivities", {"rows", "refusal", "unsettled"}},
    {Result::recordRisk, "RecordRisk", {"risk", "refusal", "unsettled"}},
    {Result::portfolioRun, "PortfolioRun", {"csv", "rows", "failed_rows", "problem", "warnings"}},
    {Result::rowChunk, "RowChunk", {"first_row", "rows", "text", "too_long"}},
    {Result::recordScenarios, "RecordScenarios", {"csv", "failures", "warnings"}},
};

// Also the size of types, which enum values index: 17 entries give slots 0 to 16, and
// recordScenarios, the last enumerator, is 16.
constexpr std::size_t resultCount = std::size(definitions);

// Made once when the module is imported and kept for the life of the
// process: a Python object must not be released after the interpreter ends.
std::array<PyObject*, resultCount> types{};

}  // namespace

void bindResultTypes(py::module_& module) {
    const py::object namedTuple = py::module_::import("collections").attr("namedtuple");
    for (std::size_t k = 0; k < resultCount; ++k) {
        const ResultDefinition& definition = definitions[k];
        py::list fields;
        for (const char* field : definition.fields) {
            fields.append(field);
        }
        // Naming the module sets the type's __module__, which pickle uses together with the type's
        // name to find it again.
        py::object type =
            namedTuple(definition.name, fields, py::arg("module") = module.attr("__name__"));
        // The module's attribute takes a reference of its own. This must come before the release
        // below, which leaves type empty and passes its reference to the slot without dropping it.
        module.attr(definition.name) = type;
        types[static_cast<std::size_t>(definition.result)] = type.release().ptr();
    }
}

// The handle is borrowed: the slot keeps the reference, so callers must not release it.
py::handle resultType(Result result) {
    return py::handle(types[static_cast<std::size_t>(result)]);
}

}  // namespace brevant_python
