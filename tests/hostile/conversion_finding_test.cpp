// Inputs the fuzzers found or were aimed at, kept so they stay fixed. Values
// out of range convert as the C library converts them: an infinity for
// overflow, zero for underflow, decided by the whole number's size (mantissa
// and exponent together), not by the exponent's sign alone.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "number_text/batch_field.hpp"
#include "number_text/field_number.hpp"

using namespace number_text;

namespace {

// head, count zeros, tail: built by appending, which keeps GCC 12's
// -Wrestrict false alarm on literal + string away.
std::string withZeros(std::string head, std::size_t count, std::string_view tail) {
    head.append(count, '0');
    head += tail;
    return head;
}

struct OutOfRange {
    std::string text;
    double expected;  // inf, or a zero with its sign
};

constexpr double inf = std::numeric_limits<double>::infinity();

void expectConverted(const std::optional<double>& actual, double expected,
                     const std::string& text) {
    ASSERT_TRUE(actual.has_value()) << text;
    EXPECT_EQ(*actual, expected) << text;
    EXPECT_EQ(std::signbit(*actual), std::signbit(expected)) << text;
}

// Found by number_conversion_fuzz: a long fraction without an exponent read
// as an infinity, a long mantissa with a negative exponent as zero.
TEST(FieldNumberOutOfRange, SizeOfTheWholeNumberDecides) {
    const OutOfRange cases[] = {
        {withZeros("0.", 400, "1"), 0.0},
        {withZeros("-0.", 400, "1"), -0.0},
        {withZeros("1", 400, "e-10"), inf},
        {withZeros("-1", 400, "e-10"), -inf},
        {withZeros("0.", 300, "1e-30"), 0.0},
        {"0.0001e400", inf},
        {"123456e-330", 0.0},
        {"1e400", inf},
        {"1e-400", 0.0},
        {" 1e999 ", inf},
        {"1e-99999999999999999999", 0.0},
        {"1e99999999999999999999", inf},
    };
    for (const auto& [text, expected] : cases) {
        expectConverted(parseFieldNumber(text), expected, text);
    }
}

TEST(BatchFieldOutOfRange, SizeOfTheWholeNumberDecides) {
    const OutOfRange cases[] = {
        {withZeros("0.", 60, "1"), 0.0},
        {withZeros("-0.", 60, "1"), -0.0},
        {withZeros("1", 60, "e-10"), inf},
        {"0.0001e50", inf},
        {"123456e-52", 0.0},
        {"1e-99999999999999999999", 0.0},
        {"1e99999999999999999999,5", inf},
    };
    for (const auto& [text, expected] : cases) {
        const auto value = readBatchField(text);
        expectConverted(value ? std::optional<double>(*value) : std::nullopt, expected, text);
    }
}

}  // namespace
