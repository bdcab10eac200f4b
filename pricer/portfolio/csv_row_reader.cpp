/*
 * Splits a byte stream into CSV rows, one for each call of next(). Bytes reach readRow through
 * nextByte, which first hands back what the byte order mark check read ahead. readRow parses a
 * single row and reports whether it is blank; next() then decides whether a blank row is dropped
 * or held until a later row shows it was not at the end. An empty result means the end of input or
 * a read error, and readError() tells which.
 */
#include "pricer/portfolio/csv_row_reader.hpp"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>

namespace pricer_portfolio {

CsvRowReader::CsvRowReader(std::FILE* stream) : stream_(stream) {}

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

}  // namespace

void CsvRowReader::skipByteOrderMark() {
    // The mark is taken off; any other bytes read while looking for it are
    // given out as they came.
    while (pending_.size() < byteOrderMark.size()) {
        const int c = std::getc(stream_);
        if (c == EOF) {
            break;
        }
        pending_ += static_cast<char>(c);
        // The byte that fails to match is already in pending_, so it is given out with those
        // before it.
        if (pending_.back() != byteOrderMark[pending_.size() - 1]) {
            break;
        }
    }
    if (pending_ == byteOrderMark) {
        pending_.clear();
    }
    // nextByte takes from the back, so the order is reversed to give the first byte first.
    std::reverse(pending_.begin(), pending_.end());
}

int CsvRowReader::nextByte() {
    if (!pending_.empty()) {
        // Without the unsigned conversion a byte 0xFF could become negative and be taken for EOF.
        const auto c = static_cast<unsigned char>(pending_.back());
        pending_.pop_back();
        return c;
    }
    return std::getc(stream_);
}

std::optional<CsvRow> CsvRowReader::next() {
    if (atStart_) {
        atStart_ = false;
        skipByteOrderMark();
    }
    // Blank rows held go out before the row that followed them. With two blank lines before a row,
    // the call that reads them returns the first blank, the next call the second, and the one
    // after that the row.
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
                // Only in a one-column file can an empty line stand for a row with an empty cell;
                // otherwise blank lines are dropped.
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
    // Cleared so that an error code found after the loop was set during this row's reads; EIO
    // stands in when there is none.
    errno = 0;
    // Past the limit the cells that ended within it stay, the rest goes.
    const auto endCell = [&] {
        if (!row.tooLong) {
            row.cells.push_back(std::move(cell));
        }
        cell.clear();
    };
    while ((c = nextByte()) != EOF) {
        anything = true;
        // Reading goes on past the limit without storing, so the rest of the row is consumed and
        // not returned as a row of its own.
        if (++length > longestRow && !row.tooLong) {
            row.tooLong = true;
            cell.clear();
            cell.shrink_to_fit();
        }
        if (quoted) {
            if (c == '"') {
                // One byte of lookahead tells a doubled quote from a closing one: "a""b" gives
                // a"b. The byte after a closing quote falls through to the tests below, where a
                // comma ends the cell and a newline the row.
                const int following = nextByte();
                if (following == '"') {
                    if (!row.tooLong) {
                        cell += '"';
                    }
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
        // A quote opens a quoted cell only while the cell is empty; in ab"c it is kept as an
        // ordinary character.
        if (c == '"' && cell.empty()) {
            quoted = true;
            quotes = true;
        } else if (c == ',') {
            endCell();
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
    row.unterminatedQuote = quoted;
    // A line ended by \r\n leaves its \r in the last cell. It goes before the blank test, so a
    // line with nothing else counts as blank.
    if (!cell.empty() && cell.back() == '\r' && !quoted) {
        cell.pop_back();
    }
    endCell();
    // A quoted empty cell ("") is a cell, as a spreadsheet writes it.
    blank = !row.tooLong && !row.unterminatedQuote && !quotes && row.cells.size() == 1 &&
            row.cells.front().empty();
    // A lone \r at the end of the input, with no newline after it, counts as the end and not as a
    // row.
    if (blank && !ended) {
        return std::nullopt;
    }
    return row;
}

int CsvRowReader::readError() const {
    return readError_;
}

}  // namespace pricer_portfolio
