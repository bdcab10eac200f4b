#include "pricer/sensitivities/market_measures.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include <boost/math/tools/toms748_solve.hpp>

#include "analytics/discount_bond.hpp"
#include "pricer/bond/payment_schedule.hpp"
#include "pricer/sensitivities/bond_risk.hpp"
#include "pricer/sensitivities/bond_valuation.hpp"

namespace pricer_sensitivities {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// More than the 64 bisections that part any two doubles, and the steps of
// TOMS 748 that take as many.
constexpr int bracketWidenings = 2100;
constexpr std::uintmax_t solverSteps = 400;

bool adjacent(double a, double b) {
    return std::nextafter(std::min(a, b), infinity) >= std::max(a, b);
}

// The x with value(x) = target for a value falling in x, in [low, high], to
// adjacent doubles, the nearer of the two; the bracket's ends are checked.
template <typename Value>
double fallingRoot(const Value& value, double target, double low, double high) {
    const auto residual = [&](double x) { return value(x) - target; };
    const double lowResidual = residual(low);
    const double highResidual = residual(high);
    if (!(lowResidual >= 0.0) || !(highResidual <= 0.0)) {
        return nan;
    }
    if (lowResidual == 0.0) {
        return low;
    }
    if (highResidual == 0.0) {
        return high;
    }
    std::pair<double, double> found{low, high};
    if (!adjacent(low, high)) {
        std::uintmax_t steps = solverSteps;
        found = boost::math::tools::toms748_solve(residual, low, high, lowResidual, highResidual,
                                                  adjacent, steps);
    }
    return std::abs(residual(found.first)) <= std::abs(residual(found.second)) ? found.first
                                                                               : found.second;
}

// sum cf_j (1 + y/ppy)^(-ppy t_j) t_j^power (t_j + 1/ppy)^power2, in date order.
double yieldSum(const std::vector<BondCashFlow>& flows, double y, double paymentsPerYear,
                int timePower, int nextTimePower) {
    const double growth = 1.0 + y / paymentsPerYear;
    double sum = 0.0;
    for (const BondCashFlow& flow : flows) {
        double term = flow.amount * std::pow(growth, -paymentsPerYear * flow.time);
        for (int k = 0; k < timePower; ++k) {
            term = term * flow.time;
        }
        for (int k = 0; k < nextTimePower; ++k) {
            term = term * (flow.time + 1.0 / paymentsPerYear);
        }
        sum = sum + term;
    }
    return sum;
}

// sum cf_j D(t_j) exp(-s t_j), in date order.
double spreadSum(const std::vector<BondCashFlow>& flows, double s) {
    double sum = 0.0;
    for (const BondCashFlow& flow : flows) {
        sum = sum + flow.amount * flow.defaultFree * std::exp(-s * flow.time);
    }
    return sum;
}

bool priceable(const std::vector<BondCashFlow>& flows, double price) {
    return !flows.empty() && std::isfinite(price) && price > 0.0;
}

}  // namespace

std::vector<BondCashFlow> undatedCashFlows(const pricer_bond::BondInputs& record) {
    const std::size_t n = pricer_bond::paymentDateCount(record);
    const double N = record.paymentsPerYear * record.T;
    const analytics::ShortRateParams rate{record.r, record.alpha, record.beta, record.eta};
    std::vector<BondCashFlow> flows;
    flows.reserve(n);
    for (std::size_t j = 1; j <= n; ++j) {
        const double t = paymentDate(record, j);
        double amount = (1.0 / record.paymentsPerYear) * record.C;
        if (N == static_cast<double>(j)) {
            amount = amount + quotedPrincipal;
        }
        flows.push_back(BondCashFlow{t, amount, analytics::discountFactor(rate, t)});
    }
    return flows;
}

double yieldToMaturity(const std::vector<BondCashFlow>& flows, double price,
                       double paymentsPerYear) {
    if (!priceable(flows, price) || !(paymentsPerYear > 0.0) || !std::isfinite(paymentsPerYear)) {
        return nan;
    }
    const auto value = [&](double y) { return yieldSum(flows, y, paymentsPerYear, 0, 0); };
    double low = 0.0;
    double high = 0.0;
    if (value(0.0) > price) {
        // A positive yield: widen upward until the value falls below the price.
        high = 0.05;
        for (int k = 0; k < bracketWidenings && value(high) > price; ++k) {
            low = high;
            high = 2.0 * high;
        }
    } else {
        // A negative one: 1 + y/ppy halves toward 0, where the value grows
        // without bound.
        double growth = 0.5;
        low = paymentsPerYear * (growth - 1.0);
        for (int k = 0; k < bracketWidenings && value(low) < price; ++k) {
            high = low;
            growth = growth / 2.0;
            low = paymentsPerYear * (growth - 1.0);
        }
    }
    return fallingRoot(value, price, low, high);
}

double zSpread(const std::vector<BondCashFlow>& flows, double price) {
    if (!priceable(flows, price)) {
        return nan;
    }
    const auto value = [&](double s) { return spreadSum(flows, s); };
    double low = 0.0;
    double high = 0.0;
    if (value(0.0) > price) {
        high = 0.01;
        for (int k = 0; k < bracketWidenings && value(high) > price; ++k) {
            low = high;
            high = 2.0 * high;
        }
    } else {
        low = -0.01;
        for (int k = 0; k < bracketWidenings && value(low) < price; ++k) {
            high = low;
            low = 2.0 * low;
        }
    }
    return fallingRoot(value, price, low, high);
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
    const double timeWeighted = yieldSum(flows, y, paymentsPerYear, 1, 0);
    const double slope = -timeWeighted / growth;
    const double curvature = yieldSum(flows, y, paymentsPerYear, 1, 1) / (growth * growth);
    measures.macaulayDuration = timeWeighted / bondPrice;
    measures.modifiedDuration = -slope / bondPrice;
    measures.yieldDv01 = -slope * basisPoint;
    measures.yieldConvexity = curvature / bondPrice;

    const double s = zSpread(flows, bondPrice);
    measures.zSpreadBasisPoints = s / basisPoint;
    measures.zSpreadCs01 =
        (spreadSum(flows, s - basisPoint) - spreadSum(flows, s + basisPoint)) / 2.0;

    double defaultFreeValue = 0.0;
    for (const BondCashFlow& flow : flows) {
        defaultFreeValue = defaultFreeValue + flow.amount * flow.defaultFree;
    }
    measures.jumpToDefault = bondPrice - (1.0 - omega) * defaultFreeValue;
    return measures;
}

}  // namespace pricer_sensitivities
