#include "pricer/bond/payment_grid_maturity.hpp"

#include <cmath>

namespace pricer_bond {

namespace {

// k / paymentsPerYear times paymentsPerYear need not give k back exactly;
// one of its closest neighbours then may.
constexpr int neighboursTried = 4;

}  // namespace

std::optional<double> maturityOfPaymentCount(double paymentsPerYear, double n) {
    const double guess = n / paymentsPerYear;
    double below = guess;
    double above = guess;
    for (int step = 0; step <= neighboursTried; ++step) {
        if (paymentsPerYear * below == n) {
            return below;
        }
        if (paymentsPerYear * above == n) {
            return above;
        }
        below = std::nextafter(below, -INFINITY);
        above = std::nextafter(above, INFINITY);
    }
    return std::nullopt;
}

BondInputs withMaturityOnPaymentGrid(BondInputs record) {
    const double N = record.paymentsPerYear * record.T;
    if (!std::isfinite(N) || !(record.T > 0.0)) {
        return record;
    }
    const double n = std::nearbyint(N);
    if (n == N || n < 1.0) {
        return record;
    }
    const std::optional<double> onGrid = maturityOfPaymentCount(record.paymentsPerYear, n);
    if (!onGrid) {
        return record;
    }
    // Step from the grid maturity towards T, one unit at a time.
    double near = *onGrid;
    for (int unit = 0; unit < gridMaturityUnitsInLastPlace; ++unit) {
        near = std::nextafter(near, record.T);
        if (near == record.T) {
            record.T = *onGrid;
            return record;
        }
    }
    return record;
}

}  // namespace pricer_bond
