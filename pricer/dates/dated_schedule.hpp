#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pricer_dates {

// The terms that make a bond dated, as text the way a user writes them;
// the names are the record's field names.
struct DatedTerms {
    std::string valuationDate;  // YYYY-MM-DD
    std::string maturityDate;   // YYYY-MM-DD
    std::string dayCount = "30/360";
    std::string calendar = "none";
    std::string businessDayConvention = "unadjusted";
};

// The five fields by name, in that order: a portfolio's columns, Python's
// keywords.
struct DatedTermField {
    std::string_view name;
    std::string DatedTerms::*member;
};
[[nodiscard]] const std::vector<DatedTermField>& datedTermFields();

// The names each text field takes, in the order --help lists them.
[[nodiscard]] const std::vector<std::string_view>& dayCountNames();
[[nodiscard]] const std::vector<std::string_view>& calendarNames();
[[nodiscard]] const std::vector<std::string_view>& businessDayConventionNames();

// One payment per 100 at model time t = ACT/365F from the valuation date to
// its adjusted payment date.
struct DatedPayment {
    double time = 0.0;
    double amount = 0.0;
    std::string date;  // the adjusted payment date, YYYY-MM-DD
};

struct DatedSchedule {
    std::vector<DatedPayment> payments;  // in date order, the principal in the last
    double accrued = 0.0;                // C x (fraction from the last coupon date to today)
};

// The schedule of a bond paying C per year (per 100) paymentsPerYear times
// a year to its maturity: unadjusted coupon dates every 12 / paymentsPerYear
// months backward from the maturity date (each the month's last day when
// the maturity is one), those after the valuation date paid. A coupon is
// C x the day count's fraction of its period, on unadjusted dates with the
// period as the reference; the principal of 100 is paid at the maturity
// date. There is no ex-coupon period. The reason in the field's words when
// the terms are refused.
[[nodiscard]] std::variant<DatedSchedule, std::string> datedSchedule(const DatedTerms& terms,
                                                                     double paymentsPerYear,
                                                                     double C);

}  // namespace pricer_dates
