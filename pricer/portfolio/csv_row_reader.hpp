#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace portfolio {

// Rows longer than this many characters are not kept: the row is read to its
// end and told as too long, so memory stays flat on any input.
inline constexpr std::size_t longestRow = 1 << 20;

// One row of a CSV file, its cells unquoted.
struct CsvRow {
    std::vector<std::string> cells;
    bool tooLong = false;  // longer than longestRow; cells then empty
};

// Reads CSV rows one at a time from a stream it does not own: cells separated
// by ',', a cell in double quotes may hold commas, line feeds and "" for a
// quote; a carriage return before the line feed is dropped; rows holding
// nothing at all are skipped.
class CsvRowReader {
public:
    explicit CsvRowReader(std::FILE* stream);

    // The next row, or nothing at the end of the input or on a read failure.
    [[nodiscard]] std::optional<CsvRow> next();

    // The errno of a failed read, 0 when the input ended normally.
    [[nodiscard]] int readError() const;

private:
    std::FILE* stream_;
    int readError_ = 0;
};

}  // namespace portfolio
