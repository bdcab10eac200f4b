/*
 * Turns figures into short text for reading: one function rounds to six significant digits, the
 * other groups a whole number by threes.
 */
#include "number_text/display_number.hpp"

#include <charconv>
#include <cmath>

#include "number_text/field_number.hpp"

namespace number_text {

std::string displayNumberText(double value) {
    if (!std::isfinite(value)) {
        return fieldNumberText(value);
    }
    char text[40];
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6).ptr;
    return std::string(text, end);
}

std::string groupedWholeNumberText(long long value) {
    // Adding 1 before negating keeps the lowest long long from overflowing: -1240 becomes 1239,
    // then 1240 as unsigned.
    const std::string digits = std::to_string(value < 0 ? -(value + 1) + 1ULL : value + 0ULL);
    std::string grouped = value < 0 ? "-" : "";
    for (std::size_t k = 0; k < digits.size(); ++k) {
        if (k > 0 && (digits.size() - k) % 3 == 0) {
            grouped += ',';
        }
        grouped += digits[k];
    }
    return grouped;
}

}  // namespace number_text
