/*
 * Writes a double as the shortest text that reads back to the same value, and reads text that must
 * be a number from end to end. Parsing trims white space, tries the words nan, inf and infinity,
 * and only then runs the lexer, which knows no words. Text that is no number gives nothing, while
 * a number too large gives an infinity.
 */
#include "number_text/field_number.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "number_text/decimal_lexer.hpp"

namespace number_text {

namespace {

// No boundary between two neighbouring doubles has more significant digits:
// the longest is an odd multiple of 2^-1075.
constexpr std::size_t doubleBoundaryDigits = 768;

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isCLocaleSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isCLocaleSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Only text is folded to lower case, so word must be lower case already.
bool equalsIgnoringCase(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c =
            text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != word[i]) {
            return false;
        }
    }
    return true;
}

std::optional<double> word(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    double magnitude = 0.0;
    if (equalsIgnoringCase(text, "nan")) {
        magnitude = std::numeric_limits<double>::quiet_NaN();
    } else if (equalsIgnoringCase(text, "inf") || equalsIgnoringCase(text, "infinity")) {
        magnitude = std::numeric_limits<double>::infinity();
    } else {
        return std::nullopt;
    }
    return negative ? -magnitude : magnitude;
}

}  // namespace

std::string fieldNumberText(double value) {
    char buffer[64];
    if (std::isnan(value)) {
        // A NaN's sign bit is whatever the arithmetic left; it means nothing.
        return "nan";
    }
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::optional<double> parseFieldNumber(std::string_view text) {
    text = trimmed(text);
    if (const auto value = word(text)) {
        return value;
    }
    DecimalLexer lexer(doubleBoundaryDigits);
    const char* const end = text.data() + text.size();
    // "12x" stops the lexer at the x, and "1e" is taken whole but still waits for an exponent
    // digit; both are refused.
    if (lexer.take(text.data(), end) != end || !lexer.endsOnNumber()) {
        return std::nullopt;
    }
    // Text without a digit, such as a blank field, has begun no number and yields nothing here.
    return lexer.toDouble();
}

bool isBeyondDoubleRange(std::string_view text, double value) {
    // Digits tell an overflow from a typed infinity: "1e999" has them, "inf" has none.
    return std::isinf(value) && text.find_first_of("0123456789") != std::string_view::npos;
}

}  // namespace number_text
