// A dated bond's value and risk: its price from the literal zero prices at
// the schedule's model times, and, where its dates fall on an undated
// bond's grid, the undated bond's figures.
#include <gtest/gtest.h>

#include <cmath>
#include <variant>
#include <vector>

#include "literal_pricer.hpp"
#include "pricer/dates/dates.hpp"
#include "pricer/sensitivities/sensitivities.hpp"
#include "tests/support/bits.hpp"
#include "tests/support/thread_counts.hpp"

using namespace pricer_sensitivities;
using pricer_bond::BondInputs;

namespace {

BondInputs recordOf(double paymentsPerYear, double C) {
    BondInputs record = pricer_bond::initialBondInputs();
    record.paymentsPerYear = paymentsPerYear;
    record.C = C;
    return record;
}

pricer_dates::DatedSchedule scheduleOf(const pricer_dates::DatedTerms& terms, double ppy,
                                       double C) {
    auto found = pricer_dates::datedSchedule(terms, ppy, C);
    EXPECT_TRUE(std::holds_alternative<pricer_dates::DatedSchedule>(found));
    return std::get<pricer_dates::DatedSchedule>(found);
}

std::vector<BondCashFlow> paymentsOf(const pricer_dates::DatedSchedule& schedule) {
    std::vector<BondCashFlow> payments;
    for (const pricer_dates::DatedPayment& payment : schedule.payments) {
        payments.push_back({payment.time, payment.amount, 0.0});
    }
    return payments;
}

}  // namespace

TEST(DatedBondRisk, DirtyAndCleanPricesAreTheLiteralZeroPricesOfTheSchedule) {
    pricer_dates::DatedTerms terms;
    terms.valuationDate = "2027-03-10";
    terms.maturityDate = "2028-06-15";
    for (const char* dayCount : {"30/360", "ACT/365F", "ACT/ACT-ICMA"}) {
        SCOPED_TRACE(dayCount);
        terms.dayCount = dayCount;
        const BondInputs record = recordOf(2.0, 5.0);
        const pricer_dates::DatedSchedule schedule = scheduleOf(terms, 2.0, 5.0);
        const std::vector<BondCashFlow> payments = paymentsOf(schedule);
        double literal = 0.0;
        for (const BondCashFlow& payment : payments) {
            pricer_model::CreditParams claim = pricer_bond::creditParamsOf(record);
            claim.T = payment.time;
            literal = literal::riskyZeroPrice(claim) * payment.amount + literal;
        }
        withOneThreadAndWithAll([&] {
            const BondRisk risk = datedBondRisk(record, payments, schedule.accrued);
            EXPECT_TRUE(sameBits(risk.bondPrice, literal));
            EXPECT_TRUE(sameBits(risk.market.accrued, schedule.accrued));
            EXPECT_TRUE(sameBits(risk.market.cleanPrice, literal - schedule.accrued));
            EXPECT_GT(risk.market.accrued, 0.0);
        });
    }
}

TEST(DatedBondRisk, OnAnUndatedBondsDatesItGivesTheUndatedFigures) {
    for (const double ppy : {1.0, 2.0, 4.0}) {
        SCOPED_TRACE(ppy);
        BondInputs record = recordOf(ppy, 6.0);
        record.T = 2.0;
        const BondRisk undated = bondRisk(record);
        const BondRisk dated = datedBondRisk(record, undatedCashFlows(record), 0.0);
        const auto expected = riskValues(undated);
        const auto found = riskValues(dated);
        for (std::size_t k = 0; k < riskColumnCount; ++k) {
            // The principal and the last coupon are one payment here, two there.
            EXPECT_NEAR(found[k], expected[k], 1e-9 * std::fabs(expected[k]) + 1e-15)
                << riskColumnNames()[k];
        }
    }
}

TEST(DatedBondRisk, WhereTheEngineLeavesTheLiteralFormsTheRateFiguresAreDifferenced) {
    BondInputs record = recordOf(2.0, 5.0);
    record.T = 2.0;
    record.beta = 1e-7;  // the stable forms of D, M and S
    ASSERT_FALSE(tangentsFollowEngine(record));
    const BondRisk undated = bondRisk(record);
    const BondRisk dated = datedBondRisk(record, undatedCashFlows(record), 0.0);
    EXPECT_NEAR(dated.shortRateDuration, undated.shortRateDuration,
                1e-7 * std::fabs(undated.shortRateDuration));
    EXPECT_NEAR(dated.shortRateConvexity, undated.shortRateConvexity,
                1e-5 * std::fabs(undated.shortRateConvexity));
}
