/*
 * Checks whether payments per year times T is a whole number of payments and, if not, looks for
 * the closest maturity that makes it one. An empty result has two meanings: the record is on the
 * grid, or checkSchedule already objects to it.
 */
#include "pricer/engine/payment_grid.hpp"

#include <cmath>

#include "pricer/engine/coupon_debt.hpp"

namespace pricer {

namespace {

// k / paymentsPerYear times paymentsPerYear need not give k back exactly;
// one of its closest neighbours then does.
constexpr int neighboursTried = 4;

// Walks outward from the quotient one double at a time on both sides, and gives nothing if no
// product hits wholeN exactly.
std::optional<double> maturityOnGrid(double paymentsPerYear, double wholeN) {
    const double guess = wholeN / paymentsPerYear;
    double below = guess;
    double above = guess;
    for (int step = 0; step <= neighboursTried; ++step) {
        if (paymentsPerYear * below == wholeN) {
            return below;
        }
        if (paymentsPerYear * above == wholeN) {
            return above;
        }
        below = std::nextafter(below, -INFINITY);
        above = std::nextafter(above, INFINITY);
    }
    return std::nullopt;
}

}  // namespace

std::optional<OffPaymentGrid> checkPaymentGrid(const PricerRecord& record) {
    const double paymentsPerYear = record.paymentsPerYear;
    const double N = paymentsPerYear * record.T;
    if (checkSchedule(record)) {
        return std::nullopt;
    }
    // Negated so that a NaN N ends here too, not in the rounding below.
    if (!(N >= 1.0)) {
        return OffPaymentGrid{.kind = OffPaymentGrid::Kind::noPaymentDate,
                              .N = N,
                              .nearestMaturity = std::nullopt,
                              .nearestHeldInSinglePrecision = false};
    }
    if (N == std::floor(N)) {
        return std::nullopt;
    }
    // With 2 payments a year and T = 1.3, N = 2.6 rounds to 3 and the nearest maturity is 1.5.
    OffPaymentGrid off{.kind = OffPaymentGrid::Kind::offGrid,
                       .N = N,
                       .nearestMaturity = maturityOnGrid(paymentsPerYear, std::round(N)),
                       .nearestHeldInSinglePrecision = false};
    if (off.nearestMaturity) {
        // 1.5 survives the trip through float; 1.3 at 10 payments a year comes back as about
        // 1.29999995, and the product misses 13.
        const double held = static_cast<double>(static_cast<float>(*off.nearestMaturity));
        off.nearestHeldInSinglePrecision = paymentsPerYear * held == std::round(N);
    }
    return off;
}

}  // namespace pricer
