#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace pricer_portfolio {

// Rows longer than this many characters are not kept: the row is read to its
// end and told as too long, so memory stays flat on any input.
inline constexpr std::size_t longestRow = 1 << 20;

// One row of a CSV file, its cells unquoted.
struct CsvRow {
    std::vector<std::string> cells;
    // Longer than longestRow: cells then holds only the cells that ended
    // within the limit, so that the row's id can still be named.
    bool tooLong = false;
    // The input ended inside a quoted cell: the row ran to the end of the
    // input and is no row a spreadsheet wrote.
    bool unterminatedQuote = false;
};

// Where a portfolio run's rows come from, in order.
class RowSource {
  public:
    virtual ~RowSource() = default;

    // The next row, or nothing at the end of the input or on a read failure.
    [[nodiscard]] virtual std::optional<CsvRow> next() = 0;

    // The errno of a failed read, 0 when the input ended normally.
    [[nodiscard]] virtual int readError() const = 0;
};

// Reads CSV rows one at a time from a stream it does not own: cells separated
// by ',', a cell in double quotes may hold commas, line feeds and "" for a
// quote; a carriage return before the line feed is dropped. Lines holding
// nothing at all are skipped, but for one: where the first row has a single
// cell, a spreadsheet writes an empty cell as an empty line, so an empty line
// between two rows is a row of one empty cell (those after the last row are
// still skipped). A quoted empty cell ("") is always a row's cell. A UTF-8
// byte-order mark before the first row, as spreadsheets write it, is skipped.
class CsvRowReader : public RowSource {
  public:
    explicit CsvRowReader(std::FILE* stream);

    [[nodiscard]] std::optional<CsvRow> next() override;
    [[nodiscard]] int readError() const override;

  private:
    void skipByteOrderMark();
    [[nodiscard]] int nextByte();
    // The next line's row, blank when it holds nothing at all; nothing at
    // the end of the input or on a read failure.
    std::optional<CsvRow> readRow(bool& blank);

    std::FILE* stream_;
    int readError_ = 0;
    bool atStart_ = true;
    std::string pending_;  // bytes read ahead at the start, given out first
    bool firstRowRead_ = false;
    bool oneColumn_ = false;
    // Empty lines of a one-column file not yet known to lie before a row.
    std::size_t blankRowsHeld_ = 0;
    std::optional<CsvRow> rowHeld_;  // the row after them, once read
};

}  // namespace pricer_portfolio
