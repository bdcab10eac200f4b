// A dated bond's value and risk: its price from the literal zero prices at
// the schedule's model times, and, where its dates fall on an undated
// bond's grid, the undated bond's figures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "literal_forms.hpp"
#include "literal_pricer.hpp"
#include "literal_quantities.hpp"
#include "pricer/dates/dates.hpp"
#include "pricer/sensitivities/sensitivities.hpp"
#include "tests/support/bits.hpp"
#include "tests/support/thread_counts.hpp"

using namespace pricer_sensitivities;
using pricer_bond::BondInputs;

namespace {

// C is the yearly coupon per 100 of principal, so C 5 at two payments a year pays 2.5 each time. T
// keeps its initial value unless a test sets it afterwards.
BondInputs recordOf(double paymentsPerYear, double C) {
    BondInputs record = pricer_bond::initialBondInputs();
    record.paymentsPerYear = paymentsPerYear;
    record.C = C;
    return record;
}

// The EXPECT records a wrong alternative without stopping; std::get then throws, so no test goes
// on without a schedule.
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

// The valuation date falls between the coupons of 2026-12-15 and 2027-06-15, so interest has
// accrued on each day count and the clean price must differ from the dirty one.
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
        // Each payment is valued as a zero claim maturing at its own time and added in schedule
        // order. Floating-point sums depend on order, so adding another way could change the last
        // bits and fail sameBits.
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

// The undated bond's own cash flows, sent through the dated path with nothing accrued, must
// reproduce its whole risk row. With T 2 the frequencies give 2, 4 and 8 coupon dates.
TEST(DatedBondRisk, OnAnUndatedBondsDatesItGivesTheUndatedFigures) {
    for (const double ppy : {1.0, 2.0, 4.0}) {
        SCOPED_TRACE(ppy);
        BondInputs record = recordOf(ppy, 6.0);
        record.T = 2.0;
        const BondRisk undated = bondRisk(record);
        const BondRisk dated = datedBondRisk(record, undatedCashFlows(record), 0.0);
        const auto expected = riskValues(undated);
        const auto found = riskValues(dated);
        // The 1e-15 floor matters where an expected figure is 0: a purely relative tolerance would
        // then demand exact equality.
        for (std::size_t k = 0; k < riskColumnCount; ++k) {
            // The principal and the last coupon are one payment here, two there.
            EXPECT_NEAR(found[k], expected[k], 1e-9 * std::fabs(expected[k]) + 1e-15)
                << riskColumnNames()[k];
        }
    }
}

TEST(DatedBondRisk, WhereTheEngineTakesTheStableFormsTheRateFiguresAreTheUndatedOnes) {
    BondInputs record = recordOf(2.0, 5.0);
    record.T = 2.0;
    record.beta = 1e-7;  // the stable forms of D, M and S
    // If the record kept the literal forms, the comparison below could pass without reaching the
    // stable ones.
    ASSERT_FALSE(keepsLiteralFormsThroughout(record));
    const BondRisk undated = bondRisk(record);
    const BondRisk dated = datedBondRisk(record, undatedCashFlows(record), 0.0);
    EXPECT_NEAR(dated.shortRateDuration, undated.shortRateDuration,
                1e-12 * std::fabs(undated.shortRateDuration));
    EXPECT_NEAR(dated.shortRateConvexity, undated.shortRateConvexity,
                1e-12 * std::fabs(undated.shortRateConvexity));
}

// Dirty and clean prices of schedules built by hand: semiannual 5% to
// 2028-06-15 valued 2027-03-10 (payments 97, 280 and 463 days on, the last
// coupon 85 days back, on 2026-12-15; periods of 182, 183 and 183 days), on
// each day count, and to the end-of-month 2030-02-28 valued 2029-10-15 (one
// payment 136 days on; the last coupon 2029-08-31, 45 days back).
TEST(DatedBondRisk, DirtyAndCleanPricesOfHandBuiltSchedulesOnEachDayCount) {
    // Days on are calendar days whatever the day count; the convention moves only coupon amounts
    // and accrued interest. Both 30/360 and ACT/360 pay first on day 97, but 2.5 against 5 * 182 /
    // 360 = 2.528.
    struct Case {
        const char* dayCount;
        const char* valuation;
        const char* maturity;
        std::vector<std::pair<int, double>> payments;  // days on, amount per 100
        double accrued;
    };
    // The 85 days back are the same on 30/360 and on the calendar, so only the divisor tells the
    // accrued amounts apart: 5 * 85 / 360 = 1.181 against 5 * 85 / 365 = 1.164. The period to
    // 2030-02-28 does differ: 6 * 30 - 2 = 178 days on 30/360, 181 on the calendar.
    const std::vector<Case> cases{
        {"30/360",
         "2027-03-10",
         "2028-06-15",
         {{97, 2.5}, {280, 2.5}, {463, 102.5}},
         5.0 * 85 / 360},
        {"30E/360",
         "2027-03-10",
         "2028-06-15",
         {{97, 2.5}, {280, 2.5}, {463, 102.5}},
         5.0 * 85 / 360},
        {"ACT/360",
         "2027-03-10",
         "2028-06-15",
         {{97, 5.0 * 182 / 360}, {280, 5.0 * 183 / 360}, {463, 5.0 * 183 / 360 + 100.0}},
         5.0 * 85 / 360},
        {"ACT/365F",
         "2027-03-10",
         "2028-06-15",
         {{97, 5.0 * 182 / 365}, {280, 5.0 * 183 / 365}, {463, 5.0 * 183 / 365 + 100.0}},
         5.0 * 85 / 365},
        {"ACT/ACT-ICMA",
         "2027-03-10",
         "2028-06-15",
         {{97, 2.5}, {280, 2.5}, {463, 102.5}},
         5.0 * 0.5 * 85 / 182},
        // US bond basis: the 31st counts as the 30th, February's 28th stays.
        {"30/360", "2029-10-15", "2030-02-28", {{136, 5.0 * 178 / 360 + 100.0}}, 5.0 * 45 / 360},
        {"ACT/365F", "2029-10-15", "2030-02-28", {{136, 5.0 * 181 / 365 + 100.0}}, 5.0 * 45 / 365},
        {"ACT/ACT-ICMA", "2029-10-15", "2030-02-28", {{136, 102.5}}, 5.0 * 0.5 * 45 / 181},
    };
    const BondInputs record = recordOf(2.0, 5.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dayCount) + " to " + c.maturity);
        const double dirty = literal::datedBondPrice(record, c.payments);
        pricer_dates::DatedTerms terms;
        terms.valuationDate = c.valuation;
        terms.maturityDate = c.maturity;
        terms.dayCount = c.dayCount;
        // This overload builds the schedule from the terms and answers with the risk or a message.
        // The message is read only when the assertion fails, as std::get would throw otherwise.
        const auto found = datedBondRisk(record, terms);
        ASSERT_TRUE(std::holds_alternative<BondRisk>(found)) << std::get<std::string>(found);
        const BondRisk& risk = std::get<BondRisk>(found);
        EXPECT_NEAR(risk.bondPrice, dirty, 1e-13 * dirty);
        EXPECT_NEAR(risk.market.accrued, c.accrued, 1e-15);
        // The tolerance scales with the dirty price because the subtraction passes that price's
        // error on in full.
        EXPECT_NEAR(risk.market.cleanPrice, dirty - c.accrued, 1e-13 * dirty);
    }
}
