/*
 * Lays out a run's output as CSV lines of equal width: the id, the mode's columns, then the error.
 */
#include "pricer/portfolio/portfolio_csv.hpp"

namespace pricer_portfolio {

std::string portfolioCsvHeader(const PortfolioMode& mode) {
    std::vector<OutputCell> cells{std::string("id")};
    for (const std::string& column : mode.columns) {
        cells.emplace_back(column);
    }
    cells.emplace_back(std::string("error"));
    std::string header;
    appendCsvLine(header, cells);
    return header;
}

void appendPortfolioCsvLines(std::string& out, const PortfolioMode& mode, const PortfolioRow& row,
                             const RowResult& result) {
    std::vector<OutputCell> cells;
    if (!result.error.empty()) {
        cells.emplace_back(row.id);
        // Counts the id already there: with three columns this pads to four cells, and the message
        // becomes the fifth.
        cells.resize(mode.columns.size() + 1, std::string());
        cells.emplace_back(result.error);
        appendCsvLine(out, cells);
        return;
    }
    for (const std::vector<OutputCell>& line : result.lines) {
        cells.clear();
        cells.emplace_back(row.id);
        cells.insert(cells.end(), line.begin(), line.end());
        // The empty error cell keeps a valued line as wide as the header.
        cells.emplace_back(std::string());
        appendCsvLine(out, cells);
    }
}

}  // namespace pricer_portfolio
