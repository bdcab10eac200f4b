/*
 * Builds CSV output by appending to a string the caller owns, so one buffer can take many lines.
 * Texts go through the quoting of appendCsvCell; numbers are appended as fieldNumberText gives
 * them.
 */
#include "pricer/portfolio/csv_text.hpp"

#include "number_text/field_number.hpp"

namespace pricer_portfolio {

void appendCsvCell(std::string& line, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        line += text;
        return;
    }
    // Quotes inside are doubled, so a"b becomes "a""b".
    line += '"';
    for (const char c : text) {
        if (c == '"') {
            line += '"';
        }
        line += c;
    }
    line += '"';
}

void appendCsvLine(std::string& out, std::span<const OutputCell> cells) {
    bool first = true;
    for (const OutputCell& cell : cells) {
        if (!first) {
            out += ',';
        }
        first = false;
        if (const double* number = std::get_if<double>(&cell)) {
            out += number_text::fieldNumberText(*number);
        } else {
            appendCsvCell(out, std::get<std::string>(cell));
        }
    }
    out += '\n';
}

}  // namespace pricer_portfolio
