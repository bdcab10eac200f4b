/*
 * Runs a portfolio through a three-stage pipeline: rows are read and resolved in order on one
 * thread at a time, valued in parallel, then counted and handed on in file order. The two
 * runPortfolio overloads are thin layers over runPortfolioRows, one opening a CSV reader on a
 * stream and the other turning results into CSV text. The header is read and checked before the
 * pipeline starts. Counters, the row number and the warning lists need no lock, because only the
 * serial stages touch them.
 */
#include "pricer/portfolio/portfolio_run.hpp"

#include <algorithm>

#include <oneapi/tbb/parallel_pipeline.h>
#include <oneapi/tbb/task_arena.h>

#include "number_text/message_text.hpp"
#include "pricer/portfolio/csv_row_reader.hpp"
#include "pricer/portfolio/portfolio_csv.hpp"
#include "pricer/portfolio/portfolio_layout.hpp"
#include "pricer/portfolio/portfolio_row.hpp"

namespace pricer_portfolio {

namespace {

constexpr const char* datedRowsRefusal =
    "a dated bond (valuationDate, maturityDate) is valued with risk or an implied value alone";

}  // namespace

namespace {

// What travels between the stages: the row carries its own inputs and result, so the parallel
// stage shares no row data between threads.
struct RowInFlight {
    PortfolioRow row;
    RowResult result;
};

}  // namespace

PortfolioSummary runPortfolio(std::FILE* input, const pricer_quantities::Record& base,
                              const PortfolioMode& mode,
                              const std::function<void(std::string_view)>& write,
                              long long firstRowNumber,
                              const std::function<void(long long row, std::string_view text)>& warn,
                              std::stop_token stop) {
    CsvRowReader reader(input);
    return runPortfolio(reader, base, mode, write, firstRowNumber, warn, std::move(stop));
}

PortfolioSummary runPortfolio(RowSource& reader, const pricer_quantities::Record& base,
                              const PortfolioMode& mode,
                              const std::function<void(std::string_view)>& write,
                              long long firstRowNumber,
                              const std::function<void(long long row, std::string_view text)>& warn,
                              std::stop_token stop) {
    // One buffer reused for all rows; this works because take is called for one row at a time.
    std::string lines;
    return runPortfolioRows(
        reader, base, mode, [&] { write(portfolioCsvHeader(mode)); },
        [&](const PortfolioRow& row, const RowResult& result) {
            lines.clear();
            appendPortfolioCsvLines(lines, mode, row, result);
            write(lines);
        },
        firstRowNumber, warn, std::move(stop));
}

PortfolioSummary runPortfolioRows(
    RowSource& reader, const pricer_quantities::Record& base, const PortfolioMode& mode,
    const std::function<void()>& start,
    const std::function<void(const PortfolioRow& row, const RowResult& result)>& take,
    long long firstRowNumber, const std::function<void(long long row, std::string_view text)>& warn,
    std::stop_token stop) {
    PortfolioSummary summary;
    const std::optional<CsvRow> header = reader.next();
    if (!header) {
        summary.readError = reader.readError();
        // An errno of 0 means the input simply ended, so the missing header is the problem;
        // otherwise the read error alone is reported.
        if (summary.readError == 0) {
            summary.problem = "the portfolio has no header row";
        }
        return summary;
    }
    // Asked before the length, so a header that is both unclosed and too long is told as unclosed.
    if (header->unterminatedQuote) {
        summary.problem = "the header row has a quoted cell that is not closed";
        return summary;
    }
    if (header->tooLong) {
        summary.problem = "the header row is longer than " +
                          number_text::wholeNumberText(static_cast<long long>(longestRow)) +
                          " characters";
        return summary;
    }
    const LayoutOutcome layout = layoutOf(header->cells, mode.quotes);
    if (!layout.layout) {
        summary.problem = layout.problem;
        return summary;
    }
    // Reached only with a usable layout, so a refused header leaves the caller with no output at
    // all, not even a header line.
    start();
    if (warn) {
        for (const std::string& unread : layout.layout->unreadColumns) {
            warn(0, unread);
        }
    }
    // The fields without a column hold the same value in every row.
    std::vector<std::string_view> withoutColumn;
    for (std::size_t field = 0; field < layout.layout->fieldColumns.size(); ++field) {
        if (!layout.layout->fieldColumns[field]) {
            withoutColumn.push_back(pricer_quantities::recordFields()[field].name);
        }
    }
    // The fields whose run-wide warning has been given, kept across rows so that it is not
    // repeated.
    std::vector<std::string_view> toldOnce;

    // One less than the first number, because the reading stage increments before use: with
    // firstRowNumber 1 it starts at 0 and the first row gets 1.
    long long number = firstRowNumber - 1;
    // The limit on rows held at once, which bounds memory: with 8 threads, 32 rows. Several per
    // thread let the others go on while the ordered last stage waits for a slow row.
    const auto inFlight = static_cast<std::size_t>(4 * tbb::this_task_arena::max_concurrency());
    tbb::parallel_pipeline(
        inFlight,
        tbb::make_filter<void, RowInFlight>(
            tbb::filter_mode::serial_in_order,
            [&](tbb::flow_control& control) -> RowInFlight {
                std::optional<CsvRow> row;
                // Once stop is requested row stays empty, which ends the input the same way as
                // running out of rows does.
                if (!stop.stop_requested()) {
                    row = reader.next();
                }
                if (!row) {
                    control.stop();
                    // The pipeline ignores the value returned after control.stop(); it is there to
                    // satisfy the return type.
                    return {};
                }
                // The number must be taken in this serial stage, where rows still arrive in file
                // order.
                RowInFlight resolved{resolveRow(*layout.layout, *row, base, ++number), {}};
                resolved.row.stop = stop;
                return resolved;
            }) &
            tbb::make_filter<RowInFlight, RowInFlight>(
                tbb::filter_mode::parallel,
                [&](RowInFlight row) {
                    // A row's own problem comes first, then the refusal of a dated bond, so
                    // valueRow sees only rows that resolved and that the mode can value.
                    if (row.row.problem.empty() && row.row.dated && !mode.valuesDatedRows) {
                        row.result.error = datedRowsRefusal;
                    } else if (row.row.problem.empty()) {
                        row.result = mode.valueRow(row.row);
                    } else {
                        row.result.error = row.row.problem;
                    }
                    return row;
                }) &
            tbb::make_filter<RowInFlight, void>(
                tbb::filter_mode::serial_in_order, [&](const RowInFlight& row) {
                    // A result valued while a stop was being requested may be incomplete, so it is
                    // dropped before it is counted or passed on.
                    if (stop.stop_requested()) {
                        summary.stopped = true;
                        return;
                    }
                    ++summary.rows;
                    if (anyFailure(row.result)) {
                        ++summary.failedRows;
                    }
                    if (warn) {
                        for (const RowWarning& warning : row.result.warnings) {
                            // True when the warned field came from the base record for lack of a
                            // column. A field that has a column but an empty cell in this row does
                            // not count, since other rows may fill it.
                            const bool everyRow = !warning.field.empty() &&
                                                  std::ranges::find(withoutColumn, warning.field) !=
                                                      withoutColumn.end();
                            if (!everyRow) {
                                warn(row.row.number, rowText(row.row.number, warning.message));
                            } else if (std::ranges::find(toldOnce, warning.field) ==
                                       toldOnce.end()) {
                                toldOnce.push_back(warning.field);
                                // Row 0 stands for the whole run, so the message goes out without
                                // a row prefix.
                                warn(0, warning.message);
                            }
                        }
                    }
                    // Called after the row's warnings, so a front end hears them before the row's
                    // figures.
                    take(row.row, row.result);
                }));
    summary.readError = reader.readError();
    // If the reading stage alone saw the stop, no row was left to reach the last stage and set the
    // flag, so the request is looked at once more.
    summary.stopped = summary.stopped || stop.stop_requested();
    return summary;
}

}  // namespace pricer_portfolio
