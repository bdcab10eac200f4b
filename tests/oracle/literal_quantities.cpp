/*
 * Derives spreads, probabilities and bond prices from the literal pricer, turning a record into
 * model parameters and pricing one zero-coupon claim for each payment. Sums run in the order of
 * the payments, since rounding depends on it.
 */
#include "literal_quantities.hpp"

#include <cmath>

#include "analytics/discount_bond.hpp"
#include "literal_pricer.hpp"

namespace literal {

double spreadBasisPoints(const BondInputs& record) {
    const CreditParams p = pricer_bond::creditParamsOf(record);
    const double D = analytics::discountFactor(pricer_model::shortRateOf(p), p.T);
    // Equal prices give ln 1 = 0 and so -0; adding 0.0 makes it a plain 0.
    return -10000.0 * std::log(literal::riskyZeroPrice(p, record.seriesSteps) / D) / p.T + 0.0;
}

double recordDefaultProbability(const BondInputs& record) {
    return literal::defaultProbability(pricer_bond::creditParamsOf(record), record.seriesSteps);
}

double recordRiskyZeroPrice(const BondInputs& record) {
    return literal::riskyZeroPrice(pricer_bond::creditParamsOf(record), record.seriesSteps);
}

double bondPrice(const BondInputs& record, double zeroSpread) {
    double V = 0.0;
    for (int j = 1; j <= record.paymentsPerYear * record.T; ++j) {
        CreditParams p = pricer_bond::creditParamsOf(record);
        p.T = j / record.paymentsPerYear;
        const double price =
            literal::riskyZeroPrice(p, record.seriesSteps) * std::exp(-zeroSpread * p.T);
        V = price * (1.0 / record.paymentsPerYear) * record.C + V;
        // Holds only when the product is whole: 2 x 1.5 = 3 adds 100 at j = 3, while 2 x 1.25 =
        // 2.5 ends at j = 2 with coupons alone.
        if (record.paymentsPerYear * record.T == j) {
            V = price * 100.0 + V;
        }
    }
    return V;
}

std::vector<Payment> bondPayments(const BondInputs& record) {
    std::vector<Payment> payments;
    for (int j = 1; j <= record.paymentsPerYear * record.T; ++j) {
        double amount = record.C / record.paymentsPerYear;
        if (record.paymentsPerYear * record.T == j) {
            // With C = 6 paid twice a year the amounts are 3 and, at the end, 103 in one entry.
            amount += 100.0;
        }
        payments.push_back({j, j / record.paymentsPerYear, amount});
    }
    return payments;
}

double datedBondPrice(const BondInputs& record,
                      const std::vector<std::pair<int, double>>& payments) {
    double V = 0.0;
    for (const auto& [days, amount] : payments) {
        CreditParams p = pricer_bond::creditParamsOf(record);
        p.T = days / 365.0;
        V = literal::riskyZeroPrice(p, record.seriesSteps) * amount + V;
    }
    return V;
}

}  // namespace literal
