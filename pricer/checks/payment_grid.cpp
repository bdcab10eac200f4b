/*
 * Tests whether paymentsPerYear x T is a whole number and, when it is not, looks outward from it
 * for the nearest count that some maturity gives exactly.
 */
#include "pricer/checks/payment_grid.hpp"

#include <cmath>

#include "pricer/bond/coupon_debt.hpp"
#include "pricer/bond/payment_grid_maturity.hpp"

namespace pricer_checks {

namespace {

// Some whole numbers no maturity reaches at all (no double t has
// 365 t = 183), so the next nearest are tried.
constexpr int wholeNumbersTried = 64;

// The whole numbers nearest N first, never below one date.
std::optional<double> nearestMaturityOnGrid(double paymentsPerYear, double N) {
    // Lower and upper close in on N from both sides and step away as they fail; a tie goes to the
    // lower. For N = 2.6 the order is 3, 2, 4, 1, then upwards only.
    double lower = std::floor(N);
    double upper = lower + 1.0;
    for (int tried = 0; tried < wholeNumbersTried; ++tried) {
        const bool takeLower = lower >= 1.0 && N - lower <= upper - N;
        const double wholeN = takeLower ? lower : upper;
        if (const auto maturity = pricer_bond::maturityOfPaymentCount(paymentsPerYear, wholeN)) {
            return maturity;
        }
        if (takeLower) {
            lower -= 1.0;
        } else {
            upper += 1.0;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<OffPaymentGrid> checkPaymentGrid(const pricer_bond::BondInputs& record) {
    const double paymentsPerYear = record.paymentsPerYear;
    const double N = paymentsPerYear * record.T;
    if (pricer_bond::checkSchedule(record)) {
        return std::nullopt;
    }
    // Negated so that a nan N counts as no payment date too.
    if (!(N >= 1.0)) {
        return OffPaymentGrid{.kind = OffPaymentGrid::Kind::noPaymentDate,
                              .N = N,
                              .nearestMaturity = std::nullopt,
                              .nearestHeldInSinglePrecision = false};
    }
    // Exact, with no tolerance: a caller that forgives a rounding error in T must move T onto the
    // grid first.
    if (N == std::floor(N)) {
        return std::nullopt;
    }
    OffPaymentGrid off{.kind = OffPaymentGrid::Kind::offGrid,
                       .N = N,
                       .nearestMaturity = nearestMaturityOnGrid(paymentsPerYear, N),
                       .nearestHeldInSinglePrecision = false};
    if (off.nearestMaturity) {
        // A round trip through float shows what a batch field would keep. At 10 payments a year a
        // maturity of 0.1 becomes 0.10000000149, N is no longer whole, and the answer is false.
        const double held = static_cast<double>(static_cast<float>(*off.nearestMaturity));
        const double wholeN = paymentsPerYear * held;
        off.nearestHeldInSinglePrecision = wholeN >= 1.0 && wholeN == std::floor(wholeN);
    }
    return off;
}

}  // namespace pricer_checks
