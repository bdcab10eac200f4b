#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace pricer_portfolio {

// A cell of an output row: a number, written in shortest round-trip form, or
// a text; an empty text is an empty cell.
using OutputCell = std::variant<double, std::string>;

// The text as one CSV cell: in double quotes, quotes doubled, when it holds a
// comma, a quote or a line break.
void appendCsvCell(std::string& line, std::string_view text);

// The cells joined by ',' and ended by "\n".
void appendCsvLine(std::string& out, std::span<const OutputCell> cells);

}  // namespace pricer_portfolio
