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
    if (!result.error.empty() && result.lines.empty()) {
        cells.emplace_back(row.id);
        cells.resize(mode.columns.size() + 1, std::string());
        cells.emplace_back(result.error);
        appendCsvLine(out, cells);
        return;
    }
    for (std::size_t k = 0; k < result.lines.size(); ++k) {
        const std::vector<OutputCell>& line = result.lines[k];
        cells.clear();
        cells.emplace_back(row.id);
        cells.insert(cells.end(), line.begin(), line.end());
        // A row's own error (a bond without a par principal keeps its other
        // values beside it), else the line's.
        cells.emplace_back(!result.error.empty()          ? result.error
                           : k < result.lineErrors.size() ? result.lineErrors[k]
                                                          : std::string());
        appendCsvLine(out, cells);
    }
}

bool anyFailure(const RowResult& result) {
    if (!result.error.empty()) {
        return true;
    }
    for (const std::string& error : result.lineErrors) {
        if (!error.empty()) {
            return true;
        }
    }
    return false;
}

}  // namespace pricer_portfolio
