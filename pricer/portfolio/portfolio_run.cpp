#include "pricer/portfolio/portfolio_run.hpp"

#include <oneapi/tbb/parallel_pipeline.h>
#include <oneapi/tbb/task_arena.h>

#include "pricer/portfolio/csv_row_reader.hpp"
#include "pricer/portfolio/portfolio_csv.hpp"
#include "pricer/portfolio/portfolio_layout.hpp"

namespace portfolio {

namespace {

struct RowInFlight {
    PortfolioRow row;
    RowResult result;
};

}  // namespace

PortfolioSummary runPortfolio(std::FILE* input, const quantities::Record& base,
                              const PortfolioMode& mode,
                              const std::function<void(std::string_view)>& write,
                              long long firstRowNumber) {
    PortfolioSummary summary;
    CsvRowReader reader(input);
    const std::optional<CsvRow> header = reader.next();
    if (!header) {
        summary.readError = reader.readError();
        if (summary.readError == 0) {
            summary.problem = "the portfolio has no header row";
        }
        return summary;
    }
    const LayoutOutcome layout = layoutOf(header->cells, mode.quotes);
    if (!layout.layout) {
        summary.problem = layout.problem;
        return summary;
    }
    write(portfolioCsvHeader(mode));

    long long number = firstRowNumber - 1;
    std::string lines;
    const auto inFlight = static_cast<std::size_t>(4 * tbb::this_task_arena::max_concurrency());
    tbb::parallel_pipeline(
        inFlight,
        tbb::make_filter<void, RowInFlight>(
            tbb::filter_mode::serial_in_order,
            [&](tbb::flow_control& control) -> RowInFlight {
                std::optional<CsvRow> row = reader.next();
                if (!row) {
                    control.stop();
                    return {};
                }
                return RowInFlight{resolveRow(*layout.layout, *row, base, ++number), {}};
            }) &
            tbb::make_filter<RowInFlight, RowInFlight>(
                tbb::filter_mode::parallel,
                [&](RowInFlight row) {
                    if (row.row.problem.empty()) {
                        row.result = mode.valueRow(row.row);
                    } else {
                        row.result.error = row.row.problem;
                    }
                    return row;
                }) &
            tbb::make_filter<RowInFlight, void>(
                tbb::filter_mode::serial_in_order, [&](const RowInFlight& row) {
                    ++summary.rows;
                    if (!row.result.error.empty()) {
                        ++summary.failedRows;
                    }
                    lines.clear();
                    appendPortfolioCsvLines(lines, mode, row.row, row.result);
                    write(lines);
                }));
    summary.readError = reader.readError();
    return summary;
}

}  // namespace portfolio
