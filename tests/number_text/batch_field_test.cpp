/*
 * Runs one table of field texts through readBatchField and compares each result with a float
 * literal or with no value. The same table runs twice, once in the locale the test program starts
 * with and once under a comma-decimal locale, so a conversion that follows the locale would fail
 * the second run. Separate tests hold what the table leaves out: the sign of a zero, the distance
 * between a float and the decimal it came from, and a comma inside a field.
 */
#include "number_text/batch_field.hpp"
#include "tests/support/comma_decimal_locale.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace number_text;

namespace {

constexpr float infinity = std::numeric_limits<float>::infinity();

// 5 x 2^-150, halfway between the subnormals 2 x 2^-149 and 3 x 2^-149, in
// all its 105 significant digits (without its exponent, e-45).
constexpr const char* smallHalfway =
    "3.503246160812042677309323958224790328200654854691289429392670709724477706714651503716595470"
    "905303955078125";

struct FieldCase {
    std::string text;
    std::optional<float> expected;  // nothing: the field holds no number
};

// Expected values are float literals: the nearest single-precision value of
// what the field says, or what the C library's "%f" gives beyond the range.
const std::vector<FieldCase> fieldCases = {
    {"1.4", 1.4f},
    {"0.5", 0.5f},
    {"-0.25", -0.25f},
    {"5", 5.0f},
    {"+5", 5.0f},
    {".5", 0.5f},
    {"5.", 5.0f},
    {"-.5", -0.5f},
    {"2.5e-3", 2.5e-3f},
    {"1E2", 100.0f},
    {"+1.5e+1", 15.0f},
    {" \t\v\f\r\n7", 7.0f},
    {"1.5.5", 1.5f},
    {"-0.25\r", -0.25f},
    {"1e", 1.0f},
    {"1e+", 1.0f},
    {"1e5x", 1e5f},
    {std::string("6\0abc", 5), 6.0f},
    {"0x1p3", 0.0f},
    {"0X10", 0.0f},
    {"1e999", infinity},
    {"-1e999", -infinity},
    {"3.4028236e38", infinity},
    {"1" + std::string(40, '0'), infinity},
    {"1e-999", 0.0f},
    {"0." + std::string(60, '0') + "1e5", 0.0f},
    {"1" + std::string(50, '0') + "e-60", 1e-10f},
    {"7e-46", 0.0f},
    {"1e-45", std::numeric_limits<float>::denorm_min()},
    {"1e-40", 1e-40f},
    {"1." + std::string(1'000'000, '3'), 4.0f / 3.0f},
    // Exactly halfway between two floats the tie goes to the even one; any
    // nonzero digit after the halfway point, however far out, rounds up.
    // 1 + 2^-24 and 5 x 2^-150 written out in full:
    {"1.000000059604644775390625", 1.0f},
    {"1.000000059604644775390625" + std::string(200, '0') + "1", 1.00000011920928955078125f},
    {std::string(smallHalfway) + "e-45", 2 * std::numeric_limits<float>::denorm_min()},
    {std::string(smallHalfway) + std::string(1'000'000, '0') + "1e-45",
     3 * std::numeric_limits<float>::denorm_min()},
    // The exponent is counted against every digit, however many.
    {"0." + std::string(1'000'000, '0') + "1e1000001", 1.0f},
    {"1" + std::string(1'000'000, '0') + "e-1000000", 1.0f},
    {"1e" + std::string(40, '9'), infinity},
    {"1e-" + std::string(40, '9'), 0.0f},
    {"0." + std::string(1'000'000, '0') + "1e" + std::string(40, '9'), infinity},
    {"0." + std::string(1'000'000, '0') + "1", 0.0f},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"x", std::nullopt},
    {"x5", std::nullopt},
    {"-", std::nullopt},
    {"+", std::nullopt},
    {".", std::nullopt},
    {"-.", std::nullopt},
    {".e5", std::nullopt},
    {"+-1", std::nullopt},
    {"--1", std::nullopt},
    {"inf", std::nullopt},
    {"-inf", std::nullopt},
    {"INFINITY", std::nullopt},
    {"nan", std::nullopt},
    {"NaN(1)", std::nullopt},
    {std::string("\0"
                 "1",
                 2),
     std::nullopt},
    {"\xEF\xBB\xBF"
     "1",
     std::nullopt},
};

// Makes a field readable in a failure trace: bytes outside printable ASCII become \x and two hex
// digits, so "6", NUL, "a" shows as 6\x00a.
std::string shown(const std::string& text) {
    std::string result;
    // Unsigned, because where plain char is signed a byte such as 0xEF would be negative and c >>
    // 4 would index before the digit string.
    for (const unsigned char c : text) {
        if (c < 0x20 || c >= 0x7f) {
            result += "\\x";
            // High four bits first, then the low four: 0xEF gives 14 and 15, so "ef".
            result += "0123456789abcdef"[c >> 4];
            result += "0123456789abcdef"[c & 15];
        } else {
            result += static_cast<char>(c);
        }
    }
    return result;
}

void expectConversions() {
    for (const auto& [text, expected] : fieldCases) {
        SCOPED_TRACE("field \"" + shown(text) + "\"");
        const auto value = readBatchField(text);
        // Must stop here on a mismatch, since the lines below dereference value. ASSERT_EQ returns
        // from this function, so the cases after the failing one are not run.
        ASSERT_EQ(value.has_value(), expected.has_value());
        if (expected) {
            EXPECT_EQ(*value, *expected);
            // 0.0f == -0.0f holds, so the comparison above cannot see a lost or invented minus
            // sign on a zero.
            EXPECT_EQ(std::signbit(*value), std::signbit(*expected));
        }
    }
}

TEST(BatchField, ConvertsAsScanfFloatInTheCLocale) {
    expectConversions();
}

TEST(BatchField, NegativeZeroKeepsItsSign) {
    const auto value = readBatchField("-0");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, 0.0f);
    EXPECT_TRUE(std::signbit(*value));
    // A negative number too small for a float also ends as -0, not +0.
    EXPECT_TRUE(std::signbit(*readBatchField("-1e-999")));
}

TEST(BatchField, ValuesAreSinglePrecision) {
    // The float nearest 1.4 lies about 2.4e-8 below it, far outside the tolerance, so a value kept
    // in double precision would fail.
    EXPECT_NEAR(static_cast<double>(*readBatchField("1.4")), 1.39999997615814, 1e-14);
    EXPECT_NEAR(static_cast<double>(*readBatchField("0.1")), 0.100000001490116, 1e-15);
    EXPECT_NEAR(static_cast<double>(*readBatchField("0.3")), 0.300000011920929, 1e-15);
}

TEST(BatchField, CommaDecimalLocaleChangesNothing) {
    const CommaDecimalLocale german;
    // Without the locale in force the conversions below would pass while proving nothing about
    // commas.
    ASSERT_TRUE(german.active()) << CommaDecimalLocale::name
                                 << " is missing; scripts/install-deps.sh generates it";
    expectConversions();
    // The comma ends the number as any other stray character does, leaving 1; a reader that took
    // the locale's decimal sign would give 1.4.
    EXPECT_EQ(*readBatchField("1,4"), 1.0f);
}

}  // namespace
