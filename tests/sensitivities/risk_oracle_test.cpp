/*
 * Compares bondRisk with results obtained by other routes: the literal valuation on short records,
 * an identity for zero-coupon bonds, and the default-free bond when default is out of reach. The
 * remaining tests hold it to the same bits on any thread count and to NaN for a schedule it
 * refuses.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "literal_risk.hpp"
#include "oracle_cases.hpp"
#include "pricer/sensitivities/sensitivities.hpp"
#include "tests/support/bits.hpp"
#include "tests/support/thread_counts.hpp"

using namespace pricer_sensitivities;
using pricer_bond::BondInputs;

namespace {

void expectRelative(double found, double literal, double tolerance, const char* what) {
    EXPECT_NEAR(found, literal, tolerance * std::fabs(literal)) << what;
}

}  // namespace

TEST(BondRisk, EveryMeasureAgreesWithTheLiteralValuation) {
    for (const OracleCase& oracleCase : oracleCases()) {
        SCOPED_TRACE(oracleCase.name);
        const BondInputs& record = oracleCase.record;
        const BondRisk risk = bondRisk(record);
        // The price must match to the bit. The tolerances then widen, from 1e-9 for the DV01 and
        // CS01 to 1e-7 for the durations and 1e-5 for the convexity, which is a second derivative.
        EXPECT_TRUE(sameBits(risk.bondPrice, literal::bondPrice(record)));
        expectRelative(risk.shortRateDv01, literal::shortRateDv01(record), 1e-9, "short_rate_dv01");
        expectRelative(risk.cs01, literal::cs01(record), 1e-9, "cs01");
        expectRelative(risk.shortRateDuration, literal::shortRateDuration(record), 1e-7,
                       "short_rate_duration");
        expectRelative(risk.spreadDuration, literal::spreadDuration(record), 1e-7,
                       "spread_duration");
        expectRelative(risk.shortRateConvexity, literal::shortRateConvexity(record), 1e-5,
                       "short_rate_convexity");
    }
}

TEST(BondRisk, TheSpreadDurationOfAZeroCouponBondIsItsMaturity) {
    for (const double T : {0.5, 1.0, 3.0}) {
        BondInputs record = pricer_bond::initialBondInputs();
        record.C = 0.0;
        record.T = T;
        record.paymentsPerYear = 2.0;
        const BondRisk risk = bondRisk(record);
        // A single payment at T scales as exp(-s T) in the spread s. The relative slope is
        // therefore T itself, whatever the default probability.
        EXPECT_NEAR(risk.spreadDuration, T, 1e-14 * T) << T;
    }
}

TEST(BondRisk, FarFromDefaultTheRateMeasuresAreTheDefaultFreeBonds) {
    BondInputs record = pricer_bond::initialBondInputs();
    record.paymentsPerYear = 4.0;
    record.T = 1.0;
    // The barrier moves to -ln 1e6, about -13.8 in the log ratio. Reaching it within a year is so
    // unlikely that the loss term disappears below the tolerance.
    record.X = 1e6;
    const BondRisk risk = bondRisk(record);
    EXPECT_NEAR(risk.bondPrice, literal::defaultFreeBondPrice(record), 1e-12 * risk.bondPrice);
    EXPECT_NEAR(risk.shortRateDuration, literal::defaultFreeRateDuration(record),
                1e-12 * risk.shortRateDuration);
    EXPECT_NEAR(risk.shortRateConvexity, literal::defaultFreeConvexity(record),
                1e-12 * risk.shortRateConvexity);
}

TEST(BondRisk, TheSameBitsOnOneThreadAndOnAll) {
    const BondInputs record = pricer_bond::initialBondInputs();
    std::optional<BondRisk> first;
    withOneThreadAndWithAll([&] {
        const BondRisk risk = bondRisk(record);
        // The first run becomes the baseline and has nothing to be compared with; later runs are
        // checked against it.
        if (!first) {
            first = risk;
            return;
        }
        EXPECT_EQ(riskCsvFields(risk), riskCsvFields(*first));
        // Comparing the doubles themselves catches a last-bit change that text fields could round
        // away.
        EXPECT_TRUE(sameBits(risk.shortRateConvexity, first->shortRateConvexity));
        EXPECT_TRUE(sameBits(risk.shortRateDuration, first->shortRateDuration));
    });
}

TEST(BondRisk, ARefusedScheduleGivesNaN) {
    BondInputs record = pricer_bond::initialBondInputs();
    record.paymentsPerYear = 1e7;
    const BondRisk risk = bondRisk(record);
    EXPECT_EQ(riskCsvFields(risk),
              "nan,nan,nan,nan,nan,nan,nan,nan,nan,nan,nan,nan,nan,nan,nan,nan");
}
