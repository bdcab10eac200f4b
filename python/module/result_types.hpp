#pragma once

// What the module's functions return: named tuples, each entry named as the
// package names it, so the package reads results by name and a tuple's
// order is told once, here. They still unpack as tuples.

#include <cstddef>
#include <utility>

#include <pybind11/pybind11.h>

namespace brevant_python {

enum class Result : std::size_t {
    recordValuation,      // value_record
    linesValuation,       // value_lines
    fileReport,           // file_report
    lineChunk,            // ResolvedLineChunks' items
    claimColumns,         // value_claim_columns
    recordField,          // record_fields' entries
    inputRange,           // model_input_ranges' entries
    discountSumParams,    // initial_discount_sum_params
    tabulatedCurve,       // discount_curve
    impliedValues,        // implied_values
    curveFit,             // fit_curve
    bondFit,              // fit_bonds
    recordSensitivities,  // record_sensitivities
    recordRisk,           // record_risk
    portfolioRun,         // portfolio_of_text, portfolio_of_file
    rowChunk,             // PortfolioChunks' items
    recordScenarios,      // scenarios_of_record
};

// Makes every result type and adds it to the module under its name, so that
// a result pickled on a Dask worker is unpickled on the client.
void bindResultTypes(pybind11::module_& module);

[[nodiscard]] pybind11::handle resultType(Result result);

// A result of that type from its entries in order; with the GIL held.
template <class... Values>
[[nodiscard]] pybind11::object resultOf(Result result, Values&&... values) {
    return resultType(result)(std::forward<Values>(values)...);
}

}  // namespace brevant_python
