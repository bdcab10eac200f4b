// The risk figures for Python: a record's sensitivities and risk, and the
// portfolio modes over CSV text or a file, each with the command line's
// bits and the GIL released while the engine runs.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include "files/owned_file.hpp"
#include "module/bindings.hpp"
#include "module/interrupt_watch.hpp"
#include "module/os_error.hpp"
#include "module/record_values.hpp"
#include "module/result_types.hpp"
#include "number_text/message_text.hpp"
#include "pricer/bond/coupon_debt.hpp"
#include "pricer/calibration/calibration.hpp"
#include "pricer/checks/series_settling.hpp"
#include "pricer/checks/valuation_messages.hpp"
#include "pricer/dates/dated_schedule.hpp"
#include "pricer/portfolio/csv_row_reader.hpp"
#include "pricer/portfolio/csv_text.hpp"
#include "pricer/portfolio/portfolio_csv.hpp"
#include "pricer/portfolio/portfolio_layout.hpp"
#include "pricer/portfolio/portfolio_run.hpp"
#include "pricer/portfolio/valuation_modes.hpp"
#include "pricer/scenarios/scenarios.hpp"
#include "pricer/sensitivities/sensitivities.hpp"

namespace py = pybind11;

namespace brevant_python {

namespace {

std::optional<std::string> refusalOf(const pricer_bond::BondInputs& record) {
    return pricer_checks::scheduleRefusalText(record);
}

// At auto steps, the command line's sentence for the first of the record's
// claims whose Q does not settle.
std::optional<std::string> unsettledOf(const pricer_bond::BondInputs& record) {
    std::optional<std::string> unsettled;
    runWatchingInterrupts([&](std::stop_token stop) {
        unsettled = pricer_checks::unsettledRecordMessage(record, stop);
    });
    return unsettled;
}

// ([(parameter, bond_price, spread_bp, default_probability)], refusal or None,
// unsettled or None).
py::object recordSensitivities(const RecordValues& values, int steps, double tolerance) {
    pricer_bond::BondInputs record = bondRecordOf(values);
    setDefaultProbabilityMethod(record, steps, tolerance);
    if (auto unsettled = unsettledOf(record)) {
        return resultOf(Result::recordSensitivities, std::vector<py::tuple>{}, py::none(),
                        py::str(*unsettled));
    }
    const std::optional<std::string> refusal = refusalOf(record);
    pricer_sensitivities::ModelSensitivities found = pricer_sensitivities::unvaluedSensitivities();
    if (!refusal) {
        runWatchingInterrupts([&](std::stop_token stop) {
            found = pricer_sensitivities::modelSensitivitiesOfAcceptedSchedule(record, stop);
        });
    }
    std::vector<py::tuple> rows;
    for (std::size_t k = 0; k < pricer_sensitivities::modelParameterCount; ++k) {
        const pricer_sensitivities::QuantityValues& row = found.byParameter[k];
        rows.push_back(py::make_tuple(std::string(pricer_sensitivities::modelParameters[k].name),
                                      row.bondPrice, row.spreadBasisPoints,
                                      row.defaultProbability));
    }
    return resultOf(Result::recordSensitivities, rows, refusal, py::none());
}

// ((the sixteen risk columns in the command line's order), refusal or None,
// unsettled or None).
py::object recordRisk(const RecordValues& values, int steps, double tolerance) {
    pricer_bond::BondInputs record = bondRecordOf(values);
    setDefaultProbabilityMethod(record, steps, tolerance);
    if (auto unsettled = unsettledOf(record)) {
        return resultOf(Result::recordRisk, py::none(), py::none(), py::str(*unsettled));
    }
    const std::optional<std::string> refusal = refusalOf(record);
    pricer_sensitivities::BondRisk risk = pricer_sensitivities::unvaluedBondRisk();
    if (!refusal) {
        runWatchingInterrupts([&](std::stop_token stop) {
            risk = pricer_sensitivities::bondRiskOfAcceptedSchedule(record, stop);
        });
    }
    py::tuple cells(pricer_sensitivities::riskColumnCount);
    const auto riskCells = pricer_sensitivities::riskValues(risk);
    for (std::size_t k = 0; k < riskCells.size(); ++k) {
        cells[k] = riskCells[k];
    }
    return resultOf(Result::recordRisk, cells, refusal, py::none());
}

// The same for a dated bond, terms its five text fields in
// datedTermFields() order; the refusal is the terms' own, in words that name
// the field.
py::object recordDatedRisk(const RecordValues& values, const std::vector<std::string>& terms,
                           int steps) {
    if (steps == pricer_model::autoSeriesSteps) {
        throw py::value_error("steps=\"auto\" does not go with a dated bond");
    }
    const auto& fields = pricer_dates::datedTermFields();
    if (terms.size() != fields.size()) {
        throw py::value_error("a dated bond has " + std::to_string(fields.size()) + " terms");
    }
    pricer_dates::DatedTerms dated;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        dated.*fields[k].member = terms[k];
    }
    pricer_bond::BondInputs record = recordOf(values);
    record.seriesSteps = steps;
    std::variant<pricer_sensitivities::BondRisk, std::string> found;
    runWatchingInterrupts([&](std::stop_token stop) {
        found = pricer_sensitivities::datedBondRisk(record, dated, stop);
    });
    if (const auto* refusal = std::get_if<std::string>(&found)) {
        return resultOf(Result::recordRisk, py::none(), *refusal, py::none());
    }
    const auto riskCells = pricer_sensitivities::riskValues(std::get<0>(found));
    py::tuple cells(riskCells.size());
    for (std::size_t k = 0; k < riskCells.size(); ++k) {
        cells[k] = riskCells[k];
    }
    return resultOf(Result::recordRisk, cells, py::none(), py::none());
}

// The scenarios of a scenario file's text, or ValueError with its problem.
std::vector<pricer_scenarios::Scenario> scenariosOfText(const std::string& text) {
    std::string copy = text;
    // fmemopen of an empty buffer is refused; an empty file has no header.
    if (copy.empty()) {
        throw py::value_error("the scenario file has no header row");
    }
    files::OwnedFile input(fmemopen(copy.data(), copy.size(), "r"));
    if (!input) {
        throw std::bad_alloc();
    }
    pricer_portfolio::CsvRowReader reader(input.get());
    pricer_scenarios::ScenarioFile read = pricer_scenarios::readScenarios(reader);
    if (!read.problem.empty()) {
        throw py::value_error(read.problem);
    }
    return std::move(read.scenarios);
}

// mode is "value", "risk", "sensitivities" or "implied", the last with the
// field it implies and the quantity its quotes are of; with scenarios (a
// scenario file's text), the scenario run whose figures are each shifted
// record's bond price, or its risk row for "risk", as brevant-cli --scenarios
// runs it.
pricer_portfolio::PortfolioMode modeNamed(const std::string& mode,
                                          const std::optional<std::string>& field,
                                          const std::optional<std::string>& quantity,
                                          const std::optional<std::string>& scenarios) {
    if (scenarios) {
        const bool risk = mode == "risk";
        if (!risk && mode != "value") {
            throw py::value_error("scenarios go with the values or the risk, not " + mode);
        }
        return pricer_scenarios::scenarioMode(
            risk ? pricer_portfolio::portfolioModeOf(pricer_portfolio::ValuationMode::risk)
                 : pricer_portfolio::bondPriceMode(),
            scenariosOfText(*scenarios));
    }
    if (mode == "implied") {
        if (!field || !quantity) {
            throw py::value_error("implied portfolios need a field and a quantity");
        }
        const pricer_calibration::ImpliedField& implied = impliedFieldNamed(*field);
        const pricer_quantities::Quantity quoted = quotedQuantityNamed(*quantity);
        if (const auto problem = pricer_calibration::pairProblem(implied, quoted)) {
            throw py::value_error(*problem);
        }
        return pricer_calibration::impliedPortfolioMode(implied, quoted);
    }
    if (const auto found = pricer_portfolio::valuationModeNamed(mode)) {
        return pricer_portfolio::portfolioModeOf(*found);
    }
    throw py::value_error("no portfolio mode " + mode);
}

// The rows of a chunk that PortfolioChunks wrote out again: its text, the
// rows too long to keep told as too long again, with the cells kept of them.
class ChunkRows : public pricer_portfolio::RowSource {
  public:
    // The FILE is borrowed and must stay open as long as this object lives. The positions must be
    // ascending and distinct, because next() compares only the first one not yet placed.
    ChunkRows(std::FILE* text, std::vector<std::size_t> tooLong)
        : reader_(text), tooLong_(std::move(tooLong)) {}

    std::optional<pricer_portfolio::CsvRow> next() override {
        // The header comes first; rows count from the one after it.
        const bool tooLong =
            read_ > 0 && nextTooLong_ < tooLong_.size() && tooLong_[nextTooLong_] == read_ - 1;
        std::optional<pricer_portfolio::CsvRow> row = reader_.next();
        if (row) {
            ++read_;
            if (tooLong) {
                ++nextTooLong_;
                row->tooLong = true;
            }
        }
        return row;
    }

    int readError() const override { return reader_.readError(); }

  private:
    pricer_portfolio::CsvRowReader reader_;
    std::vector<std::size_t> tooLong_;  // positions from 0 after the header, ascending
    // Index into tooLong_ of the first position not yet handed out.
    std::size_t nextTooLong_ = 0;
    // Rows handed out so far, the header and the too-long ones included.
    std::size_t read_ = 0;
};

// A cell of a DataFrame's: its row's position from 0 after the header, and
// its column.
using CellPlace = std::pair<std::size_t, std::size_t>;

// The mode with the rows that hold a missing value (NaN, None, NA) in a
// field's column failed with that cell's message: the text holds them as
// empty cells, which would take the record's value as a file's do.
pricer_portfolio::PortfolioMode failingMissingValues(pricer_portfolio::PortfolioMode mode,
                                                     const std::string& text,
                                                     const std::vector<CellPlace>& missing,
                                                     long long firstRow) {
    if (missing.empty()) {
        return mode;
    }
    std::string copy = text;
    const files::OwnedFile input(fmemopen(copy.data(), copy.size(), "r"));
    if (!input) {
        throw std::bad_alloc();
    }
    pricer_portfolio::CsvRowReader reader(input.get());
    const std::optional<pricer_portfolio::CsvRow> header = reader.next();
    if (!header) {
        return mode;
    }
    const pricer_portfolio::LayoutOutcome layout =
        pricer_portfolio::layoutOf(header->cells, mode.quotes);
    if (!layout.layout) {
        return mode;  // the run tells the header's problem
    }
    std::map<long long, std::string> problems;
    for (const auto& [position, column] : missing) {
        const auto& fields = layout.layout->fieldColumns;
        const bool ofAField =
            std::ranges::find(fields, std::optional<std::size_t>(column)) != fields.end();
        const long long row = firstRow + static_cast<long long>(position);
        if (ofAField && !problems.contains(row)) {
            problems[row] = "row " + number_text::wholeNumberText(row) + ", column " +
                            header->cells.at(column) + ": missing value";
        }
    }
    mode.valueRow = [valueRow = std::move(mode.valueRow),
                     problems = std::move(problems)](const pricer_portfolio::PortfolioRow& row) {
        if (const auto problem = problems.find(row.number); problem != problems.end()) {
            return pricer_portfolio::RowResult{.lines = {}, .error = problem->second};
        }
        return valueRow(row);
    };
    return mode;
}

// (the command line's CSV, rows, failed rows, problem with the header or None,
// [(row, warning as brevant-cli --portfolio words it)]).
// Whoever asked for progress hears of the rows done, with the GIL, at most
// ten times a second and once at the end; what it raises ends the run.
class RowProgress {
  public:
    explicit RowProgress(py::object progress) : progress_(std::move(progress)) {}

    void rowDone() {
        ++rows_;
        const auto now = std::chrono::steady_clock::now();
        if (!progress_.is_none() && now - told_ >= std::chrono::milliseconds(100)) {
            told_ = now;
            tell();
        }
    }

    // With the GIL held.
    void finish() {
        if (!progress_.is_none()) {
            progress_(rows_);
        }
    }

  private:
    void tell() {
        const py::gil_scoped_acquire held;
        progress_(rows_);
    }

    py::object progress_;
    long long rows_ = 0;
    std::chrono::steady_clock::time_point told_{};
};

py::object runOn(pricer_portfolio::RowSource& input, const RecordValues& values,
                 const pricer_portfolio::PortfolioMode& portfolioMode,
                 const std::filesystem::path& path, int steps, double tolerance, long long firstRow,
                 const py::object& progress) {
    pricer_bond::BondInputs record = recordOf(values);
    setDefaultProbabilityMethod(record, steps, tolerance);
    std::string csv;
    std::vector<RowWarning> warnings;
    pricer_portfolio::PortfolioSummary summary;
    RowProgress rows(progress);
    runWatchingInterrupts([&](std::stop_token stop) {
        summary = pricer_portfolio::runPortfolioRows(
            input, record, portfolioMode,
            [&] { csv += pricer_portfolio::portfolioCsvHeader(portfolioMode); },
            [&](const pricer_portfolio::PortfolioRow& row,
                const pricer_portfolio::RowResult& result) {
                pricer_portfolio::appendPortfolioCsvLines(csv, portfolioMode, row, result);
                rows.rowDone();
            },
            firstRow,
            [&](long long row, std::string_view text) { warnings.emplace_back(row, text); }, stop);
    });
    rows.finish();
    if (summary.readError != 0) {
        raiseFileError(path, summary.readError);
    }
    const py::object problem =
        summary.problem.empty() ? py::object(py::none()) : py::object(py::str(summary.problem));
    return resultOf(Result::portfolioRun, py::bytes(csv), summary.rows, summary.failedRows, problem,
                    warnings);
}

py::object portfolioOfText(const std::string& text, const RecordValues& values,
                           const std::string& mode, long long firstRow, int steps,
                           std::vector<std::size_t> tooLong, double tolerance,
                           const std::vector<CellPlace>& missing,
                           const std::optional<std::string>& field,
                           const std::optional<std::string>& quantity,
                           const std::optional<std::string>& scenarios,
                           const py::object& progress) {
    const pricer_portfolio::PortfolioMode portfolioMode =
        failingMissingValues(modeNamed(mode, field, quantity, scenarios), text, missing, firstRow);
    std::string copy = text;
    files::OwnedFile input(fmemopen(copy.data(), copy.size(), "r"));
    if (!input) {
        throw std::bad_alloc();
    }
    std::sort(tooLong.begin(), tooLong.end());
    ChunkRows rows(input.get(), std::move(tooLong));
    return runOn(rows, values, portfolioMode, "<text>", steps, tolerance, firstRow, progress);
}

py::object portfolioOfFile(const std::filesystem::path& path, const RecordValues& values,
                           const std::string& mode, int steps, double tolerance,
                           const std::optional<std::string>& field,
                           const std::optional<std::string>& quantity,
                           const std::optional<std::string>& scenarios,
                           const py::object& progress) {
    const pricer_portfolio::PortfolioMode portfolioMode =
        modeNamed(mode, field, quantity, scenarios);
    const files::OwnedFile input = openForReading(path);
    pricer_portfolio::CsvRowReader rows(input.get());
    return runOn(rows, values, portfolioMode, path, steps, tolerance, 1, progress);
}

// (the CSV "scenario,<figures>,pnl" of one record, [scenario's failure as
// "scenario NAME: message"], [warning]): brevant-cli --scenarios on the
// record alone; a base that fails raises ValueError with its message.
py::object scenariosOfRecord(const RecordValues& values, const std::string& mode,
                             const std::string& scenarios, int steps, double tolerance) {
    const pricer_portfolio::PortfolioMode scenarioMode =
        modeNamed(mode, std::nullopt, std::nullopt, scenarios);
    pricer_bond::BondInputs record = recordOf(values);
    setDefaultProbabilityMethod(record, steps, tolerance);
    pricer_scenarios::RecordScenarios found;
    // One record's scenarios are few valuations at once: Ctrl-C is raised
    // as soon as they are in.
    runWatchingInterrupts([&](std::stop_token) {
        found = pricer_scenarios::valueRecordScenarios(scenarioMode, record);
    });
    if (!found.error.empty()) {
        throw py::value_error(found.error);
    }
    return resultOf(Result::recordScenarios, py::bytes(found.csv), found.failures, found.warnings);
}

void appendRow(std::string& text, const std::vector<std::string>& cells) {
    // A lone empty cell is quoted, or the line would read as no row at all.
    if (cells.size() == 1 && cells.front().empty()) {
        text += "\"\"\n";
        return;
    }
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (c > 0) {
            text += ',';
        }
        pricer_portfolio::appendCsvCell(text, cells[c]);
    }
    text += '\n';
}

// A row whose last cell's quote was never closed, as it came: it ran to the
// end of the input, so it ends its chunk, and the worker's reader finds the
// quote open as the command line's did.
void appendUnclosedRow(std::string& text, const std::vector<std::string>& cells) {
    for (std::size_t c = 0; c + 1 < cells.size(); ++c) {
        pricer_portfolio::appendCsvCell(text, cells[c]);
        text += ',';
    }
    text += '"';
    for (const char c : cells.empty() ? std::string() : cells.back()) {
        text += c;
        if (c == '"') {
            text += '"';
        }
    }
}

// A portfolio file read by the command line's own reader, in chunks of rows
// each written out again as CSV behind the header, with the number of its
// first row: what a cluster's workers value apart and the client puts back
// in order.
class PortfolioChunks {
  public:
    PortfolioChunks(const std::filesystem::path& path, std::size_t chunkRows)
        : path_(path), chunkRows_(chunkRows), file_(openForReading(path)) {
        reader_.emplace(file_.get());
        std::optional<pricer_portfolio::CsvRow> header;
        {
            py::gil_scoped_release released;
            header = reader_->next();
        }
        if (!header) {
            failIfUnread();
            return;
        }
        appendRow(header_, header->cells);
    }

    // The header row as CSV, empty when the file has none.
    [[nodiscard]] const std::string& header() const { return header_; }

    py::object next() {
        if (header_.empty() || !reader_) {
            throw py::stop_iteration();
        }
        std::string text = header_;
        const long long first = nextRow_;
        std::size_t rows = 0;
        std::vector<std::size_t> tooLong;
        {
            py::gil_scoped_release released;
            while (rows < chunkRows_) {
                const std::optional<pricer_portfolio::CsvRow> row = reader_->next();
                if (!row) {
                    break;
                }
                if (row->tooLong) {
                    // Only its first cells were kept; the worker is told
                    // where it stood. A row of no cells still takes a line.
                    tooLong.push_back(rows);
                    const bool blank = row->cells.size() <= 1 &&
                                       (row->cells.empty() || row->cells.front().empty());
                    appendRow(text, blank ? std::vector<std::string>{"", ""} : row->cells);
                } else if (row->unterminatedQuote) {
                    appendUnclosedRow(text, row->cells);
                } else {
                    appendRow(text, row->cells);
                }
                ++rows;
            }
        }
        if (rows == 0) {
            failIfUnread();
            throw py::stop_iteration();
        }
        nextRow_ += static_cast<long long>(rows);
        return resultOf(Result::rowChunk, first, static_cast<long long>(rows), text, tooLong);
    }

    // The reader goes first because it reads through the file's handle. Afterwards next() finds no
    // reader and stops, while header() still answers.
    void close() {
        reader_.reset();
        file_.reset();
    }

  private:
    void failIfUnread() {
        if (reader_ && reader_->readError() != 0) {
            // Copied out before close() destroys the reader that holds it.
            const int error = reader_->readError();
            close();
            raiseFileError(path_, error);
        }
    }

    std::filesystem::path path_;
    std::size_t chunkRows_;
    files::OwnedFile file_;
    std::optional<pricer_portfolio::CsvRowReader> reader_;
    std::string header_;
    // Number of the next chunk's first row, counted from 1 after the header.
    long long nextRow_ = 1;
};

}  // namespace

void bindRisk(py::module_& module) {
    py::class_<PortfolioChunks>(module, "PortfolioChunks")
        .def(py::init<const std::filesystem::path&, std::size_t>(), py::arg("path"),
             py::arg("chunk_rows"))
        .def_property_readonly("header", &PortfolioChunks::header)
        .def("__iter__", [](PortfolioChunks& chunks) -> PortfolioChunks& { return chunks; })
        .def("__next__", &PortfolioChunks::next)
        .def("close", &PortfolioChunks::close);
    module.def("record_sensitivities", &recordSensitivities, py::arg("record"),
               py::arg("steps") = pricer_model::seriesSteps,
               py::arg("tolerance") = pricer_model::defaultSeriesTolerance,
               "([(parameter, d bond_price, d spread_bp, d default_probability)], refusal or "
               "None) of one record, the parameters in the command line's order.");
    module.def("record_risk", &recordRisk, py::arg("record"),
               py::arg("steps") = pricer_model::seriesSteps,
               py::arg("tolerance") = pricer_model::defaultSeriesTolerance,
               "((bond_price, accrued, clean_price, yield, z_spread_bp, short_rate_dv01, cs01, "
               "short_rate_duration, spread_duration, short_rate_convexity, modified_duration, "
               "macaulay_duration, yield_dv01, yield_convexity, z_spread_cs01, jump_to_default), "
               "refusal or None) of one record.");
    module.def("record_dated_risk", &recordDatedRisk, py::arg("record"), py::arg("terms"),
               py::arg("steps") = pricer_model::seriesSteps,
               "(the sixteen risk columns, or None, and the terms' refusal or None) of one "
               "record as a dated bond; terms are (valuationDate, maturityDate, dayCount, "
               "calendar, businessDayConvention) as text.");
    module.def(
        "dated_term_fields",
        [] {
            std::vector<std::string> names;
            for (const pricer_dates::DatedTermField& field : pricer_dates::datedTermFields()) {
                names.emplace_back(field.name);
            }
            return names;
        },
        "The names of a dated bond's five terms, in the order record_dated_risk takes them.");
    module.def(
        "dated_term_defaults",
        [] {
            const pricer_dates::DatedTerms defaults;
            std::vector<std::string> values;
            for (const pricer_dates::DatedTermField& field : pricer_dates::datedTermFields()) {
                values.push_back(defaults.*field.member);
            }
            return values;
        },
        "Each term's default, in that order; the dates have none.");
    module.def(
        "portfolio_of_text", &portfolioOfText, py::arg("text"), py::arg("record"), py::arg("mode"),
        py::arg("first_row") = 1, py::arg("steps") = pricer_model::seriesSteps,
        py::arg("too_long") = std::vector<std::size_t>(),
        py::arg("tolerance") = pricer_model::defaultSeriesTolerance,
        py::arg("missing") = std::vector<CellPlace>(), py::arg("field") = py::none(),
        py::arg("quantity") = py::none(), py::arg("scenarios") = std::optional<std::string>(),
        py::arg("progress") = py::none(),
        "(CSV bytes, rows, failed rows, header problem or None, [(row, warning)]) of a "
        "portfolio given as CSV text; mode is 'value', 'risk', 'sensitivities' or "
        "'implied' (of field from quantity). too_long: the positions (from 0, after the "
        "header) of rows too long to keep, which the text leaves out, as PortfolioChunks "
        "gives them; missing: (position, column) of a DataFrame's missing values, which "
        "the text holds as empty cells and which fail their rows in a field's column. "
        "scenarios: the text of a scenario file, for brevant-cli --portfolio --scenarios "
        "(mode 'value' or 'risk'); a scenario file that cannot be used raises ValueError. "
        "progress: None, or called with the rows done so far, at most ten times a second "
        "and once at the end.");
    module.def("portfolio_of_file", &portfolioOfFile, py::arg("path"), py::arg("record"),
               py::arg("mode"), py::arg("steps") = pricer_model::seriesSteps,
               py::arg("tolerance") = pricer_model::defaultSeriesTolerance,
               py::arg("field") = py::none(), py::arg("quantity") = py::none(),
               py::arg("scenarios") = std::optional<std::string>(),
               py::arg("progress") = py::none(), "The same for the portfolio CSV file at path.");
    module.def(
        "scenario_names",
        [](const std::string& scenarios) {
            std::vector<std::string> names;
            for (const pricer_scenarios::Scenario& scenario : scenariosOfText(scenarios)) {
                names.push_back(scenario.name);
            }
            return names;
        },
        py::arg("scenarios"),
        "The names of a scenario file's scenarios, in file order; ValueError with the "
        "file's problem when it cannot be used.");
    module.def("scenarios_of_record", &scenariosOfRecord, py::arg("record"), py::arg("mode"),
               py::arg("scenarios"), py::arg("steps") = pricer_model::seriesSteps,
               py::arg("tolerance") = pricer_model::defaultSeriesTolerance,
               "(CSV bytes, [failed scenario's message], [warning]) of brevant-cli --scenarios "
               "on one record; mode 'value' or 'risk'.");
}

}  // namespace brevant_python
