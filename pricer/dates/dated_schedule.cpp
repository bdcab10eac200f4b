/*
 * Turns a bond's dates and named conventions into its accrued interest and its remaining payments,
 * each with a time and an amount. datedSchedule is the way in: it calls scheduleOf, which checks
 * the terms one by one, steps the coupon dates back from the maturity and then walks them forward
 * to build the payments. Unadjusted dates set the amounts, adjusted dates the times. The first
 * term that fails ends the work with a sentence in place of a schedule, and an exception from
 * QuantLib becomes such a sentence too.
 */
#include "pricer/dates/dated_schedule.hpp"

#include <array>
#include <charconv>
#include <cstddef>
#include <exception>
#include <optional>

#include <ql/time/businessdayconvention.hpp>
#include <ql/time/calendars/nullcalendar.hpp>
#include <ql/time/calendars/target.hpp>
#include <ql/time/calendars/unitedkingdom.hpp>
#include <ql/time/calendars/unitedstates.hpp>
#include <ql/time/date.hpp>
#include <ql/time/daycounters/actual360.hpp>
#include <ql/time/daycounters/actual365fixed.hpp>
#include <ql/time/daycounters/actualactual.hpp>
#include <ql/time/daycounters/thirty360.hpp>
#include <ql/time/period.hpp>

#include "number_text/field_number.hpp"
#include "number_text/message_text.hpp"

namespace pricer_dates {

namespace {

using QuantLib::Date;

// QuantLib's range of dates.
constexpr int firstYear = 1901;
constexpr int lastYear = 2199;

// The frequencies whose periods are whole months.
constexpr std::array<int, 6> datedFrequencies{1, 2, 3, 4, 6, 12};

// Two names give "a or b", three give "a, b or c"; one name stands alone, and an empty list gives
// an empty text.
std::string joined(const std::vector<std::string_view>& names) {
    std::string text;
    for (std::size_t k = 0; k < names.size(); ++k) {
        text += k == 0 ? "" : (k + 1 == names.size() ? " or " : ", ");
        text += names[k];
    }
    return text;
}

// The caller must make sure that at + count lies within text. Signs and spaces are refused like
// any other character that is no digit.
std::optional<int> digitsAt(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t k = at; k < at + count; ++k) {
        if (text[k] < '0' || text[k] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[k] - '0');
    }
    return value;
}

// YYYY-MM-DD, or the reason it is none.
std::variant<Date, std::string> dateOf(std::string_view field, std::string_view text) {
    const std::string notADate =
        std::string(field) + ": " + number_text::inQuotes(std::string(text)) + " is not a date";
    // The length is tested first, so that positions 4 and 7 exist when they are read.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return notADate + " (YYYY-MM-DD)";
    }
    const auto year = digitsAt(text, 0, 4);
    const auto month = digitsAt(text, 5, 2);
    const auto day = digitsAt(text, 8, 2);
    // The month must be known to be 1 to 12 before it is cast to a QuantLib month. The day's upper
    // bound waits until the length of the month is known.
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1) {
        return notADate;
    }
    // Tested before a Date is made, since QuantLib throws for a year outside its range and the
    // refusal should name the field.
    if (*year < firstYear || *year > lastYear) {
        return std::string(field) + ": " + std::string(text) + " is outside the years " +
               std::to_string(firstYear) + " to " + std::to_string(lastYear);
    }
    // The first of a month exists in every month, so it can be built before the day is trusted.
    // Its month's end then decides: 2023-02-29 is refused, as 29 is above 28, while 2024-02-29
    // passes.
    const Date first(1, static_cast<QuantLib::Month>(*month), static_cast<QuantLib::Year>(*year));
    if (*day > Date::endOfMonth(first).dayOfMonth()) {
        return notADate;
    }
    return Date(static_cast<QuantLib::Day>(*day), static_cast<QuantLib::Month>(*month),
                static_cast<QuantLib::Year>(*year));
}

std::string isoText(const Date& date) {
    std::array<char, 11> text{};
    // Fills the digits from the right and pads with zeros: 7 at width 2 becomes 07.
    const auto put = [&](int value, std::size_t at, std::size_t width) {
        for (std::size_t k = width; k-- > 0;) {
            text[at + k] = static_cast<char>('0' + value % 10);
            value /= 10;
        }
    };
    put(date.year(), 0, 4);
    text[4] = '-';
    put(static_cast<int>(date.month()), 5, 2);
    text[7] = '-';
    put(date.dayOfMonth(), 8, 2);
    return std::string(text.data(), 10);
}

// Names match exactly, case included. They must stay in step with dayCountNames: a name added only
// there would be refused by a message that lists it as allowed. The calendars and conventions
// below are paired with their lists in the same way.
std::optional<QuantLib::DayCounter> dayCounterOf(std::string_view name) {
    if (name == "30/360") {
        return QuantLib::Thirty360(QuantLib::Thirty360::BondBasis);
    }
    if (name == "30E/360") {
        return QuantLib::Thirty360(QuantLib::Thirty360::European);
    }
    if (name == "ACT/360") {
        return QuantLib::Actual360();
    }
    if (name == "ACT/365F") {
        return QuantLib::Actual365Fixed();
    }
    if (name == "ACT/ACT-ICMA") {
        // This convention measures against a reference period, which is why the calls to
        // yearFraction pass the coupon period's two dates as well.
        return QuantLib::ActualActual(QuantLib::ActualActual::ISMA);
    }
    return std::nullopt;
}

std::optional<QuantLib::Calendar> calendarOf(std::string_view name) {
    if (name == "none") {
        // Every day is a business day in this calendar, so no convention moves a payment.
        return QuantLib::NullCalendar();
    }
    if (name == "TARGET") {
        return QuantLib::TARGET();
    }
    if (name == "US-government") {
        return QuantLib::UnitedStates(QuantLib::UnitedStates::GovernmentBond);
    }
    if (name == "UK") {
        return QuantLib::UnitedKingdom(QuantLib::UnitedKingdom::Settlement);
    }
    return std::nullopt;
}

std::optional<QuantLib::BusinessDayConvention> conventionOf(std::string_view name) {
    if (name == "unadjusted") {
        return QuantLib::Unadjusted;
    }
    if (name == "following") {
        return QuantLib::Following;
    }
    // Rolls forward to a business day unless that falls in the next month, and then rolls back
    // instead; a payment can therefore land before its coupon date.
    if (name == "modified-following") {
        return QuantLib::ModifiedFollowing;
    }
    return std::nullopt;
}

std::string unknownName(std::string_view field, const std::string& text,
                        const std::vector<std::string_view>& names) {
    return std::string(field) + ": " + number_text::inQuotes(text) + " is not one of " +
           joined(names);
}

}  // namespace

// Pairs each field's name with a pointer to its member, so that a caller can go through the terms
// without naming them one by one. The list is built once, and the reference stays valid for the
// program's life.
const std::vector<DatedTermField>& datedTermFields() {
    static const std::vector<DatedTermField> fields{
        {"valuationDate", &DatedTerms::valuationDate},
        {"maturityDate", &DatedTerms::maturityDate},
        {"dayCount", &DatedTerms::dayCount},
        {"calendar", &DatedTerms::calendar},
        {"businessDayConvention", &DatedTerms::businessDayConvention},
    };
    return fields;
}

const std::vector<std::string_view>& dayCountNames() {
    static const std::vector<std::string_view> names{"30/360", "30E/360", "ACT/360", "ACT/365F",
                                                     "ACT/ACT-ICMA"};
    return names;
}

const std::vector<std::string_view>& calendarNames() {
    static const std::vector<std::string_view> names{"none", "TARGET", "US-government", "UK"};
    return names;
}

const std::vector<std::string_view>& businessDayConventionNames() {
    static const std::vector<std::string_view> names{"unadjusted", "following",
                                                     "modified-following"};
    return names;
}

namespace {

std::variant<DatedSchedule, std::string> scheduleOf(const DatedTerms& terms, double paymentsPerYear,
                                                    double C) {
    const auto valuation = dateOf("valuationDate", terms.valuationDate);
    if (const auto* refusal = std::get_if<std::string>(&valuation)) {
        return *refusal;
    }
    const auto maturity = dateOf("maturityDate", terms.maturityDate);
    if (const auto* refusal = std::get_if<std::string>(&maturity)) {
        return *refusal;
    }
    const Date today = std::get<Date>(valuation);
    const Date end = std::get<Date>(maturity);
    // Equal dates are refused too. The loop over the coupon dates relies on the maturity lying
    // after today.
    if (end <= today) {
        return "maturityDate: " + terms.maturityDate + " is not after the valuationDate " +
               terms.valuationDate;
    }
    const auto dayCounter = dayCounterOf(terms.dayCount);
    if (!dayCounter) {
        return unknownName("dayCount", terms.dayCount, dayCountNames());
    }
    const auto calendar = calendarOf(terms.calendar);
    if (!calendar) {
        return unknownName("calendar", terms.calendar, calendarNames());
    }
    const auto convention = conventionOf(terms.businessDayConvention);
    if (!convention) {
        return unknownName("businessDayConvention", terms.businessDayConvention,
                           businessDayConventionNames());
    }
    int frequency = 0;
    for (const int allowed : datedFrequencies) {
        // An exact comparison: 2.5 or a nan matches none of the allowed values and leaves
        // frequency at 0.
        if (paymentsPerYear == allowed) {
            frequency = allowed;
        }
    }
    if (frequency == 0) {
        return "paymentsPerYear = " + number_text::fieldNumberText(paymentsPerYear) +
               " is not 1, 2, 3, 4, 6 or 12, as a dated bond's must be";
    }

    // Each date from the maturity itself, never from the date after it, so
    // that a day clipped by a short month does not stay clipped.
    const int months = 12 / frequency;
    // A maturity at a month's end keeps all coupons at month ends: from 28 February 2030, six
    // months back is 31 August 2029, not 28 August.
    const bool endOfMonth = Date::isEndOfMonth(end);
    // k counts periods back from the maturity. From 30 August at two payments a year, k = 1 falls
    // on the last day of February and k = 2 on 30 August again.
    const auto couponDate = [&](int k) {
        const Date date = end - QuantLib::Period(k * months, QuantLib::Months);
        return endOfMonth ? Date::endOfMonth(date) : date;
    };
    std::vector<Date> dates;  // from the maturity backward, the last on or before today
    // For today 2024-03-10, maturity 2025-01-15 and two payments a year, this collects 2025-01-15,
    // 2024-07-15 and 2024-01-15. A coupon date equal to today also ends the loop, and the accrued
    // interest is then zero.
    for (int k = 0; dates.empty() || dates.back() > today; ++k) {
        dates.push_back(couponDate(k));
    }
    DatedSchedule schedule;
    const Date& lastCoupon = dates.back();
    // Exists because the maturity lies after today, so the loop has added at least two dates.
    const Date& nextCoupon = dates[dates.size() - 2];
    // C is the yearly coupon on a principal of 100. With C = 5 and 30/360, 15 January to 10 March
    // counts 55 days, which accrues 5 * 55 / 360, about 0.764.
    schedule.accrued = C * dayCounter->yearFraction(lastCoupon, today, lastCoupon, nextCoupon);
    // The decrement in the test makes the first k dates.size() - 2, so the last coupon date serves
    // only as a start, and the payments come out from the earliest to the maturity.
    for (std::size_t k = dates.size() - 1; k-- > 0;) {
        const Date& start = dates[k + 1];
        const Date& payment = dates[k];
        const Date paid = calendar->adjust(payment, *convention);
        if (paid <= today) {
            // Moved back to today or before by the convention: already paid.
            if (k == 0) {
                return "maturityDate: " + terms.maturityDate + " is paid on " + isoText(paid) +
                       ", not after the valuationDate " + terms.valuationDate;
            }
            continue;
        }
        // Measured between the unadjusted dates, so a payment moved off a holiday changes its time
        // but not its amount.
        double amount = C * dayCounter->yearFraction(start, payment, start, payment);
        // dates[0] is the maturity, where the principal of 100 is repaid with the last coupon.
        if (k == 0) {
            amount = amount + 100.0;
        }
        // Calendar days over 365 whatever the dayCount, which governs only the amounts: 73 days
        // give 0.2. The time is above zero, because payments up to today were left out above.
        const double time = static_cast<double>(paid - today) / 365.0;
        schedule.payments.push_back(DatedPayment{time, amount, isoText(paid)});
    }
    return schedule;
}

}  // namespace

std::variant<DatedSchedule, std::string> datedSchedule(const DatedTerms& terms,
                                                       double paymentsPerYear, double C) {
    // QuantLib refuses by exception what lies past its range of dates (a
    // payment adjusted beyond 2199, say): that is a refusal like the others.
    try {
        return scheduleOf(terms, paymentsPerYear, C);
    } catch (const std::exception& failure) {
        // Both dates are named because the exception does not tell which of the terms led to it.
        return "valuationDate " + terms.valuationDate + " to maturityDate " + terms.maturityDate +
               ": " + failure.what();
    }
}

}  // namespace pricer_dates
