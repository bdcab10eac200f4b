// Implied values from what a bond desk quotes (clean price, yield, Z-spread)
// against the literal valuation: each target is the literal quote at a known
// value of the field, and the implied value must give it back, the quote at
// that value formed again from the literal zero prices and a bisection of
// the test's own.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "literal_quotes.hpp"
#include "pricer/calibration/calibration.hpp"
#include "tests/support/bits.hpp"
#include "tests/support/thread_counts.hpp"

using namespace pricer_calibration;
using pricer_quantities::Quantity;
using pricer_quantities::Record;

namespace {

struct Case {
    std::string name;
    std::string field;
    Quantity quantity;
    double fieldValue;  // where the target is formed
    double T;
    double paymentsPerYear;
};

}  // namespace

TEST(ImpliedFromMarketQuotes, EachQuoteGivesTheFieldBackInTargetSpace) {
    const std::vector<Case> cases{
        {"X from a clean price", "X", Quantity::cleanPrice, 1.25, 2.0, 2.0},
        {"X from a yield", "X", Quantity::yield, 1.3, 3.0, 4.0},
        {"X from a Z-spread", "X", Quantity::zSpreadBasisPoints, 1.6, 1.0, 4.0},
        {"sigma from a clean price", "sigma", Quantity::cleanPrice, 0.25, 1.0, 2.0},
        {"sigma from a yield", "sigma", Quantity::yield, 0.3, 2.0, 2.0},
        {"sigma from a Z-spread", "sigma", Quantity::zSpreadBasisPoints, 0.15, 2.0, 1.0},
        {"omega from a clean price", "omega", Quantity::cleanPrice, 0.5, 2.0, 4.0},
        {"omega from a yield", "omega", Quantity::yield, 0.45, 1.0, 12.0},
        {"omega from a Z-spread", "omega", Quantity::zSpreadBasisPoints, 0.6, 2.0, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImpliedField& field = *impliedFieldNamed(c.field);
        Record record = pricer_quantities::initialRecord();
        record.T = c.T;
        record.paymentsPerYear = c.paymentsPerYear;
        Record atValue = record;
        atValue.*field.member = c.fieldValue;
        const double target = literalQuote(c.quantity, atValue);
        const ImpliedOutcome outcome = impliedValue(field, c.quantity, target, record);
        ASSERT_TRUE(outcome.implied)
            << outcome.problem << (outcome.unattainable ? outcome.unattainable->message : "");
        Record implied = record;
        implied.*field.member = outcome.implied->value;
        const double reached = literalQuote(c.quantity, implied);
        EXPECT_NEAR(reached, target, 1e-11 * std::abs(target));
        EXPECT_NEAR(outcome.implied->achieved, target, 1e-11 * std::abs(target));
        EXPECT_NEAR(outcome.implied->value, c.fieldValue, 1e-6 * c.fieldValue);
        withOneThreadAndWithAll([&] {
            const ImpliedOutcome again = impliedValue(field, c.quantity, target, record);
            ASSERT_TRUE(again.implied);
            EXPECT_TRUE(sameBits(again.implied->value, outcome.implied->value));
        });
    }
}

TEST(ImpliedFromMarketQuotes, AYieldNoRecordReachesTellsItsRange) {
    Record record = pricer_quantities::initialRecord();
    record.paymentsPerYear = 4.0;
    // Below the default-free bond's yield no X reaches.
    const ImpliedOutcome outcome =
        impliedValue(*impliedFieldNamed("X"), Quantity::yield, 0.01, record);
    ASSERT_FALSE(outcome.implied);
    ASSERT_TRUE(outcome.unattainable);
    EXPECT_NE(outcome.unattainable->message.find("gives yield = 0.01"), std::string::npos)
        << outcome.unattainable->message;
}
