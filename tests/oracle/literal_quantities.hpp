// The quantities of a record at its maturity as their formulas read, built on
// the literal risky zero-coupon price: for tests and benchmarks only, slow and
// not reentrant.
#pragma once

#include <utility>
#include <vector>

#include "pricer/bond/bond_inputs.hpp"

namespace literal {

using pricer_bond::BondInputs;

// -10^4 ln(risky / D) / T, with 0 for a claim that loses nothing.
double spreadBasisPoints(const BondInputs& record);
double recordDefaultProbability(const BondInputs& record);
double recordRiskyZeroPrice(const BondInputs& record);

// C / paymentsPerYear at every date j / paymentsPerYear while j <= N, 100 at
// the date that is N exactly, each at that date's literal risky price times
// exp(-zeroSpread t_j).
double bondPrice(const BondInputs& record, double zeroSpread = 0.0);

// The same bond's payments: C / paymentsPerYear at date j, 100 more at the
// date that is N exactly, as a list a test can price as it likes.
struct Payment {
    int j;
    double time;    // j / paymentsPerYear
    double amount;  // per 100
};
std::vector<Payment> bondPayments(const BondInputs& record);

// A dated bond's dirty price from its payments, each given as (days from the
// valuation date, amount per 100): each at its literal risky price at the
// ACT/365F time days / 365, summed in date order.
double datedBondPrice(const BondInputs& record,
                      const std::vector<std::pair<int, double>>& payments);

}  // namespace literal
