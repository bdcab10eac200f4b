/*
 * Pins the discount tabulation and its text report to known figures: the integral down to its
 * bits, and the report by its size, line count and chosen lines. Data runs from a parameter record
 * through tabulateDiscountCurve to a curve, and from there through discountCurveReport to text.
 * The command built on top is checked against that same path. A recording sink captures the
 * progress calls, whose order matters as much as their values.
 */
#include "discount_sum/engine/discount_curve.hpp"
#include "discount_sum/commands/run_tabulation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/bits.hpp"
#include "tests/support/comma_decimal_locale.hpp"
#include "tests/support/recording_sink.hpp"

using namespace analytics;
using namespace discount_sum;

namespace {

std::string reportOf(ShortRateParams params) {
    return discountCurveReport(tabulateDiscountCurve(params));
}

// The key begins with a newline and ends with a tab, so "1.000000" can't match inside "11.000000".
// The report's first line has no newline before it and is therefore not found. The returned line
// includes its closing newline; a missing maturity gives an empty string.
std::string lineFor(const std::string& report, const std::string& maturity) {
    const std::string key = "\n" + maturity + "\t";
    const auto at = report.find(key);
    if (at == std::string::npos) {
        return {};
    }
    const auto end = report.find('\n', at + 1);
    return report.substr(at + 1, end - at);
}

TEST(DiscountCurve, InitialRecordReport) {
    const DiscountCurve curve = tabulateDiscountCurve(initialDiscountSumParams());
    const std::string report = discountCurveReport(curve);
    // 16.553897 to eight digits; the bits from an independent evaluation of
    // the closed form at each maturity, summed in order and times 0.01.
    EXPECT_NEAR(curve.integral, 16.553897, 5e-7);
    // The near check tells how far off a wrong result is; this one fails on a change in the last
    // bit, such as one from a different order of summation.
    EXPECT_EQ(bitsOf(curve.integral), bitsOf(0x1.08dcc34c7ee5cp+4)) << curve.integral;
    // 999 lines below maturity 10 have 18 characters, 9000 below 100 have 19, and 40001 up to 500
    // have 20: 17982 + 171000 + 800020 = 989002.
    EXPECT_EQ(report.size(), 989002u);
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 50000);
    // rfind with position 0 tests the start of the text without searching the rest.
    EXPECT_EQ(report.rfind("0.010000\t0.999251\n0.020000\t0.998504\n0.030000\t0.997759\n", 0), 0u);
    EXPECT_EQ(lineFor(report, "1.000000"), "1.000000\t0.932956\n");
    EXPECT_EQ(lineFor(report, "10.000000"), "10.000000\t0.542944\n");
    EXPECT_EQ(lineFor(report, "100.000000"), "100.000000\t0.002565\n");
    EXPECT_TRUE(report.ends_with("\n500.000000\t0.000000\n"));
    EXPECT_EQ(report.find('\r'), std::string::npos);
}

TEST(DiscountCurve, ZerosPreset) {
    const DiscountCurve curve = tabulateDiscountCurve(withZerosPreset(initialDiscountSumParams()));
    const std::string report = discountCurveReport(curve);
    EXPECT_NEAR(curve.integral, 13.328336, 5e-7);
    // Same summation as for the initial record, on the preset's parameters, again fixed to the
    // bit.
    EXPECT_EQ(bitsOf(curve.integral), bitsOf(0x1.aa81b9f219667p+3)) << curve.integral;
    EXPECT_EQ(report.rfind("0.010000\t0.999250\n", 0), 0u);
    EXPECT_EQ(lineFor(report, "1.000000"), "1.000000\t0.927743\n");
    EXPECT_EQ(lineFor(report, "10.000000"), "10.000000\t0.472367\n");
}

TEST(DiscountCurve, ProgressSetsEveryStepAndNeverResets) {
    RecordingSink sink;
    (void)tabulateDiscountCurve(initialDiscountSumParams(), &sink);
    const std::vector<int> outer = sink.positions(RecordingSink::Kind::outer);
    ASSERT_EQ(outer.size(), 50000u);
    for (int i = 1; i <= 50000; ++i) {
        // Integer division gives the percentage: steps 1 to 499 report 0, step 500 reports 1 and
        // step 50000 reports 100.
        ASSERT_EQ(outer[static_cast<std::size_t>(i - 1)], i / 500) << i;
    }
    // The tabulation leaves the inner bar and the showing of the record alone; the latter belongs
    // to the command tested next.
    EXPECT_EQ(sink.count(RecordingSink::Kind::inner), 0);
    EXPECT_EQ(sink.count(RecordingSink::Kind::showRecord), 0);
}

TEST(DiscountSumCommand, OkStoresReportAndIntegralShowsTheRecordThenResetsTheBar) {
    RecordingSink sink;
    double integral = 0.0;
    // Old text in the report proves that the command replaces it and doesn't append.
    std::string report = "old";
    discount_sum_commands::runTabulation(initialDiscountSumParams(), integral, report, sink);
    const DiscountCurve curve = tabulateDiscountCurve(initialDiscountSumParams());
    EXPECT_EQ(integral, curve.integral);
    EXPECT_EQ(report, discountCurveReport(curve));
    ASSERT_GE(sink.calls.size(), 2u);
    // The record must be shown before the bar returns to 0, so the last two calls are checked in
    // that order.
    EXPECT_EQ(sink.calls[sink.calls.size() - 2],
              (RecordingSink::Call{RecordingSink::Kind::showRecord, 0}));
    EXPECT_EQ(sink.calls.back(), (RecordingSink::Call{RecordingSink::Kind::outer, 0}));
}

TEST(DiscountCurve, ZeroMeanReversionWritesEveryLineAsNotANumber) {
    ShortRateParams params = initialDiscountSumParams();
    params.beta = 0.0;
    const DiscountCurve curve = tabulateDiscountCurve(params);
    const std::string report = discountCurveReport(curve);
    // One factor that is not a number makes the whole sum so, yet the report keeps its full line
    // count.
    EXPECT_TRUE(std::isnan(curve.integral));
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 50000);
    // The sign printed for not-a-number varies between platforms, so both spellings pass.
    EXPECT_TRUE(report.starts_with("0.010000\t-nan\n") || report.starts_with("0.010000\tnan\n"));
}

TEST(DiscountCurve, SameBytesUnderACommaDecimalLocale) {
    // Has to be computed before the locale object below exists, or both reports would be written
    // under the same locale.
    const std::string inC = reportOf(initialDiscountSumParams());
    const CommaDecimalLocale german;
    ASSERT_TRUE(german.active()) << CommaDecimalLocale::name
                                 << " is missing; scripts/install-deps.sh generates it";
    const std::string inGerman = reportOf(initialDiscountSumParams());
    EXPECT_EQ(inC, inGerman);
}

}  // namespace
