#include "pricer/portfolio/csv_row_reader.hpp"

#include <cerrno>
#include <utility>

namespace pricer_portfolio {

CsvRowReader::CsvRowReader(std::FILE* stream) : stream_(stream) {}

std::optional<CsvRow> CsvRowReader::next() {
    if (blankRowsHeld_ > 0 && rowHeld_) {
        --blankRowsHeld_;
        return CsvRow{.cells = {std::string()}, .tooLong = false};
    }
    if (rowHeld_) {
        return std::exchange(rowHeld_, std::nullopt);
    }
    while (true) {
        bool blank = false;
        std::optional<CsvRow> row = readRow(blank);
        if (!row) {
            // Blank lines at the end hold no cell: no spreadsheet writes them.
            blankRowsHeld_ = 0;
            return std::nullopt;
        }
        if (!blank) {
            if (!firstRowRead_) {
                firstRowRead_ = true;
                oneColumn_ = !row->tooLong && row->cells.size() == 1;
            }
            if (blankRowsHeld_ > 0) {
                rowHeld_ = std::move(row);
                --blankRowsHeld_;
                return CsvRow{.cells = {std::string()}, .tooLong = false};
            }
            return row;
        }
        if (oneColumn_) {
            ++blankRowsHeld_;
        }
    }
}

std::optional<CsvRow> CsvRowReader::readRow(bool& blank) {
    CsvRow row;
    std::string cell;
    std::size_t length = 0;
    bool quoted = false;
    bool quotes = false;
    bool anything = false;
    bool ended = false;
    int c = 0;
    errno = 0;
    while ((c = std::getc(stream_)) != EOF) {
        anything = true;
        if (++length > longestRow && !row.tooLong) {
            row.tooLong = true;
            row.cells.clear();
            cell.clear();
            cell.shrink_to_fit();
        }
        if (quoted) {
            if (c == '"') {
                const int following = std::getc(stream_);
                if (following == '"') {
                    cell += '"';
                    continue;
                }
                quoted = false;
                if (following == EOF) {
                    break;
                }
                c = following;
            } else {
                if (!row.tooLong) {
                    cell += static_cast<char>(c);
                }
                continue;
            }
        }
        if (c == '\n') {
            ended = true;
            break;
        }
        if (c == '"' && cell.empty()) {
            quoted = true;
            quotes = true;
        } else if (c == ',') {
            if (!row.tooLong) {
                row.cells.push_back(std::move(cell));
            }
            cell.clear();
        } else if (!row.tooLong) {
            cell += static_cast<char>(c);
        }
    }
    if (c == EOF && std::ferror(stream_)) {
        readError_ = errno != 0 ? errno : EIO;
        return std::nullopt;
    }
    if (!anything) {
        return std::nullopt;
    }
    if (!cell.empty() && cell.back() == '\r') {
        cell.pop_back();
    }
    if (!row.tooLong) {
        row.cells.push_back(std::move(cell));
    }
    // A quoted empty cell ("") is a cell, as a spreadsheet writes it.
    blank = !row.tooLong && !quotes && row.cells.size() == 1 && row.cells.front().empty();
    if (blank && !ended) {
        return std::nullopt;
    }
    return row;
}

int CsvRowReader::readError() const {
    return readError_;
}

}  // namespace pricer_portfolio
