#include "discount_sum/engine/discount_curve.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <string>
#include <vector>

using namespace analytics;
using namespace discount_sum;

namespace {

class RecordingSink final : public ProgressSink {
  public:
    std::vector<int> outer;
    int innerCalls = 0;
    int showCalls = 0;
    void setOuterPosition(int position) override { outer.push_back(position); }
    void setInnerPosition(int) override { ++innerCalls; }
    void showRecord() override { ++showCalls; }
};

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
    RecordingSink sink;
    const DiscountSumResult result = tabulateDiscountCurve(initialDiscountSumParams(), sink);
    EXPECT_NEAR(result.integral, 16.553897, 5e-7);
    EXPECT_EQ(result.report.size(), 989002u);
    EXPECT_EQ(std::count(result.report.begin(), result.report.end(), '\n'), 50000);
    EXPECT_EQ(
        result.report.rfind("0.010000\t0.999251\n0.020000\t0.998504\n0.030000\t0.997759\n", 0), 0u);
    EXPECT_EQ(lineFor(result.report, "1.000000"), "1.000000\t0.932956\n");
    EXPECT_EQ(lineFor(result.report, "10.000000"), "10.000000\t0.542944\n");
    EXPECT_EQ(lineFor(result.report, "100.000000"), "100.000000\t0.002565\n");
    EXPECT_TRUE(result.report.ends_with("\n500.000000\t0.000000\n"));
    EXPECT_EQ(result.report.find('\r'), std::string::npos);
}

TEST(DiscountCurve, ZerosPreset) {
    RecordingSink sink;
    const DiscountSumResult result =
        tabulateDiscountCurve(withZerosPreset(initialDiscountSumParams()), sink);
    EXPECT_NEAR(result.integral, 13.328336, 5e-7);
    EXPECT_EQ(result.report.rfind("0.010000\t0.999250\n", 0), 0u);
    EXPECT_EQ(lineFor(result.report, "1.000000"), "1.000000\t0.927743\n");
    EXPECT_EQ(lineFor(result.report, "10.000000"), "10.000000\t0.472367\n");
}

TEST(DiscountCurve, ProgressSetsEveryStepAndNeverResets) {
    RecordingSink sink;
    tabulateDiscountCurve(initialDiscountSumParams(), sink);
    ASSERT_EQ(sink.outer.size(), 50000u);
    for (int i = 1; i <= 50000; ++i) {
        ASSERT_EQ(sink.outer[static_cast<std::size_t>(i - 1)], i / 500) << i;
    }
    EXPECT_EQ(sink.innerCalls, 0);
    EXPECT_EQ(sink.showCalls, 0);
}

TEST(DiscountCurve, ZeroMeanReversionWritesEveryLineAsNotANumber) {
    SilentProgressSink sink;
    ShortRateParams params = initialDiscountSumParams();
    params.beta = 0.0;
    const DiscountSumResult result = tabulateDiscountCurve(params, sink);
    EXPECT_TRUE(std::isnan(result.integral));
    EXPECT_EQ(std::count(result.report.begin(), result.report.end(), '\n'), 50000);
    EXPECT_TRUE(result.report.starts_with("0.010000\t-nan\n") ||
                result.report.starts_with("0.010000\tnan\n"));
}

TEST(DiscountCurve, SameBytesUnderACommaDecimalLocale) {
    SilentProgressSink sink;
    const std::string inC = tabulateDiscountCurve(initialDiscountSumParams(), sink).report;
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    const std::string inGerman = tabulateDiscountCurve(initialDiscountSumParams(), sink).report;
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(inC, inGerman);
}

}  // namespace
