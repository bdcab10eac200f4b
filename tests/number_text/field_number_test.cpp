/*
 * Holds fieldNumberText and parseFieldNumber to each other: a double written as text must read
 * back as the same double, and text that is not a number from end to end, spaces around it aside,
 * gives an empty optional. One parameterised test runs through a table of accepted spellings,
 * refused ones, and inputs with very long digits or exponents. Further tests keep the decimal
 * point under a locale that uses a comma, and nan as nan.
 */
#include "number_text/field_number.hpp"
#include "tests/support/comma_decimal_locale.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

using namespace number_text;

namespace {

TEST(FieldNumber, ShownTextReadsBackToTheSameBits) {
    const double values[] = {0.03162277660168379,
                             -0.25,
                             52.0,
                             1e-8,
                             64.008418563,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max(),
                             -0.0,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    for (double value : values) {
        const auto back = parseFieldNumber(fieldNumberText(value));
        ASSERT_TRUE(back.has_value()) << fieldNumberText(value);
        // Compared as bits because == would call nan unequal to itself and -0.0 equal to 0.0.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*back), std::bit_cast<std::uint64_t>(value))
            << fieldNumberText(value);
    }
    EXPECT_EQ(fieldNumberText(0.5), "0.5");
    EXPECT_EQ(fieldNumberText(52.0), "52");
    EXPECT_EQ(fieldNumberText(std::nan("")), "nan");
    // 0 / 0 and inf - inf leave the sign bit set on x86; no text shows it.
    EXPECT_EQ(fieldNumberText(-std::numeric_limits<double>::quiet_NaN()), "nan");
    EXPECT_TRUE(std::isnan(*parseFieldNumber(fieldNumberText(-std::nan("")))));
}

struct ParseCase {
    std::string text;
    // Empty where the text must be refused.
    std::optional<double> expected;
};

// Test names and failures show the text, shortened.
void PrintTo(const ParseCase& value, std::ostream* out) {
    *out << '"' << value.text.substr(0, 60) << (value.text.size() > 60 ? "...\"" : "\"");
}

// Appends rather than "literal" + std::string, which GCC 12 misreads as an
// overlapping copy (-Wrestrict).
std::string joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) {
        text.append(part);
    }
    return text;
}

class FieldNumberParse : public testing::TestWithParam<ParseCase> {};

TEST_P(FieldNumberParse, ReadsOnlyWholeNumbers) {
    const auto& [text, expected] = GetParam();
    const auto got = parseFieldNumber(text);
    // Stops here when only one side holds a value, since reading *got below needs one.
    ASSERT_EQ(got.has_value(), expected.has_value());
    if (expected) {
        // A nan row would fail here even when read correctly, so nan has tests of its own.
        EXPECT_EQ(*got, *expected);
    }
}

// Too large a magnitude reads as infinity and too small a one as 0; neither is refused. In the
// long rows digits and exponent cancel: "0." with 100,000 zeros and then 25 is 25 x 10^-100002,
// and times 10^100001 that is 2.5. An exponent of forty nines fits no 64-bit integer, yet the same
// text ending in x must still be refused, so the characters after the overflow count too.
INSTANTIATE_TEST_SUITE_P(
    Table, FieldNumberParse,
    testing::Values(
        ParseCase{"1", 1.0}, ParseCase{" -0.3 ", -0.3}, ParseCase{"+2.5", 2.5},
        ParseCase{".5", 0.5}, ParseCase{"5.", 5.0}, ParseCase{"1e-8", 1e-8},
        ParseCase{"1E3", 1000.0}, ParseCase{"INF", std::numeric_limits<double>::infinity()},
        ParseCase{"-Infinity", -std::numeric_limits<double>::infinity()},
        ParseCase{"1e999", std::numeric_limits<double>::infinity()},
        ParseCase{"-1e999", -std::numeric_limits<double>::infinity()}, ParseCase{"1e-999", 0.0},
        ParseCase{"", std::nullopt}, ParseCase{"-", std::nullopt}, ParseCase{".", std::nullopt},
        ParseCase{"+-1", std::nullopt}, ParseCase{"1,5", std::nullopt},
        ParseCase{"0x1p3", std::nullopt}, ParseCase{"1e", std::nullopt},
        ParseCase{"nan(1)", std::nullopt}, ParseCase{"1 2", std::nullopt},
        ParseCase{"abc", std::nullopt},
        // 1 + 2^-53 in full, halfway between 1 and the next double:
        // the tie goes to the even 1, a nonzero digit far out
        // rounds up.
        ParseCase{"1.00000000000000011102230246251565404236316680908203125", 1.0},
        ParseCase{joined({"1.00000000000000011102230246251565404236316680908203125",
                          std::string(2000, '0'), "1"}),
                  1.0000000000000002220446049250313},
        ParseCase{joined({"1", std::string(100'000, '0'), "e-100000"}), 1.0},
        ParseCase{joined({"0.", std::string(100'000, '0'), "25e100001"}), 2.5},
        ParseCase{joined({"1e", std::string(40, '9')}), std::numeric_limits<double>::infinity()},
        ParseCase{joined({"1e", std::string(40, '9'), "x"}), std::nullopt}));

TEST(FieldNumber, IgnoresACommaDecimalLocale) {
    const CommaDecimalLocale german;
    // Without the locale in force the checks below would pass with no comma in play and show
    // nothing.
    ASSERT_TRUE(german.active()) << CommaDecimalLocale::name
                                 << " is missing; scripts/install-deps.sh generates it";
    EXPECT_EQ(fieldNumberText(1.4), "1.4");
    // An empty optional never equals a number, so a refusal fails here too.
    EXPECT_EQ(parseFieldNumber("1.4"), 1.4);
    EXPECT_FALSE(parseFieldNumber("1,4").has_value());
}

TEST(FieldNumber, NanReadsBackAsNan) {
    EXPECT_TRUE(std::isnan(*parseFieldNumber("nan")));
    // A sign in the text stays on the nan when read, while fieldNumberText drops it when writing.
    EXPECT_TRUE(std::signbit(*parseFieldNumber("-nan")));
}

}  // namespace
