// The risk figures for Python: a record's sensitivities and risk, and the
// portfolio modes over CSV text or a file, each with the command line's
// bits and the GIL released while the engine runs.

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include "files/owned_file.hpp"
#include "module/bindings.hpp"
#include "module/os_error.hpp"
#include "module/record_values.hpp"
#include "pricer/engine/coupon_debt.hpp"
#include "pricer/portfolio/portfolio_run.hpp"
#include "pricer/sensitivities/sensitivities.hpp"

namespace py = pybind11;

namespace brevant_python {

namespace {

std::optional<std::string> refusalOf(const pricer::PricerRecord& record) {
    if (const auto refusal = pricer::checkSchedule(record)) {
        return refusal->message();
    }
    return std::nullopt;
}

// ([(parameter, bond_price, spread_bp, default_probability)], refusal or None).
py::tuple recordSensitivities(const RecordValues& values) {
    const pricer::PricerRecord record = recordOf(values);
    sensitivities::ModelSensitivities found;
    {
        py::gil_scoped_release released;
        found = sensitivities::modelSensitivities(record);
    }
    std::vector<py::tuple> rows;
    for (std::size_t k = 0; k < sensitivities::modelParameterCount; ++k) {
        const sensitivities::QuantityValues& row = found.byParameter[k];
        rows.push_back(py::make_tuple(std::string(sensitivities::modelParameters[k].name),
                                      row.bondPrice, row.spreadBasisPoints,
                                      row.defaultProbability));
    }
    return py::make_tuple(rows, refusalOf(record));
}

// ((bond_price, dv01, cs01, rate_duration, spread_duration, convexity), refusal or None).
py::tuple recordRisk(const RecordValues& values) {
    const pricer::PricerRecord record = recordOf(values);
    sensitivities::BondRisk risk;
    {
        py::gil_scoped_release released;
        risk = sensitivities::bondRisk(record);
    }
    return py::make_tuple(py::make_tuple(risk.bondPrice, risk.dv01, risk.cs01, risk.rateDuration,
                                         risk.spreadDuration, risk.convexity),
                          refusalOf(record));
}

portfolio::PortfolioMode modeNamed(const std::string& mode) {
    if (mode == "risk") {
        return sensitivities::riskMode();
    }
    if (mode == "sensitivities") {
        return sensitivities::sensitivitiesMode();
    }
    if (mode == "value") {
        return sensitivities::valuationMode();
    }
    throw py::value_error("no portfolio mode " + mode);
}

// (the command line's CSV, rows, failed rows, problem with the header or None).
py::tuple runOn(std::FILE* input, const RecordValues& values, const std::string& mode,
                const std::filesystem::path& path) {
    const portfolio::PortfolioMode portfolioMode = modeNamed(mode);
    const pricer::PricerRecord record = recordOf(values);
    std::string csv;
    portfolio::PortfolioSummary summary;
    {
        py::gil_scoped_release released;
        summary = portfolio::runPortfolio(input, record, portfolioMode,
                                          [&](std::string_view lines) { csv += lines; });
    }
    if (summary.readError != 0) {
        raiseFileError(path, summary.readError);
    }
    const py::object problem =
        summary.problem.empty() ? py::object(py::none()) : py::object(py::str(summary.problem));
    return py::make_tuple(py::bytes(csv), summary.rows, summary.failedRows, problem);
}

py::tuple portfolioOfText(const std::string& text, const RecordValues& values,
                          const std::string& mode) {
    std::string copy = text;
    files::OwnedFile input(fmemopen(copy.data(), copy.size(), "r"));
    if (!input) {
        throw std::bad_alloc();
    }
    return runOn(input.get(), values, mode, "<text>");
}

py::tuple portfolioOfFile(const std::filesystem::path& path, const RecordValues& values,
                          const std::string& mode) {
    int openError = 0;
    files::OwnedFile input;
    {
        py::gil_scoped_release released;
        errno = 0;
        input.reset(std::fopen(path.c_str(), "r"));
        openError = errno;
    }
    if (!input) {
        raiseFileError(path, openError);
    }
    return runOn(input.get(), values, mode, path);
}

}  // namespace

void bindRisk(py::module_& module) {
    module.def("record_sensitivities", &recordSensitivities, py::arg("record"),
               "([(parameter, d bond_price, d spread_bp, d default_probability)], refusal or "
               "None) of one record, the parameters in the command line's order.");
    module.def("record_risk", &recordRisk, py::arg("record"),
               "((bond_price, dv01, cs01, rate_duration, spread_duration, convexity), refusal "
               "or None) of one record.");
    module.def("portfolio_of_text", &portfolioOfText, py::arg("text"), py::arg("record"),
               py::arg("mode"),
               "(CSV bytes, rows, failed rows, header problem or None) of a portfolio given as "
               "CSV text; mode is 'value', 'risk' or 'sensitivities'.");
    module.def("portfolio_of_file", &portfolioOfFile, py::arg("path"), py::arg("record"),
               py::arg("mode"), "The same for the portfolio CSV file at path.");
}

}  // namespace brevant_python
