#include "number_text/field_number.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace number_text {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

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

// from_chars leaves an out-of-range value unset; the C library gives an
// infinity for overflow and zero for underflow. Which one follows from the
// power of ten of the first nonzero digit plus the exponent, not from the
// exponent's sign alone: "0.000...1" without an exponent can underflow and
// "1000...0e-10" can overflow.
double outOfRangeValue(std::string_view digits) {
    long long power = 0;
    bool seenNonzero = false;
    bool afterPoint = false;
    long long fractionDigits = 0;
    std::size_t at = 0;
    for (; at < digits.size() && digits[at] != 'e' && digits[at] != 'E'; ++at) {
        if (digits[at] == '.') {
            afterPoint = true;
            continue;
        }
        fractionDigits += afterPoint ? 1 : 0;
        if (!seenNonzero && digits[at] != '0') {
            seenNonzero = true;
            power = afterPoint ? -fractionDigits : 0;
        } else if (seenNonzero && !afterPoint) {
            ++power;
        }
    }
    long long exponent = 0;
    const bool negativeExponent = at + 1 < digits.size() && digits[at + 1] == '-';
    for (++at; at < digits.size(); ++at) {
        // Saturated: a billion is as far out of range as any larger exponent.
        if (digits[at] >= '0' && digits[at] <= '9' && exponent < 1'000'000'000) {
            exponent = exponent * 10 + (digits[at] - '0');
        }
    }
    power += negativeExponent ? -exponent : exponent;
    return power >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

}  // namespace

std::string fieldNumberText(double value) {
    char buffer[64];
    if (std::isnan(value)) {
        return std::signbit(value) ? "-nan" : "nan";
    }
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::optional<double> parseFieldNumber(std::string_view text) {
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() == '+' || text.front() == '-') {
        return std::nullopt;
    }
    double magnitude = 0.0;
    if (equalsIgnoringCase(text, "nan")) {
        magnitude = std::numeric_limits<double>::quiet_NaN();
    } else if (equalsIgnoringCase(text, "inf") || equalsIgnoringCase(text, "infinity")) {
        magnitude = std::numeric_limits<double>::infinity();
    } else {
        // Only digits, a point and an exponent may reach from_chars, so its
        // own spellings of nan and inf (with payloads) are not accepted here.
        if (!((text.front() >= '0' && text.front() <= '9') || text.front() == '.')) {
            return std::nullopt;
        }
        const char* end = text.data() + text.size();
        const auto result =
            std::from_chars(text.data(), end, magnitude, std::chars_format::general);
        if (result.ptr != end) {
            return std::nullopt;
        }
        if (result.ec == std::errc::result_out_of_range) {
            magnitude = outOfRangeValue(text);
        } else if (result.ec != std::errc()) {
            return std::nullopt;
        }
    }
    return negative ? -magnitude : magnitude;
}

}  // namespace number_text
