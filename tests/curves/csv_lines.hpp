#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "number_text/field_number.hpp"

// A program's output as its lines, and a line's fields as numbers (-1 for a
// field that is no number), for the command-line tests of curves.

inline std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

inline std::vector<double> numbersOf(const std::string& line, char separator = ',') {
    std::vector<double> numbers;
    for (std::size_t start = 0; start <= line.size();) {
        const std::size_t end = std::min(line.find(separator, start), line.size());
        numbers.push_back(
            number_text::parseFieldNumber(line.substr(start, end - start)).value_or(-1.0));
        start = end + 1;
    }
    return numbers;
}
