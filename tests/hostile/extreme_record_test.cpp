// Records far outside the model's domain, in "Run Single" and "Run from
// File": nothing crashes, a schedule too long to price is refused with its
// message, and everything else gives what the valuation's arithmetic gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "hostile_files.hpp"
#include "pricer/batch/batch_file.hpp"
#include "pricer/bond/coupon_debt.hpp"
#include "pricer/checks/valuation_messages.hpp"
#include "pricer/commands/commands.hpp"
#include "tests/support/record_bits.hpp"
#include "tests/support/recording_sink.hpp"

using namespace analytics;
using namespace pricer_bond;
using namespace analytics;
using namespace pricer_commands;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

enum class Outcome {
    // N = paymentsPerYear x T is below 1 or not a number: no payment date,
    // V = 0 in every pass, f_1 = 0, f_2 = -100, x_3 = 0, f_3 = 0, and pass 4
    // divides 0 by 0. P is nan, d = 0, m = 0.
    noPaymentDate,
    // More than 100,000 payment dates: refused before any pricing.
    refused,
    // A not-a-number price reaches V, the residuals, P, d and m.
    notANumber,
};

struct ExtremeRecord {
    std::string name;
    std::vector<std::pair<double PricerRecord::*, double>> changes;
    Outcome outcome;
    std::string refusedDates = {};  // as the refusal names them
};

const std::vector<std::pair<double PricerRecord::*, double>> everyFieldNan = {
    {&PricerRecord::rho, nan},   {&PricerRecord::sigma, nan},
    {&PricerRecord::eta, nan},   {&PricerRecord::beta, nan},
    {&PricerRecord::alpha, nan}, {&PricerRecord::r, nan},
    {&PricerRecord::T, nan},     {&PricerRecord::X, nan},
    {&PricerRecord::omega, nan}, {&PricerRecord::paymentsPerYear, nan},
    {&PricerRecord::C, nan}};

std::vector<ExtremeRecord> extremeRecords() {
    return {
        {"payments_per_year_zero", {{&PricerRecord::paymentsPerYear, 0.0}}, Outcome::noPaymentDate},
        {"payments_per_year_negative",
         {{&PricerRecord::paymentsPerYear, -52.0}},
         Outcome::noPaymentDate},
        {"payments_per_year_nan", {{&PricerRecord::paymentsPerYear, nan}}, Outcome::noPaymentDate},
        // 1e9 x 0.5 = 500,000,000 dates.
        {"payments_per_year_1e9",
         {{&PricerRecord::paymentsPerYear, 1e9}},
         Outcome::refused,
         "500000000"},
        // 52 x 1e308 overflows to an infinite schedule.
        {"maturity_1e308", {{&PricerRecord::T, 1e308}}, Outcome::refused, "inf"},
        {"maturity_nan", {{&PricerRecord::T, nan}}, Outcome::noPaymentDate},
        {"maturity_negative", {{&PricerRecord::T, -0.5}}, Outcome::noPaymentDate},
        // S, M and D divide by zero: every price is nan.
        {"beta_zero", {{&PricerRecord::beta, 0.0}}, Outcome::notANumber},
        // N is nan, so no date is priced at all.
        {"every_field_nan", everyFieldNan, Outcome::noPaymentDate},
    };
}

using Kind = RecordingSink::Kind;

// Every input field, to the bit (nan included); P and d only when asked.
void expectSameInputs(const PricerRecord& actual, const PricerRecord& expected, bool results) {
    std::vector<double PricerRecord::*> fields = {
        &PricerRecord::rho,   &PricerRecord::sigma,
        &PricerRecord::eta,   &PricerRecord::beta,
        &PricerRecord::alpha, &PricerRecord::r,
        &PricerRecord::T,     &PricerRecord::X,
        &PricerRecord::omega, &PricerRecord::paymentsPerYear,
        &PricerRecord::C};
    if (results) {
        fields.push_back(&PricerRecord::P);
        fields.push_back(&PricerRecord::d);
    }
    for (const auto field : fields) {
        EXPECT_TRUE(sameBits(actual.*field, expected.*field))
            << actual.*field << " != " << expected.*field;
    }
}

PricerRecord recordOf(const ExtremeRecord& extreme) {
    PricerRecord record = initialPricerRecord();
    for (const auto& [field, value] : extreme.changes) {
        record.*field = value;
    }
    return record;
}

// Test names and failures show the case by its name.
void PrintTo(const ExtremeRecord& value, std::ostream* out) {
    *out << value.name;
}

class ExtremeRecordInEngine : public testing::TestWithParam<ExtremeRecord> {};

TEST_P(ExtremeRecordInEngine, RunSingle) {
    const ExtremeRecord& extreme = GetParam();
    PricerRecord record = recordOf(extreme);
    const PricerRecord before = record;
    std::string report = "left from the last command\n";
    RecordingSink sink;
    const auto refusal = runSingle(record, report, sink);

    switch (extreme.outcome) {
        case Outcome::refused:
            ASSERT_TRUE(refusal.has_value());
            EXPECT_NE(pricer_checks::scheduleRefusalMessage(*refusal).find(extreme.refusedDates),
                      std::string::npos)
                << pricer_checks::scheduleRefusalMessage(*refusal);
            EXPECT_NE(pricer_checks::scheduleRefusalMessage(*refusal).find("100000"),
                      std::string::npos)
                << pricer_checks::scheduleRefusalMessage(*refusal);
            EXPECT_EQ(report, "left from the last command\n");
            EXPECT_TRUE(sink.calls.empty());
            expectSameInputs(record, before, true);
            return;
        case Outcome::noPaymentDate:
            EXPECT_FALSE(refusal.has_value());
            EXPECT_TRUE(std::isnan(record.P));
            EXPECT_TRUE(sameBits(record.d, 0.0)) << record.d;
            EXPECT_EQ(report, "0.000000\n");
            // The inner indicator never moves; the outer one still counts the
            // four passes.
            EXPECT_EQ(sink.calls, (std::vector<RecordingSink::Call>{{Kind::outer, 25},
                                                                    {Kind::outer, 50},
                                                                    {Kind::outer, 75},
                                                                    {Kind::outer, 100},
                                                                    {Kind::showRecord, 0},
                                                                    {Kind::inner, 0},
                                                                    {Kind::outer, 0}}));
            break;
        case Outcome::notANumber:
            EXPECT_FALSE(refusal.has_value());
            EXPECT_TRUE(std::isnan(record.P));
            EXPECT_TRUE(std::isnan(record.d));
            EXPECT_EQ(withUnsignedNan(report), "nan\n");
            ASSERT_GE(sink.calls.size(), 3u);
            EXPECT_EQ(std::vector<RecordingSink::Call>(sink.calls.end() - 3, sink.calls.end()),
                      (std::vector<RecordingSink::Call>{
                          {Kind::showRecord, 0}, {Kind::inner, 0}, {Kind::outer, 0}}));
            break;
    }
    expectSameInputs(record, before, false);
}

// A line that sets nothing values the record as it stands; P and m, the last
// two columns, follow the same arithmetic, and a refused line is listed.
TEST_P(ExtremeRecordInEngine, RunFromFileLineThatSetsNothing) {
    const ExtremeRecord& extreme = GetParam();
    TestFolder folder{"hostile"};
    const auto path = folder.write("data.txt", "\n");
    PricerRecord record = recordOf(extreme);
    const PricerRecord before = record;
    std::string report;
    RecordingSink sink;
    const BatchOutcome outcome = runFromFile(record, report, sink, path);

    ASSERT_FALSE(outcome.fileError.has_value());
    const std::string tail =
        extreme.outcome == Outcome::noPaymentDate ? "\tnan\t0.000000\n" : "\tnan\tnan\n";
    const std::string shown = withUnsignedNan(report);
    ASSERT_GE(shown.size(), tail.size());
    EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail) << report;
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1);
    EXPECT_EQ(outcome.refusedLines.size(), extreme.outcome == Outcome::refused ? 1u : 0u);
    EXPECT_TRUE(std::isnan(record.P));
    expectSameInputs(record, before, false);
}

INSTANTIATE_TEST_SUITE_P(Records, ExtremeRecordInEngine, testing::ValuesIn(extremeRecords()),
                         [](const testing::TestParamInfo<ExtremeRecord>& testInfo) {
                             return testInfo.param.name;
                         });

// A refused line does not end the batch: the next line is valued.
TEST(ExtremeRecordInBatch, RefusedLineIsReportedAndTheBatchGoesOn) {
    TestFolder folder{"hostile"};
    const auto path = folder.write("data.txt", "0.5,5,1.4,-0.25\n-1,5,1.4,-0.25\n");
    PricerRecord record = initialPricerRecord();
    record.paymentsPerYear = 1e9;
    std::string report;
    RecordingSink sink;
    const BatchOutcome outcome = runFromFile(record, report, sink, path);

    ASSERT_FALSE(outcome.fileError.has_value());
    EXPECT_EQ(withUnsignedNan(report),
              "-0.250000\t0.500000\t5.000000\tnan\tnan\n"
              "-0.250000\t-1.000000\t5.000000\tnan\t0.000000\n");
    ASSERT_EQ(outcome.refusedLines.size(), 1u);
    EXPECT_EQ(outcome.refusedLines[0].lineNumber, 1);
    EXPECT_EQ(outcome.refusedLines[0].refusal.paymentDates, 500000000.0);
    EXPECT_EQ(record.T, -1.0);
    EXPECT_EQ(record.d, 0.0);
}

}  // namespace
