/*
 * Holds reportNumber to the bytes of printf's "%f", with six decimals and the sign kept on zero
 * and nan. sampleValues supplies ties, tiny and huge values and infinities, printfFixed gives the
 * expected text through the C library, and a few literals guard against both being wrong together.
 * printfFixed follows the process locale, so the comparison over the samples sets the C locale
 * first.
 */
#include "number_text/report_number.hpp"
#include "tests/support/comma_decimal_locale.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

using namespace number_text;

namespace {

const std::vector<double>& sampleValues() {
    // 0.0078125 is 2^-7, held exactly, so six decimals meet a true tie: it rounds to the even
    // digit, 0.007812, and not to 0.007813.
    static const std::vector<double> values{64.051324846,
                                            0.5,
                                            -0.25,
                                            0.0,
                                            -0.0,
                                            1e-7,
                                            5e-7,
                                            1.5e-6,
                                            0.0078125,
                                            -0.0078125,
                                            0.0000025,
                                            2.5,
                                            1234567.8901234,
                                            1e20,
                                            1e300,
                                            -1e300,
                                            std::numeric_limits<double>::max(),
                                            std::numeric_limits<double>::denorm_min(),
                                            std::numeric_limits<double>::infinity(),
                                            -std::numeric_limits<double>::infinity()};
    return values;
}

// The C library's "%f" in the C locale is the independent reference.
std::string printfFixed(double value) {
    // The largest double has 309 digits before the point; with sign, point, six decimals and the
    // closing null that is 318 characters, so 400 cuts nothing off.
    std::vector<char> buffer(400);
    std::snprintf(buffer.data(), buffer.size(), "%f", value);
    return buffer.data();
}

TEST(ReportNumber, IsPrintfFixedByteForByte) {
    std::setlocale(LC_ALL, "C");
    for (double value : sampleValues()) {
        EXPECT_EQ(reportNumber(value), printfFixed(value)) << value;
    }
    EXPECT_EQ(reportNumber(64.051324846), "64.051325");
    EXPECT_EQ(reportNumber(-0.0), "-0.000000");
}

TEST(ReportNumber, SpellsNotANumberWithItsSign) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(reportNumber(nan), "nan");
    EXPECT_EQ(reportNumber(-nan), "-nan");
    // The sign of a computed nan depends on the platform, so the expected text is taken from
    // printf and not written out.
    EXPECT_EQ(reportNumber(0.0 / 0.0 * 0.0), printfFixed(0.0 / 0.0 * 0.0));
}

TEST(ReportNumber, IgnoresACommaDecimalLocale) {
    const CommaDecimalLocale german;
    ASSERT_TRUE(german.active()) << CommaDecimalLocale::name
                                 << " is missing; scripts/install-deps.sh generates it";
    // The C library now writes a comma; the report must not.
    EXPECT_EQ(printfFixed(0.5), "0,500000");
    EXPECT_EQ(reportNumber(0.5), "0.500000");
    EXPECT_EQ(reportNumber(64.051324846), "64.051325");
}

}  // namespace
