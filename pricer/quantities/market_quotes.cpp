/*
 * Turns a record into payments and a model price, then solves for the one yield or spread that
 * gives that price back. pricedBond feeds both quotes; yieldToMaturity and zSpread each widen a
 * bracket outward from 0 until it holds the root and leave the rest to fallingRoot. The search
 * rests on the payments' value falling as the yield or spread rises. A refused schedule, a stop
 * and a missing root all reach the caller as NaN.
 */
#include "pricer/quantities/market_quotes.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include <boost/math/tools/toms748_solve.hpp>

#include "analytics/discount_bond.hpp"
#include "pricer/bond/bond_price_sum.hpp"
#include "pricer/quantities/bond_price.hpp"
#include "pricer/quantities/engine_link.hpp"

namespace pricer_quantities {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// More than the 64 bisections that part any two doubles, and the steps of
// TOMS 748 that take as many.
constexpr int bracketWidenings = 2100;
constexpr std::uintmax_t solverSteps = 400;

// Also true of two equal values, so a bracket that has closed on a single point ends the search.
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
    // Written as negated comparisons so that a NaN residual fails too. A bracket with both ends on
    // one side of the target, left when the widenings run out, also gives NaN.
    if (!(lowResidual >= 0.0) || !(highResidual <= 0.0)) {
        return nan;
    }
    if (lowResidual == 0.0) {
        return low;
    }
    // A price equal to the value at 0 ends here: the callers then search below 0 with high still
    // 0, and the answer is exactly 0.
    if (highResidual == 0.0) {
        return high;
    }
    std::pair<double, double> found{low, high};
    if (!adjacent(low, high)) {
        // The solver takes its step limit by reference and overwrites it with the steps used, so
        // it needs a copy of the constant.
        std::uintmax_t steps = solverSteps;
        found = boost::math::tools::toms748_solve(residual, low, high, lowResidual, highResidual,
                                                  adjacent, steps);
    }
    return std::abs(residual(found.first)) <= std::abs(residual(found.second)) ? found.first
                                                                               : found.second;
}

// The empty flows and NaN price that pricedBond gives for a refused or stopped record fail here,
// before any bracket is sought.
bool priceable(const std::vector<BondCashFlow>& flows, double price) {
    return !flows.empty() && std::isfinite(price) && price > 0.0;
}

}  // namespace

std::vector<BondCashFlow> undatedCashFlows(const Record& record, std::size_t dateCount) {
    const double N = record.paymentsPerYear * record.T;
    const analytics::ShortRateParams rate{record.r, record.alpha, record.beta, record.eta};
    std::vector<BondCashFlow> flows;
    flows.reserve(dateCount);
    for (std::size_t j = 1; j <= dateCount; ++j) {
        // Divided out afresh for each date rather than added up, so rounding does not build along
        // the schedule.
        const double t = static_cast<double>(j) / record.paymentsPerYear;
        double amount = (1.0 / record.paymentsPerYear) * record.C;
        // N is the payment count as a real number, and the principal is paid only where it equals
        // j exactly. With 2 payments a year and T = 5, N is 10 and date 10 carries the coupon plus
        // 100; with T = 5.2, N is 10.4 and no date carries it.
        if (N == static_cast<double>(j)) {
            amount = amount + pricer_bond::quotedPrincipal;
        }
        flows.push_back(BondCashFlow{t, amount, analytics::discountFactor(rate, t)});
    }
    return flows;
}

double yieldWeightedSum(const std::vector<BondCashFlow>& flows, double y, double paymentsPerYear,
                        int timePower, int nextTimePower) {
    const double growth = 1.0 + y / paymentsPerYear;
    double sum = 0.0;
    for (const BondCashFlow& flow : flows) {
        // The exponent is minus the number of periods: at time 1.5 with 2 payments a year it is
        // -3, three half-years of discounting.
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

double yieldToMaturity(const std::vector<BondCashFlow>& flows, double price,
                       double paymentsPerYear) {
    if (!priceable(flows, price) || !(paymentsPerYear > 0.0) || !std::isfinite(paymentsPerYear)) {
        return nan;
    }
    const auto value = [&](double y) { return yieldWeightedSum(flows, y, paymentsPerYear, 0, 0); };
    double low = 0.0;
    double high = 0.0;
    if (value(0.0) > price) {
        // A positive yield: widen upward until the value falls below the price.
        high = 0.05;
        // low follows as the last yield whose value was still above the price. For 100 paid at
        // time 1, one payment a year and a price of 80, the values at 0.05, 0.1 and 0.2 are too
        // high and the one at 0.4 is 71.4, so the bracket is [0.2, 0.4] around the root 0.25.
        for (int k = 0; k < bracketWidenings && value(high) > price; ++k) {
            low = high;
            high = 2.0 * high;
        }
    } else {
        // A negative one: 1 + y/ppy halves toward 0, where the value grows
        // without bound.
        double growth = 0.5;
        // Doubling y would step past -paymentsPerYear, where the growth factor turns negative.
        // Halving the factor closes in on that limit instead: with 2 payments a year the tries are
        // -1, -1.5, -1.75 and so on toward -2.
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
    const auto value = [&](double s) { return zSpreadValue(flows, s); };
    double low = 0.0;
    double high = 0.0;
    if (value(0.0) > price) {
        high = 0.01;
        for (int k = 0; k < bracketWidenings && value(high) > price; ++k) {
            low = high;
            high = 2.0 * high;
        }
    } else {
        // The exponential is defined for every s, so there is no floor as there is for the yield,
        // and the lower end can simply double: -0.01, -0.02, -0.04.
        low = -0.01;
        for (int k = 0; k < bracketWidenings && value(low) < price; ++k) {
            high = low;
            low = 2.0 * low;
        }
    }
    return fallingRoot(value, price, low, high);
}

double zSpreadValue(const std::vector<BondCashFlow>& flows, double s) {
    double sum = 0.0;
    for (const BondCashFlow& flow : flows) {
        sum = sum + flow.amount * flow.defaultFree * std::exp(-s * flow.time);
    }
    return sum;
}

namespace {

// The record's cash flows and its bond price from one pricing of its dates.
struct PricedBond {
    std::vector<BondCashFlow> flows;
    double price = 0.0;
};

PricedBond pricedBond(const Record& record, std::stop_token stop) {
    if (engine_link::scheduleRefusal(record)) {
        return PricedBond{{}, std::numeric_limits<double>::quiet_NaN()};
    }
    const engine_link::PricedDates priced = engine_link::pricedDates(record, stop);
    // After a stop the date prices may be incomplete, so they are dropped and the quote becomes
    // NaN.
    if (stop.stop_requested()) {
        return PricedBond{{}, std::numeric_limits<double>::quiet_NaN()};
    }
    // Entry 0 of the prices is unused, so 11 entries mean 10 payments.
    return PricedBond{undatedCashFlows(record, priced.prices.size() - 1), priced.bondPrice};
}

}  // namespace

double cleanPrice(const Record& record, std::stop_token stop) {
    return bondPrice(record, 0.0, stop);
}

double yieldQuote(const Record& record, std::stop_token stop) {
    const PricedBond bond = pricedBond(record, stop);
    return yieldToMaturity(bond.flows, bond.price, record.paymentsPerYear);
}

double zSpreadBasisPoints(const Record& record, std::stop_token stop) {
    const PricedBond bond = pricedBond(record, stop);
    // From a rate per year to basis points: 0.0125 becomes 125, and NaN stays NaN.
    return zSpread(bond.flows, bond.price) / 1e-4;
}

}  // namespace pricer_quantities
