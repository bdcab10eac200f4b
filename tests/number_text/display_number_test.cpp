/*
 * Checks the two texts made for display, a double cut to six significant digits and a count with
 * its thousands set apart by commas, as exact strings.
 */
#include "number_text/display_number.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

using number_text::displayNumberText;
using number_text::groupedWholeNumberText;

TEST(DisplayNumber, ShowsSixSignificantDigitsWhateverTheLocale) {
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    struct Case {
        double value;
        const char* text;
    };
    // -102605.9 has six digits before the point and stays in fixed form; 12345678.9 has eight and
    // takes an exponent.
    const Case cases[] = {
        {98.59907071084378, "98.5991"},
        {0.003633130180631383, "0.00363313"},
        {-102605.91479376884, "-102606"},
        {12345678.9, "1.23457e+07"},
        {100.0, "100"},
        {0.0, "0"},
        {-0.0, "-0"},
        {1e-300, "1e-300"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(displayNumberText(c.value), c.text) << c.text;
    }
    // The locale belongs to the whole process, so it is put back for later tests.
    std::setlocale(LC_ALL, "C");
}

TEST(DisplayNumber, GroupsTheThousandsOfACount) {
    EXPECT_EQ(groupedWholeNumberText(0), "0");
    EXPECT_EQ(groupedWholeNumberText(999), "999");
    EXPECT_EQ(groupedWholeNumberText(1240), "1,240");
    EXPECT_EQ(groupedWholeNumberText(10000), "10,000");
    EXPECT_EQ(groupedWholeNumberText(1234567), "1,234,567");
    EXPECT_EQ(groupedWholeNumberText(-1234), "-1,234");
    // The least long long has no positive counterpart: negating it would overflow.
    EXPECT_EQ(groupedWholeNumberText(std::numeric_limits<long long>::min()),
              "-9,223,372,036,854,775,808");
}
