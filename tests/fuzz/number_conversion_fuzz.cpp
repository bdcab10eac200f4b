// The two text-to-number conversions, against the C library's own in the C
// locale (the fuzzer never sets a locale):
// - a batch field, read as scanf's "%f" reads it into a float: the longest
//   decimal number at the start after white space, given to strtof;
// - a window field or option value, read back whole: a decimal number or the
//   words nan, inf, infinity, given to strtod.
// And the round trips: a field number's text reads back to the same bits, and
// a float's shortest text reads back through the batch conversion unchanged.

#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "number_text/batch_field.hpp"
#include "number_text/field_number.hpp"

using namespace number_text;

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Length of the decimal number at the start of text (sign, digits with an
// optional point, an exponent only when digits follow it); 0 when none.
std::size_t decimalNumberLength(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    std::size_t digits = 0;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        ++digits;
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        for (; at < text.size() && isDigit(text[at]); ++at) {
            ++digits;
        }
    }
    if (digits == 0) {
        return 0;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
            ++exponent;
        }
        const std::size_t exponentDigits = exponent;
        for (; exponent < text.size() && isDigit(text[exponent]); ++exponent) {
        }
        if (exponent > exponentDigits) {
            at = exponent;
        }
    }
    return at;
}

std::optional<float> expectedBatchField(std::string_view field) {
    while (!field.empty() && isSpace(field.front())) {
        field.remove_prefix(1);
    }
    const std::size_t length = decimalNumberLength(field);
    if (length == 0) {
        return std::nullopt;
    }
    const std::string number(field.substr(0, length));
    return std::strtof(number.c_str(), nullptr);
}

bool isWord(std::string_view text, std::string_view lowerCaseWord) {
    if (text.size() != lowerCaseWord.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 32) : text[i];
        if (c != lowerCaseWord[i]) {
            return false;
        }
    }
    return true;
}

std::optional<double> expectedFieldNumber(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    const bool negative = !text.empty() && text.front() == '-';
    std::string_view unsignedText = text;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        unsignedText.remove_prefix(1);
    }
    if (isWord(unsignedText, "nan")) {
        return std::copysign(std::numeric_limits<double>::quiet_NaN(), negative ? -1.0 : 1.0);
    }
    if (isWord(unsignedText, "inf") || isWord(unsignedText, "infinity")) {
        return negative ? -HUGE_VAL : HUGE_VAL;
    }
    if (unsignedText.empty() || unsignedText.front() == '+' || unsignedText.front() == '-' ||
        decimalNumberLength(text) != text.size()) {
        return std::nullopt;
    }
    const std::string number(text);
    return std::strtod(number.c_str(), nullptr);
}

[[noreturn]] void finding(const char* what, std::string_view input) {
    std::fputs("number_conversion_fuzz: ", stderr);
    std::fputs(what, stderr);
    std::fputs(": '", stderr);
    std::fwrite(input.data(), 1, input.size(), stderr);
    std::fputs("'\n", stderr);
    std::abort();
}

// Same bits, except that a NaN's payload is not text's to keep: its sign is.
bool sameNumber(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) {
        return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
    }
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// A NaN is written "nan" whatever its sign, so it reads back as a NaN.
void checkFieldRoundTrip(double value, std::string_view input) {
    const std::string text = fieldNumberText(value);
    const auto back = parseFieldNumber(text);
    if (!back || !(std::isnan(value) ? std::isnan(*back) : sameNumber(*back, value))) {
        finding("field number text does not read back to the same bits", text);
    }
    (void)input;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const auto batch = readBatchField(input);
    const auto batchExpected = expectedBatchField(input);
    if (batch.has_value() != batchExpected.has_value()) {
        finding("batch field: number or not differs from scanf's %f", input);
    }
    if (batch &&
        std::bit_cast<std::uint32_t>(*batch) != std::bit_cast<std::uint32_t>(*batchExpected)) {
        finding("batch field: value differs from strtof's", input);
    }

    const auto field = parseFieldNumber(input);
    const auto fieldExpected = expectedFieldNumber(input);
    if (field.has_value() != fieldExpected.has_value()) {
        finding("field number: number or not differs", input);
    }
    if (field) {
        if (!sameNumber(*field, *fieldExpected)) {
            finding("field number: value differs from strtod's", input);
        }
        checkFieldRoundTrip(*field, input);
    }

    // The first bytes as raw numbers: every double shows and reads back, and
    // every finite float's shortest text reads back through the batch field.
    if (size >= sizeof(double)) {
        double raw = 0.0;
        std::memcpy(&raw, data, sizeof raw);
        checkFieldRoundTrip(raw, input);
    }
    if (size >= sizeof(float)) {
        float raw = 0.0f;
        std::memcpy(&raw, data, sizeof raw);
        if (std::isfinite(raw)) {
            char text[64];
            const auto written = std::to_chars(text, text + sizeof text, raw);
            const auto back = readBatchField(std::string_view(text, written.ptr));
            if (!back || std::bit_cast<std::uint32_t>(*back) != std::bit_cast<std::uint32_t>(raw)) {
                finding("a float's shortest text does not read back as a batch field",
                        std::string_view(text, written.ptr));
            }
        }
    }
    return 0;
}
