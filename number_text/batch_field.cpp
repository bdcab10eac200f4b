#include "number_text/batch_field.hpp"

#include <charconv>
#include <limits>
#include <system_error>

namespace number_text {

namespace {

bool isCLocaleSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// from_chars reports only that the rounded value is zero or infinite; which
// one follows from the power of ten of the first nonzero digit.
bool overflows(const char* first, const char* last) {
    long long leadingPower = 0;
    bool seenNonzero = false;
    bool afterPoint = false;
    long long fractionDigits = 0;
    const char* p = first;
    for (; p != last && (isDigit(*p) || *p == '.'); ++p) {
        if (*p == '.') {
            afterPoint = true;
            continue;
        }
        if (afterPoint) {
            ++fractionDigits;
        }
        if (!seenNonzero && *p != '0') {
            seenNonzero = true;
            leadingPower = afterPoint ? -fractionDigits : 0;
        } else if (seenNonzero && !afterPoint) {
            ++leadingPower;
        }
    }
    long long exponent = 0;
    if (p != last && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negative = p != last && *p == '-';
        if (p != last && (*p == '-' || *p == '+')) {
            ++p;
        }
        // Saturate: a billion digits of exponent are as out of range as ten.
        for (; p != last && isDigit(*p); ++p) {
            if (exponent < 1'000'000'000) {
                exponent = exponent * 10 + (*p - '0');
            }
        }
        exponent = negative ? -exponent : exponent;
    }
    return leadingPower + exponent >= 0;
}

}  // namespace

std::optional<float> readBatchField(std::string_view field) {
    const char* p = field.data();
    const char* const end = p + field.size();
    while (p != end && isCLocaleSpace(*p)) {
        ++p;
    }
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // Only a digit, or a point and a digit, start a number here; this keeps
    // from_chars' own inf and nan spellings out.
    const bool startsNumber =
        p != end && (isDigit(*p) || (*p == '.' && p + 1 != end && isDigit(p[1])));
    if (!startsNumber) {
        return std::nullopt;
    }
    float magnitude = 0.0f;
    const auto [numberEnd, error] = std::from_chars(p, end, magnitude, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        magnitude = overflows(p, numberEnd) ? std::numeric_limits<float>::infinity() : 0.0f;
    } else if (error != std::errc{}) {
        return std::nullopt;
    }
    return negative ? -magnitude : magnitude;
}

}  // namespace number_text
