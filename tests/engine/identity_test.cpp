// The engine against the literal form of the valuation: P, d and m as bit
// patterns, the report bytes and every sink call, with one thread and with all.
#include <gtest/gtest.h>

#include <ostream>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/parallel_for.h>

#include "literal_pricer.hpp"
#include "number_text/report_number.hpp"
#include "pricer/bond/coupon_debt.hpp"
#include "pricer/commands/commands.hpp"
#include "tests/support/bits.hpp"
#include "tests/support/recording_sink.hpp"
#include "tests/support/thread_counts.hpp"

using namespace analytics;
using namespace number_text;
using namespace pricer_bond;
using namespace analytics;
using namespace pricer_commands;

namespace {

struct Case {
    const char* name;
    double PricerRecord::*field;
    double value;
    double T;
    double paymentsPerYear;
};

// Names the case in test listings.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

PricerRecord recordOf(const Case& c) {
    PricerRecord record = initialPricerRecord();
    record.T = c.T;
    record.paymentsPerYear = c.paymentsPerYear;
    if (c.field != nullptr) {
        record.*c.field = c.value;
    }
    return record;
}

struct Outcome {
    PricerRecord record;
    std::string report;
    RecordingSink sink;
};

void runEngine(Outcome& outcome) {
    outcome.report = "left from before\n";
    ASSERT_FALSE(runSingle(outcome.record, outcome.report, outcome.sink).has_value());
}

void expectSameBits(const PricerRecord& actual, const PricerRecord& expected) {
    EXPECT_EQ(bitsOf(actual.P), bitsOf(expected.P)) << actual.P << " vs " << expected.P;
    EXPECT_EQ(bitsOf(actual.d), bitsOf(expected.d)) << actual.d << " vs " << expected.d;
}

class SameBitsAsLiteralForm : public testing::TestWithParam<Case> {};

TEST_P(SameBitsAsLiteralForm, WithOneThreadAndWithAll) {
    Outcome literalRun{recordOf(GetParam()), {}, {}};
    const double literalM =
        literal::runSingle(literalRun.record, literalRun.report, literalRun.sink);

    withOneThreadAndWithAll([&] {
        Outcome engineRun{recordOf(GetParam()), {}, {}};
        runEngine(engineRun);
        expectSameBits(engineRun.record, literalRun.record);
        EXPECT_EQ(engineRun.report, literalRun.report);
        EXPECT_EQ(engineRun.sink.calls, literalRun.sink.calls);
        EXPECT_TRUE(engineRun.sink.allOnOwnThread);

        const CouponDebtValue value = valueCouponDebt(recordOf(GetParam())).value;
        EXPECT_EQ(bitsOf(value.P), bitsOf(literalRun.record.P));
        EXPECT_EQ(bitsOf(value.d), bitsOf(literalRun.record.d));
        EXPECT_EQ(bitsOf(value.m), bitsOf(literalM));
    });
}

// Out-of-domain records have short schedules: they cost the literal form as
// much per date as any other.
INSTANTIATE_TEST_SUITE_P(Records, SameBitsAsLiteralForm,
                         testing::Values(Case{"Defaults", nullptr, 0, 0.5, 52},
                                         Case{"OneYear", nullptr, 0, 1.0, 52},
                                         Case{"FractionalN", nullptr, 0, 0.3, 52},
                                         Case{"FractionalPaymentsPerYear", nullptr, 0, 1.3, 2.5},
                                         Case{"NBelowOne", nullptr, 0, 0.01, 52},
                                         Case{"NExactlyOne", nullptr, 0, 0.1, 10},
                                         Case{"BetaZero", &PricerRecord::beta, 0.0, 0.1, 52},
                                         Case{"NegativeX", &PricerRecord::X, -1.4, 0.1, 52},
                                         Case{"TZero", nullptr, 0, 0.0, 52},
                                         Case{"RhoBeyondTwo", &PricerRecord::rho, -10.0, 2.0, 4},
                                         Case{"RhoAboveTwo", &PricerRecord::rho, 3.0, 2.0, 4}),
                         [](const testing::TestParamInfo<Case>& test) {
                             return std::string(test.param.name);
                         });

// The priced-once form stands in for the literal one on long schedules, so it
// must first agree with it where both are cheap.
class PricedOnceFormMatchesLiteralForm : public testing::TestWithParam<Case> {};

TEST_P(PricedOnceFormMatchesLiteralForm, BitForBit) {
    PricerRecord literalRecord = recordOf(GetParam());
    SilentProgressSink silent;
    const double literalM = literal::valueCouponDebt(literalRecord, silent);
    PricerRecord pricedOnceRecord = recordOf(GetParam());
    const double pricedOnceM = literal::pricedOnceValueCouponDebt(pricedOnceRecord);
    expectSameBits(pricedOnceRecord, literalRecord);
    EXPECT_EQ(bitsOf(pricedOnceM), bitsOf(literalM));
}

INSTANTIATE_TEST_SUITE_P(Records, PricedOnceFormMatchesLiteralForm,
                         testing::Values(Case{"Defaults", nullptr, 0, 0.5, 52},
                                         Case{"FractionalN", nullptr, 0, 0.3, 52},
                                         Case{"NExactlyOne", nullptr, 0, 0.1, 10},
                                         Case{"RhoBeyondTwo", &PricerRecord::rho, -10.0, 2.0, 4}),
                         [](const testing::TestParamInfo<Case>& test) {
                             return std::string(test.param.name);
                         });

class LongScheduleSameBits : public testing::TestWithParam<Case> {};

TEST_P(LongScheduleSameBits, AsThePricedOnceForm) {
    PricerRecord expected = recordOf(GetParam());
    const double expectedM = literal::pricedOnceValueCouponDebt(expected);
    withOneThreadAndWithAll([&] {
        Outcome engineRun{recordOf(GetParam()), {}, {}};
        runEngine(engineRun);
        expectSameBits(engineRun.record, expected);
        std::string expectedReport;
        appendReportNumber(expectedReport, expectedM);
        EXPECT_EQ(engineRun.report, expectedReport + "\n");
    });
}

// 1039 dates filled the old fixed price table to its last entry; 5000 do not
// fit it at all. The 5000-date issuer is far from its threshold, so most of
// its passage probabilities are exactly zero and the engine's one-thread run
// stays short; its last dates still carry a default probability.
INSTANTIATE_TEST_SUITE_P(Records, LongScheduleSameBits,
                         testing::Values(Case{"Dates1039", nullptr, 0, 1.0, 1039},
                                         Case{"Dates5000", &PricerRecord::X, 20.0, 5.0, 1000}),
                         [](const testing::TestParamInfo<Case>& test) {
                             return std::string(test.param.name);
                         });

// A batch values lines on many threads at once, each valuation inside a
// parallel loop of its own: the same bits as one at a time, line by line.
TEST(ManyValuationsAtOnce, SameBitsAsThePricedOnceForm) {
    std::vector<PricerRecord> records;
    for (int line = 0; line < 12; ++line) {
        PricerRecord record = initialPricerRecord();
        record.T = 0.04 + 0.01 * line;
        record.X = 1.3 + 0.05 * (line % 4);
        record.rho = line % 2 == 0 ? -0.25 : 0.3;
        records.push_back(record);
    }
    std::vector<PricerRecord> expected = records;
    std::vector<double> expectedM(records.size());
    for (std::size_t line = 0; line < records.size(); ++line) {
        expectedM[line] = literal::pricedOnceValueCouponDebt(expected[line]);
    }
    std::vector<CouponDebtValue> values(records.size());
    tbb::parallel_for(std::size_t{0}, records.size(), [&](std::size_t line) {
        values[line] = valueCouponDebt(records[line]).value;
    });
    for (std::size_t line = 0; line < records.size(); ++line) {
        SCOPED_TRACE(testing::Message() << "line " << line);
        EXPECT_EQ(bitsOf(values[line].P), bitsOf(expected[line].P));
        EXPECT_EQ(bitsOf(values[line].d), bitsOf(expected[line].d));
        EXPECT_EQ(bitsOf(values[line].m), bitsOf(expectedM[line]));
    }
}

}  // namespace
