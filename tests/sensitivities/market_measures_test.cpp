// The market measures of --risk against figures formed apart from them:
// QuantLib's BondFunctions on the same cash flows for the yield and its
// durations, and the literal zero prices of the oracle for the Z-spread and
// the jump to default.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <ql/cashflows/simplecashflow.hpp>
#include <ql/instruments/bond.hpp>
#include <ql/pricingengines/bond/bondfunctions.hpp>
#include <ql/settings.hpp>
#include <ql/time/calendars/nullcalendar.hpp>
#include <ql/time/daycounters/thirty360.hpp>

#include "literal_pricer.hpp"
#include "literal_risk.hpp"
#include "oracle_cases.hpp"
#include "pricer/sensitivities/sensitivities.hpp"
#include "tests/support/bits.hpp"
#include "tests/support/thread_counts.hpp"

using namespace pricer_sensitivities;
using pricer_bond::BondInputs;

namespace {

// Starts from the initial inputs and changes three of them, so the rate, barrier and loss figures
// keep their initial values unless a test sets them on the result.
BondInputs bondOf(double T, double paymentsPerYear, double C) {
    BondInputs record = pricer_bond::initialBondInputs();
    record.T = T;
    record.paymentsPerYear = paymentsPerYear;
    record.C = C;
    return record;
}

using literal::Payment;

std::vector<Payment> paymentsOf(const BondInputs& record) {
    return literal::bondPayments(record);
}

// The same payments as a QuantLib bond settling on 2027-01-15, each 12 / ppy
// months after the last: on the 15th, 30/360 (bond basis) gives the year
// fraction j / ppy to the bit.
struct QuantLibBond {
    // This default initialiser runs before the constructor body, which counts each cash flow's
    // date from it.
    QuantLib::Date settlement{15, QuantLib::January, 2027};
    QuantLib::Thirty360 dayCount{QuantLib::Thirty360::BondBasis};
    QuantLib::Frequency frequency;
    QuantLib::ext::shared_ptr<QuantLib::Bond> bond;

    explicit QuantLibBond(const BondInputs& record)
        : frequency(static_cast<QuantLib::Frequency>(static_cast<int>(record.paymentsPerYear))) {
        // The evaluation date is one setting for the whole process, not a property of the bond.
        // Each reference sets it to the same settlement date, so building several in a row changes
        // nothing.
        QuantLib::Settings::instance().evaluationDate() = settlement;
        QuantLib::Leg leg;
        // Integer division, so paymentsPerYear has to divide 12. The cases use 1, 2, 3, 4, 6 and
        // 12. A value of 5 would give 2 months, and the dates would drift away from j / 5.
        const int months = 12 / static_cast<int>(record.paymentsPerYear);
        for (const Payment& payment : paymentsOf(record)) {
            // With 4 payments a year the third flow falls 9 months on, on 15 October 2027. 30/360
            // counts 270 days, which gives the 0.75 that 3 / 4 gives.
            leg.push_back(QuantLib::ext::make_shared<QuantLib::SimpleCashFlow>(
                payment.amount,
                settlement + QuantLib::Period(months * payment.j, QuantLib::Months)));
        }
        // The constructor that takes the last flow as the redemption of 100.
        bond = QuantLib::ext::make_shared<QuantLib::Bond>(0, QuantLib::NullCalendar(), 100.0,
                                                          leg.back()->date(), settlement, leg);
    }

    double yield(double dirtyPrice) const {
        // Solves from a first guess of 5 percent to an accuracy of 1e-15, in up to 1000
        // evaluations. The price goes in as dirty, so no accrued interest is added to it.
        return QuantLib::BondFunctions::yield(*bond, dirtyPrice, dayCount, QuantLib::Compounded,
                                              frequency, settlement, 1e-15, 1000, 0.05,
                                              QuantLib::Bond::Price::Dirty);
    }
    double duration(double y, QuantLib::Duration::Type type) const {
        return QuantLib::BondFunctions::duration(*bond, y, dayCount, QuantLib::Compounded,
                                                 frequency, type, settlement);
    }
    double convexity(double y) const {
        return QuantLib::BondFunctions::convexity(*bond, y, dayCount, QuantLib::Compounded,
                                                  frequency, settlement);
    }
    double dirtyPrice(double y) const {
        return QuantLib::BondFunctions::dirtyPrice(*bond, y, dayCount, QuantLib::Compounded,
                                                   frequency, settlement);
    }
};

// The tolerance scales with the expected value. An expected zero would therefore demand an exact
// zero, which is why results that should vanish are compared with EXPECT_NEAR directly.
void expectRelative(double found, double expected, double tolerance, const char* what) {
    EXPECT_NEAR(found, expected, tolerance * std::fabs(expected)) << what;
}

}  // namespace

TEST(MarketMeasures, YieldAndItsDurationsAreQuantLibsOnTheSameCashFlows) {
    struct Case {
        std::string name;
        BondInputs record;
    };
    // X = 1.05 puts the default barrier at -ln 1.05, about -0.049 in the log ratio, close to the
    // start. With 80 percent lost in default the price falls far below par, which tries the yield
    // solver well away from ordinary yields.
    BondInputs nearDefault = bondOf(5.0, 4.0, 8.0);
    nearDefault.X = 1.05;
    nearDefault.omega = 0.8;
    const std::vector<Case> cases{
        {"30 years semiannual", bondOf(30.0, 2.0, 5.0)},
        {"one year monthly", bondOf(1.0, 12.0, 6.0)},
        {"two years annual", bondOf(2.0, 1.0, 4.0)},
        {"four years every four months", bondOf(4.0, 3.0, 3.0)},
        {"three years every two months", bondOf(3.0, 6.0, 7.0)},
        {"a zero-coupon bond", bondOf(10.0, 1.0, 0.0)},
        {"near default, quarterly", nearDefault},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BondRisk risk = bondRisk(c.record);
        const MarketMeasures& market = risk.market;
        const QuantLibBond reference(c.record);
        // The reference solves for the yield from our price, so both sides start from the same
        // number and differ only in how they invert the price function.
        const double y = reference.yield(risk.bondPrice);
        EXPECT_NEAR(market.yield, y, 1e-14);
        // At our yield, so that the durations are compared alone.
        const double price = reference.dirtyPrice(market.yield);
        // Discounting at our yield has to give our price back. This checks the root without
        // leaning on QuantLib's own solver, and the price is used again for the DV01 below.
        expectRelative(price, risk.bondPrice, 1e-14, "the price at the yield");
        const double modified = reference.duration(market.yield, QuantLib::Duration::Modified);
        expectRelative(market.modifiedDuration, modified, 1e-13, "modified_duration");
        expectRelative(market.macaulayDuration,
                       reference.duration(market.yield, QuantLib::Duration::Macaulay), 1e-13,
                       "macaulay_duration");
        // The DV01 is modified duration times price times one basis point. A duration of 7 at a
        // price of 100 gives 7 * 100 * 1e-4 = 0.07.
        expectRelative(market.yieldDv01, modified * price * 1e-4, 1e-13, "yield_dv01");
        expectRelative(market.yieldConvexity, reference.convexity(market.yield), 1e-13,
                       "yield_convexity");
        EXPECT_GT(market.yieldDv01, 0.0);
        // Settlement is at time zero, a full period before the first coupon, so nothing has
        // accrued. The clean price must then be the bond price to the bit, not merely close to it.
        EXPECT_EQ(market.accrued, 0.0);
        EXPECT_TRUE(sameBits(market.cleanPrice, risk.bondPrice));
    }
}

TEST(MarketMeasures, TheYieldIsFoundToAdjacentDoubles) {
    // Sixty coupons of 2.5 and the principal of 100 add up to 250 undiscounted. The price of 75
    // below lies under that sum and gives a positive yield, while 300 lies above it.
    const BondInputs record = bondOf(30.0, 2.0, 5.0);
    const std::vector<BondCashFlow> flows = undatedCashFlows(record);
    const double price = 75.0;
    const double y = yieldToMaturity(flows, price, 2.0);
    // The price falls in y: the root lies within one double of y.
    const auto valueAt = [&](double at) {
        double V = 0.0;
        for (const Payment& payment : paymentsOf(record)) {
            V += payment.amount * std::pow(1.0 + at / 2.0, -2.0 * payment.time);
        }
        return V;
    };
    // Since the value falls as the yield rises, the double just below y must be worth at least the
    // price and the double just above at most the price. The slack of 1e-12 allows for rounding in
    // the sum of powers.
    EXPECT_GE(valueAt(std::nextafter(y, -1.0)), price - 1e-12);
    EXPECT_LE(valueAt(std::nextafter(y, 1.0)), price + 1e-12);
    EXPECT_NEAR(valueAt(y), price, 2e-13);
    // A price above the undiscounted payments gives a negative yield.
    EXPECT_LT(yieldToMaturity(flows, 300.0, 2.0), 0.0);
    // With no flows, a zero price or a NaN price there is no root to find, and the answer is NaN
    // instead of a number that looks usable.
    EXPECT_TRUE(std::isnan(yieldToMaturity({}, 100.0, 2.0)));
    EXPECT_TRUE(std::isnan(yieldToMaturity(flows, 0.0, 2.0)));
    EXPECT_TRUE(std::isnan(zSpread(flows, std::nan(""))));
}

TEST(MarketMeasures, ZSpreadAndJumpToDefaultReproduceTheLiteralZeroPrices) {
    for (const OracleCase& oracleCase : oracleCases()) {
        SCOPED_TRACE(oracleCase.name);
        const BondInputs& record = oracleCase.record;
        const MarketMeasures market = bondRisk(record).market;
        const double V = literal::bondPrice(record);
        const analytics::ShortRateParams rate{record.r, record.alpha, record.beta, record.eta};
        // From basis points to a plain rate: 50 becomes 0.005.
        const double s = market.zSpreadBasisPoints * 1e-4;
        // Values the promised payments as if default could not happen, with a continuously
        // compounded spread on top of the model's discount factors. At a spread of zero this is
        // the default-free value, which the jump to default uses below.
        const auto onTheCurve = [&](double spread) {
            double sum = 0.0;
            for (const Payment& payment : paymentsOf(record)) {
                sum += payment.amount * literal::discountFactor(rate, payment.time) *
                       std::exp(-spread * payment.time);
            }
            return sum;
        };
        EXPECT_NEAR(onTheCurve(s), V, 1e-13 * V);
        EXPECT_GT(market.zSpreadBasisPoints, 0.0);  // a defaultable issuer pays a spread
        // Half the price change across two basis points. The exact slope would differ from this by
        // about t * t * 1e-8 / 6 in relative terms, 1.7e-9 at t = 1, which is more than the
        // tolerance. The measure therefore has to be this same two-sided difference.
        expectRelative(market.zSpreadCs01, (onTheCurve(s - 1e-4) - onTheCurve(s + 1e-4)) / 2.0,
                       1e-11, "z_spread_cs01");
        // On default the holder keeps the fraction 1 - omega of the default-free value, so the
        // jump is V less that recovery. With omega = 0.5 it is V less half the default-free value.
        expectRelative(market.jumpToDefault, V - (1.0 - record.omega) * onTheCurve(0.0), 1e-12,
                       "jump_to_default");
    }
}

TEST(MarketMeasures, AClaimThatLosesNothingHasNoSpreadAndNoJump) {
    BondInputs record = bondOf(2.0, 2.0, 5.0);
    record.omega = 0.0;  // the risky price is D itself
    const BondRisk risk = bondRisk(record);
    // Both expected values are zero here, so the bounds have to be absolute.
    EXPECT_NEAR(risk.market.zSpreadBasisPoints, 0.0, 1e-9);
    EXPECT_NEAR(risk.market.jumpToDefault, 0.0, 1e-12);
    // Everything is lost in default: the jump is the whole value.
    record.omega = 1.0;
    const BondRisk total = bondRisk(record);
    EXPECT_NEAR(total.market.jumpToDefault, total.bondPrice, 1e-12);
}

TEST(MarketMeasures, ARefusedScheduleGivesNoNumberAndThreadsChangeNoBit) {
    // Half a year at 1e7 payments a year would need 5 million dates. bondRisk refuses such a
    // schedule, and every column must then be NaN so that no partial sum is taken for a result.
    BondInputs refused = bondOf(0.5, 1e7, 5.0);
    for (const double value : riskValues(bondRisk(refused))) {
        EXPECT_TRUE(std::isnan(value));
    }
    const BondInputs record = bondOf(5.0, 4.0, 6.0);
    std::vector<std::array<double, riskColumnCount>> found;
    // Each call appends one set of values, the first on one thread and the second on all. The size
    // is asserted before the two sets are indexed.
    withOneThreadAndWithAll([&] { found.push_back(riskValues(bondRisk(record))); });
    ASSERT_EQ(found.size(), 2u);
    for (std::size_t k = 0; k < riskColumnCount; ++k) {
        EXPECT_TRUE(sameBits(found[0][k], found[1][k])) << riskColumnNames()[k];
    }
}
