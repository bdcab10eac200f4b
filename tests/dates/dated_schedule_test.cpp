// A dated bond's schedule against schedules built by hand: the coupon dates
// counted back from the maturity, each day count's fraction worked out from
// the day numbers, calendars' weekends and holidays looked up.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "pricer/dates/dates.hpp"

using namespace pricer_dates;

namespace {

// Days since 1970-01-01 of a civil date (the proleptic Gregorian calendar).
long dayNumber(int year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yearOfEra = year - era * 400;
    const long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

struct Day {
    int year;
    int month;
    int day;
};

long daysBetween(Day from, Day to) {
    return dayNumber(to.year, to.month, to.day) - dayNumber(from.year, from.month, from.day);
}

DatedSchedule scheduleOf(const DatedTerms& terms, double paymentsPerYear, double C) {
    auto found = datedSchedule(terms, paymentsPerYear, C);
    if (auto* refusal = std::get_if<std::string>(&found)) {
        ADD_FAILURE() << *refusal;
        return {};
    }
    return std::get<DatedSchedule>(found);
}

std::string refusalOf(const DatedTerms& terms, double paymentsPerYear = 2.0) {
    auto found = datedSchedule(terms, paymentsPerYear, 5.0);
    const auto* refusal = std::get_if<std::string>(&found);
    return refusal ? *refusal : "valued";
}

DatedTerms terms(std::string valuation, std::string maturity, std::string dayCount) {
    DatedTerms dated;
    dated.valuationDate = std::move(valuation);
    dated.maturityDate = std::move(maturity);
    dated.dayCount = std::move(dayCount);
    return dated;
}

}  // namespace

// Semiannual 5% to 2029-06-15, valued 2027-03-10: the last coupon was
// 2026-12-15, 85 days and by 30/360 85/360 of a year before.
TEST(DatedSchedule, EachDayCountAccruesAndPaysAsWorkedByHand) {
    const Day lastCoupon{2026, 12, 15};
    const Day today{2027, 3, 10};
    const std::vector<Day> coupons{
        {2027, 6, 15}, {2027, 12, 15}, {2028, 6, 15}, {2028, 12, 15}, {2029, 6, 15}};
    struct Case {
        std::string dayCount;
        double accrued;
        // The coupon of the period from start to end, per 100.
        double (*coupon)(Day start, Day end);
    };
    const std::vector<Case> cases{
        {"30/360", 5.0 * 85 / 360, [](Day, Day) { return 5.0 * 180 / 360; }},
        {"30E/360", 5.0 * 85 / 360, [](Day, Day) { return 5.0 * 180 / 360; }},
        {"ACT/360", 5.0 * 85 / 360,
         [](Day start, Day end) {
             return 5.0 * static_cast<double>(daysBetween(start, end)) / 360;
         }},
        {"ACT/365F", 5.0 * 85 / 365,
         [](Day start, Day end) {
             return 5.0 * static_cast<double>(daysBetween(start, end)) / 365;
         }},
        // A regular period is half a year; the accrued part of it by its days.
        {"ACT/ACT-ICMA", 5.0 * 0.5 * 85 / 182, [](Day, Day) { return 5.0 * 0.5; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dayCount);
        const DatedSchedule schedule =
            scheduleOf(terms("2027-03-10", "2029-06-15", c.dayCount), 2.0, 5.0);
        EXPECT_NEAR(schedule.accrued, c.accrued, 1e-15);
        ASSERT_EQ(schedule.payments.size(), coupons.size());
        Day start = lastCoupon;
        for (std::size_t j = 0; j < coupons.size(); ++j) {
            const DatedPayment& payment = schedule.payments[j];
            const double principal = j + 1 == coupons.size() ? 100.0 : 0.0;
            EXPECT_NEAR(payment.amount, c.coupon(start, coupons[j]) + principal, 1e-13) << j;
            EXPECT_EQ(payment.time, static_cast<double>(daysBetween(today, coupons[j])) / 365.0)
                << j;
            start = coupons[j];
        }
    }
    // A regular 30/360 or ACT/ACT-ICMA period's fraction is 1 / paymentsPerYear
    // to the bit, so its coupon is an undated bond's, (1 / paymentsPerYear) x C.
    for (const char* dayCount : {"30/360", "30E/360", "ACT/ACT-ICMA"}) {
        EXPECT_EQ(
            scheduleOf(terms("2027-03-10", "2029-06-15", dayCount), 12.0, 7.0).payments[0].amount,
            (1.0 / 12.0) * 7.0)
            << dayCount;
    }
}

// A maturity on the last day of February: every coupon date is a month's
// last day, 2029-08-31 the last before 2029-10-15.
TEST(DatedSchedule, AnEndOfMonthMaturityKeepsEveryCouponAtTheMonthsEnd) {
    const Day today{2029, 10, 15};
    struct Case {
        std::string dayCount;
        double accrued;
        double coupon;
    };
    const std::vector<Case> cases{
        // US bond basis: the 31st counts as the 30th; February's 28th stays.
        {"30/360", 5.0 * 45 / 360, 5.0 * 178 / 360},  {"30E/360", 5.0 * 45 / 360, 5.0 * 178 / 360},
        {"ACT/360", 5.0 * 45 / 360, 5.0 * 181 / 360}, {"ACT/365F", 5.0 * 45 / 365, 5.0 * 181 / 365},
        {"ACT/ACT-ICMA", 5.0 * 0.5 * 45 / 181, 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dayCount);
        const DatedSchedule schedule =
            scheduleOf(terms("2029-10-15", "2030-02-28", c.dayCount), 2.0, 5.0);
        EXPECT_NEAR(schedule.accrued, c.accrued, 1e-15);
        ASSERT_EQ(schedule.payments.size(), 1u);
        EXPECT_NEAR(schedule.payments[0].amount, c.coupon + 100.0, 1e-13);
        EXPECT_EQ(schedule.payments[0].time,
                  static_cast<double>(daysBetween(today, {2030, 2, 28})) / 365.0);
    }
    // Quarterly from 2030-02-28 back: 2029-11-30, 2029-08-31.
    const DatedSchedule quarterly =
        scheduleOf(terms("2029-10-15", "2030-02-28", "ACT/365F"), 4.0, 4.0);
    ASSERT_EQ(quarterly.payments.size(), 2u);
    EXPECT_EQ(quarterly.payments[0].date, "2029-11-30");
    EXPECT_NEAR(quarterly.payments[0].amount, 4.0 * 91 / 365, 1e-15);
}

TEST(DatedSchedule, USBondBasisAndEurobondBasisPartOnTheThirtyFirst) {
    // From the 15th to the 31st: 16 days in US bond basis, 15 in 30E/360.
    EXPECT_NEAR(scheduleOf(terms("2027-03-31", "2029-06-15", "30/360"), 2.0, 5.0).accrued,
                5.0 * 106 / 360, 1e-15);
    EXPECT_NEAR(scheduleOf(terms("2027-03-31", "2029-06-15", "30E/360"), 2.0, 5.0).accrued,
                5.0 * 105 / 360, 1e-15);
}

TEST(DatedSchedule, CalendarsMovePaymentsAndAccrualStaysOnTheUnadjustedDates) {
    struct Case {
        std::string calendar;
        std::string convention;
        std::string maturity;
        std::string paid;
    };
    const std::vector<Case> cases{
        {"none", "following", "2027-05-15", "2027-05-15"},             // no calendar, no move
        {"TARGET", "unadjusted", "2027-05-15", "2027-05-15"},          // a Saturday, kept
        {"TARGET", "following", "2027-05-15", "2027-05-17"},           // to Monday
        {"TARGET", "following", "2027-07-31", "2027-08-02"},           // over the month's end
        {"TARGET", "modified-following", "2027-07-31", "2027-07-30"},  // back into July
        {"US-government", "following", "2027-07-04",
         "2027-07-06"},  // Sunday, then the 5th observed
        {"UK", "following", "2027-12-25",
         "2027-12-29"},  // Christmas and Boxing Day moved to 27, 28
        {"TARGET", "following", "2028-01-01", "2028-01-03"},  // New Year's Day, a Saturday
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calendar + " " + c.convention + " " + c.maturity);
        DatedTerms dated = terms("2027-03-01", c.maturity, "30/360");
        dated.calendar = c.calendar;
        dated.businessDayConvention = c.convention;
        const DatedSchedule schedule = scheduleOf(dated, 1.0, 6.0);
        ASSERT_EQ(schedule.payments.size(), 1u);
        EXPECT_EQ(schedule.payments[0].date, c.paid);
        // The coupon accrues a whole year on the unadjusted dates.
        EXPECT_EQ(schedule.payments[0].amount, 106.0);
        const Day paid{std::stoi(c.paid.substr(0, 4)), std::stoi(c.paid.substr(5, 2)),
                       std::stoi(c.paid.substr(8, 2))};
        EXPECT_EQ(schedule.payments[0].time,
                  static_cast<double>(daysBetween({2027, 3, 1}, paid)) / 365.0);
    }
}

TEST(DatedSchedule, BadTermsAreRefusedInWordsThatNameTheField) {
    EXPECT_EQ(refusalOf(terms("2027-02-30", "2030-01-01", "30/360")),
              "valuationDate: \"2027-02-30\" is not a date");
    EXPECT_EQ(refusalOf(terms("2027-01-01", "2030-13-01", "30/360")),
              "maturityDate: \"2030-13-01\" is not a date");
    EXPECT_EQ(refusalOf(terms("2027-1-1", "2030-01-01", "30/360")),
              "valuationDate: \"2027-1-1\" is not a date (YYYY-MM-DD)");
    EXPECT_EQ(refusalOf(terms("2028-02-29", "2030-01-01", "30/360")), "valued");  // a leap day
    EXPECT_EQ(refusalOf(terms("2027-02-29", "2030-01-01", "30/360")),
              "valuationDate: \"2027-02-29\" is not a date");
    EXPECT_EQ(refusalOf(terms("2027-06-15", "2027-06-15", "30/360")),
              "maturityDate: 2027-06-15 is not after the valuationDate 2027-06-15");
    EXPECT_EQ(refusalOf(terms("2027-06-15", "2030-01-01", "ACT/365")),
              "dayCount: \"ACT/365\" is not one of 30/360, 30E/360, ACT/360, ACT/365F or "
              "ACT/ACT-ICMA");
    DatedTerms dated = terms("2027-06-15", "2030-01-01", "30/360");
    dated.calendar = "NYSE";
    EXPECT_EQ(refusalOf(dated),
              "calendar: \"NYSE\" is not one of none, TARGET, US-government or UK");
    dated.calendar = "none";
    dated.businessDayConvention = "preceding";
    EXPECT_EQ(refusalOf(dated),
              "businessDayConvention: \"preceding\" is not one of unadjusted, following or "
              "modified-following");
    dated.businessDayConvention = "unadjusted";
    EXPECT_EQ(refusalOf(dated, 52.0),
              "paymentsPerYear = 52 is not 1, 2, 3, 4, 6 or 12, as a dated bond's must be");
    EXPECT_EQ(refusalOf(dated, 12.0), "valued");
    EXPECT_EQ(refusalOf(terms("1800-01-01", "2030-01-01", "30/360")),
              "valuationDate: 1800-01-01 is outside the years 1901 to 2199");
}
