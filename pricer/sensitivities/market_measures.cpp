/*
 * Turns a bond's cash flows and its dirty price into quoted measures. The yield and the Z-spread
 * are solved from the price first, and the durations, convexity and bumped values are then taken
 * at those solutions. The flows must arrive with defaultFree filled in, since the spread and
 * default figures discount with it.
 */
#include "pricer/sensitivities/market_measures.hpp"

#include "pricer/bond/payment_schedule.hpp"
#include "pricer/sensitivities/bond_risk.hpp"

namespace pricer_sensitivities {

std::vector<BondCashFlow> undatedCashFlows(const pricer_bond::BondInputs& record) {
    return pricer_quantities::undatedCashFlows(record, pricer_bond::paymentDateCount(record));
}

MarketMeasures marketMeasures(const std::vector<BondCashFlow>& flows, double bondPrice,
                              double accrued, double paymentsPerYear, double omega) {
    MarketMeasures measures;
    measures.accrued = accrued;
    measures.cleanPrice = bondPrice - accrued;

    const double y = yieldToMaturity(flows, bondPrice, paymentsPerYear);
    measures.yield = y;
    const double growth = 1.0 + y / paymentsPerYear;
    // dV/dy = -sum t_j w_j / (1 + y/ppy) and
    // d2V/dy2 = sum t_j (t_j + 1/ppy) w_j / (1 + y/ppy)^2, w_j the discounted flows.
    const double timeWeighted =
        pricer_quantities::yieldWeightedSum(flows, y, paymentsPerYear, 1, 0);
    const double slope = -timeWeighted / growth;
    const double curvature =
        pricer_quantities::yieldWeightedSum(flows, y, paymentsPerYear, 1, 1) / (growth * growth);
    // Modified duration equals this divided by growth: with y = 0.05 paid twice a year growth is
    // 1.025, so 4.1 becomes 4.
    measures.macaulayDuration = timeWeighted / bondPrice;
    measures.modifiedDuration = -slope / bondPrice;
    measures.yieldDv01 = -slope * basisPoint;
    measures.yieldConvexity = curvature / bondPrice;

    const double s = zSpread(flows, bondPrice);
    measures.zSpreadBasisPoints = s / basisPoint;
    // Both values are taken around the solved spread s, not around zero.
    measures.zSpreadCs01 = (pricer_quantities::zSpreadValue(flows, s - basisPoint) -
                            pricer_quantities::zSpreadValue(flows, s + basisPoint)) /
                           2.0;

    double defaultFreeValue = 0.0;
    for (const BondCashFlow& flow : flows) {
        defaultFreeValue = defaultFreeValue + flow.amount * flow.defaultFree;
    }
    // Recovery is a fraction of the default-free value, not of the price: a price of 100, omega
    // 0.6 and default-free value 105 give 100 - 0.4 * 105 = 58.
    measures.jumpToDefault = bondPrice - (1.0 - omega) * defaultFreeValue;
    return measures;
}

}  // namespace pricer_sensitivities
