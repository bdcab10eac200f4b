#pragma once

// The value and risk of a bond whose payments fall on dates: the record's
// credit parameters and series steps, with the payments at the model times a
// schedule gives in place of j / paymentsPerYear. T and C of the record are
// not read; the payments hold the coupons and the principal.

#include <stop_token>
#include <string>
#include <variant>
#include <vector>

#include "pricer/bond/bond_inputs.hpp"
#include "pricer/dates/dated_schedule.hpp"
#include "pricer/sensitivities/bond_risk.hpp"
#include "pricer/sensitivities/market_measures.hpp"

namespace pricer_sensitivities {

// sum amount_j x price(t_j), in date order, price(t_j) the engine's risky
// zero-coupon price at t_j. The payments' defaultFree is not read.
[[nodiscard]] double datedBondPrice(const pricer_bond::BondInputs& record,
                                    const std::vector<BondCashFlow>& payments,
                                    std::stop_token stop = {});

// Every figure of bondRisk for those payments, accrued being the coupon
// accrued per 100 at the valuation date: the derivatives by r by
// second-order forward differentiation through the model's formulas, the
// rest as bondRisk forms them. The same bits on any number of threads.
[[nodiscard]] BondRisk datedBondRisk(const pricer_bond::BondInputs& record,
                                     const std::vector<BondCashFlow>& payments, double accrued,
                                     std::stop_token stop = {});

// The risk of the record's bond on the terms' schedule (its C and
// paymentsPerYear, the terms' dates), or why the terms are refused, in words
// that name the field.
[[nodiscard]] std::variant<BondRisk, std::string> datedBondRisk(
    const pricer_bond::BondInputs& record, const pricer_dates::DatedTerms& terms,
    std::stop_token stop = {});

}  // namespace pricer_sensitivities
