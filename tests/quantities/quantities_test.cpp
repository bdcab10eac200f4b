// The quantities of a record at its maturity against their literal forms, bit
// for bit with one thread and with all, and against published values.
#include "pricer/quantities/quantities.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <stop_token>

#include "literal_quantities.hpp"
#include "pricer/quantities/market_quotes.hpp"
#include "tests/support/bits.hpp"
#include "tests/support/thread_counts.hpp"

using namespace pricer_quantities;

namespace {

// The values a case sets over the initial record. zeroSpread is not part of the record and goes to
// bondPrice as its own argument. steps comes last with a default, so that only the cases about the
// step count need to name it.
struct Case {
    const char* name;
    double T;
    double paymentsPerYear;
    double X;
    double omega;
    double zeroSpread;
    int steps = 200;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name on failure;
// without it the struct would be shown as raw bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// Fields the case does not name, such as rho, sigma and r, keep their initial values, so changing
// initialRecord changes what the cases cover.
Record recordOf(const Case& c) {
    Record record = initialRecord();
    record.T = c.T;
    record.paymentsPerYear = c.paymentsPerYear;
    record.X = c.X;
    record.omega = c.omega;
    record.seriesSteps = c.steps;
    return record;
}

class QuantitiesMatchTheLiteralForm : public testing::TestWithParam<Case> {};

TEST_P(QuantitiesMatchTheLiteralForm, BitForBitWithOneThreadAndWithAll) {
    const Case c = GetParam();
    const Record record = recordOf(c);
    // The literal values are worked out once, outside the lambda, so both thread settings are held
    // to the same bits. A parallel sum whose grouping depended on the number of threads could
    // round differently and fail.
    const double spread = literal::spreadBasisPoints(record);
    const double probability = literal::recordDefaultProbability(record);
    const double risky = literal::recordRiskyZeroPrice(record);
    const double bond = literal::bondPrice(record, c.zeroSpread);
    withOneThreadAndWithAll([&] {
        EXPECT_TRUE(sameBits(spreadBasisPoints(record), spread)) << spreadBasisPoints(record);
        EXPECT_TRUE(sameBits(defaultProbability(record), probability));
        EXPECT_TRUE(sameBits(riskyZeroPrice(record), risky));
        EXPECT_TRUE(sameBits(bondPrice(record, c.zeroSpread), bond))
            << bondPrice(record, c.zeroSpread) << " vs " << bond;
    });
}

// T times paymentsPerYear tells where maturity falls: 0.5 x 52 = 26 lands on a payment date, 0.3 x
// 52 = 15.6 falls between two, and 0.1 x 10 = 1 leaves a single date. The step counts 7 and 613
// are odd, unlike the default of 200.
INSTANTIATE_TEST_SUITE_P(Records, QuantitiesMatchTheLiteralForm,
                         testing::Values(Case{"InitialRecord", 0.5, 52, 1.4, 0.3, 0.0},
                                         Case{"OffTheGridNoPrincipal", 0.3, 52, 1.4, 0.3, 0.0},
                                         Case{"OneDate", 0.1, 10, 1.4, 0.3, 0.0},
                                         Case{"NothingLost", 1, 4, 1.4, 0.0, 0.0},
                                         Case{"FarFromDefault", 2, 2, 3.0, 0.5, 0.0},
                                         Case{"ZeroSpreadWidens", 1, 4, 1.4, 0.3, 0.01},
                                         Case{"ZeroSpreadNarrows", 0.5, 52, 1.2, 0.6, -0.0001},
                                         Case{"FewSteps", 1, 4, 1.4, 0.3, 0.0, 7},
                                         Case{"ManySteps", 1, 2, 1.2, 0.6, 0.001, 613}),
                         [](const testing::TestParamInfo<Case>& param) {
                             // GoogleTest takes only letters, digits and underscores here and
                             // needs the names to differ, so a new case must be named accordingly.
                             return std::string(param.param.name);
                         });

// Published: D = 0.96474884159, Q = 0.010540960133, P = 0.96169802786 at the
// initial record; P = d = 1.4260150683, the coupons alone, at T = 0.3.
TEST(Quantities, GivePublishedValues) {
    const Record record = initialRecord();
    EXPECT_NEAR(defaultProbability(record), 0.010540960133, 1e-12);
    EXPECT_NEAR(riskyZeroPrice(record), 0.96169802786, 1e-11);
    // The spread is -1e4 ln(P/D)/T, about 63.3 basis points here. An error of 5e-12 in a published
    // price grows by 1e4/0.5 = 20000 to about 1e-7, so the tolerance is wider than for the prices
    // themselves.
    EXPECT_NEAR(spreadBasisPoints(record), -1e4 * std::log(0.96169802786 / 0.96474884159) / 0.5,
                1e-6);
    Record offGrid = record;
    offGrid.T = 0.3;
    EXPECT_NEAR(bondPrice(offGrid), 1.4260150683, 1e-10);
}

TEST(Quantities, NothingLostHasNoSpreadAndTheDiscountBondsPrice) {
    Record record = initialRecord();
    record.omega = 0.0;
    // Comparing bits also rules out -0.0, which -1e4 ln(1)/T would give and which an ordinary
    // comparison takes as equal to 0.0.
    EXPECT_TRUE(sameBits(spreadBasisPoints(record), 0.0));
    // Default stays possible when nothing is lost by it; omega changes the loss and not the
    // probability, which agrees with dependsOnLoss being false for defaultProbability.
    EXPECT_GT(defaultProbability(record), 0.0);
}

TEST(Quantities, AreNamedAsColumnsNameThem) {
    for (const char* name :
         {"spread_bp", "default_probability", "risky_zero_price", "bond_price"}) {
        const auto quantity = quantityNamed(name);
        ASSERT_TRUE(quantity.has_value()) << name;
        EXPECT_EQ(definitionOf(*quantity).name, name);
    }
    // A name must match in full: the first part of "spread_bp" is not enough.
    EXPECT_FALSE(quantityNamed("spread").has_value());
    EXPECT_FALSE(definitionOf(Quantity::defaultProbability).dependsOnLoss);
    EXPECT_EQ(recordFields().size(), 11u);
    EXPECT_EQ(recordFieldNamed("paymentsPerYear")->member, &Record::paymentsPerYear);
    // Record fields go by their C++ member names, unlike the quantities, whose names use
    // underscores.
    EXPECT_EQ(recordFieldNamed("payments_per_year"), nullptr);
}

// A bond's quantity stopped is thrown away, its market quotes as its price;
// unstopped, each is its definition's own.
TEST(Quantities, AStopReachesTheBondsMarketQuotes) {
    Record record = initialRecord();
    record.T = 2;
    record.paymentsPerYear = 4;
    std::stop_source stop;
    // Stopped before the valuation begins, so the result does not depend on timing.
    stop.request_stop();
    EXPECT_TRUE(std::isnan(valueOf(Quantity::yield, record, stop.get_token())));
    EXPECT_TRUE(std::isnan(valueOf(Quantity::zSpreadBasisPoints, record, stop.get_token())));
    // Without a token nothing can ask for a stop, and the general valueOf must agree bit for bit
    // with the function for that one quantity.
    EXPECT_TRUE(sameBits(valueOf(Quantity::yield, record), yieldQuote(record)));
    EXPECT_TRUE(
        sameBits(valueOf(Quantity::zSpreadBasisPoints, record), zSpreadBasisPoints(record)));
    EXPECT_TRUE(sameBits(valueOf(Quantity::cleanPrice, record), bondPrice(record)));
    // One claim's series is not stopped.
    EXPECT_TRUE(sameBits(valueOf(Quantity::spreadBasisPoints, record, stop.get_token()),
                         spreadBasisPoints(record)));
}

TEST(Quantities, ARefusedScheduleHasNoBondPrice) {
    Record record = initialRecord();
    // 1e4 years of 1e3 payments make 1e7 dates. The refusal reaches a caller of bondPrice as a
    // NaN, and scheduleRefusal gives the reason.
    record.T = 1e4;
    record.paymentsPerYear = 1e3;
    EXPECT_TRUE(scheduleRefusal(record).has_value());
    EXPECT_TRUE(std::isnan(bondPrice(record)));
    EXPECT_FALSE(scheduleRefusal(initialRecord()).has_value());
}

}  // namespace
