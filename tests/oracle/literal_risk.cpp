/*
 * Works out a bond's price sensitivities from whole revaluations, with no state kept between
 * calls. The default-free measures come from one sum over the payment dates, in which each
 * discounted payment is weighted by a power of B. The others reprice shifted copies of the record,
 * or pass bondPrice a spread shift, and take differences; the durations and the convexity then
 * divide by the unshifted price.
 */
#include "literal_risk.hpp"

#include <cmath>

#include "analytics/discount_bond.hpp"
#include "literal_pricer.hpp"

using namespace pricer_model;
using namespace pricer_bond;

namespace literal {

namespace {

constexpr double basisPoint = 1e-4;

CreditParams claimAt(const BondInputs& record, double T) {
    CreditParams p = creditParamsOf(record);
    p.T = T;
    return p;
}

// A step for differencing in r: relative to the rate, never below 1e-5.
double rateStep(const BondInputs& record) {
    // At r = 0.05 the step is 5e-5; at r = 0 the floor of 1e-5 keeps the difference quotient from
    // dividing by zero.
    return std::fmax(1e-3 * std::fabs(record.r), 1e-5);
}

}  // namespace

namespace {

// sum over the payments of payment x D(t_j) x B(t_j)^power.
double defaultFreeSum(const BondInputs& record, int power) {
    double V = 0.0;
    for (int j = 1; j <= record.paymentsPerYear * record.T; ++j) {
        const double t = j / record.paymentsPerYear;
        double payment = record.C / record.paymentsPerYear;
        // Principal goes to the payment whose number equals the product exactly: 4 a year to T =
        // 0.5 gives 2, so j = 2 pays C / 4 + 100.
        if (record.paymentsPerYear * record.T == j) {
            payment += 100.0;
        }
        const analytics::ShortRateParams rate = shortRateOf(claimAt(record, t));
        V += payment * analytics::discountFactor(rate, t) *
             std::pow(analytics::bondB(record.beta, t), power);
    }
    return V;
}

}  // namespace

double defaultFreeBondPrice(const BondInputs& record) {
    return defaultFreeSum(record, 0);
}

double defaultFreeRateDuration(const BondInputs& record) {
    return defaultFreeSum(record, 1) / defaultFreeSum(record, 0);
}

double defaultFreeConvexity(const BondInputs& record) {
    return defaultFreeSum(record, 2) / defaultFreeSum(record, 0);
}

// The error of central shrinks with the square of the step, so this weighting cancels its leading
// term: for x^3 at 0 the two quotients are h^2 / 4 and h^2, and the result is 0, the exact slope.
double richardsonSlope(const std::function<double(double)>& f, double x, double h) {
    const auto central = [&](double step) { return (f(x + step) - f(x - step)) / (2.0 * step); };
    return (4.0 * central(h / 2.0) - central(h)) / 3.0;
}

double richardsonCurvature(const std::function<double(double)>& f, double x, double h) {
    const double middle = f(x);
    const auto central = [&](double step) {
        return (f(x + step) - 2.0 * middle + f(x - step)) / (step * step);
    };
    return (4.0 * central(h / 2.0) - central(h)) / 3.0;
}

double shortRateDv01(const BondInputs& record) {
    BondInputs lower = record;
    lower.r = record.r - basisPoint;
    BondInputs upper = record;
    upper.r = record.r + basisPoint;
    // Dividing by 2 and not by the step leaves a price change per basis point, positive when the
    // price falls as r rises.
    return (bondPrice(lower) - bondPrice(upper)) / 2.0;
}

double cs01(const BondInputs& record) {
    return (bondPrice(record, -basisPoint) - bondPrice(record, basisPoint)) / 2.0;
}

namespace {

double bondPriceAtRate(const BondInputs& record, double r) {
    BondInputs shifted = record;
    shifted.r = r;
    return bondPrice(shifted);
}

}  // namespace

double shortRateDuration(const BondInputs& record) {
    const double slope = richardsonSlope([&](double r) { return bondPriceAtRate(record, r); },
                                         record.r, rateStep(record));
    return -slope / bondPrice(record);
}

double spreadDuration(const BondInputs& record) {
    // The step is fixed because one relative to s would be zero at s = 0.
    const double slope = richardsonSlope([&](double s) { return bondPrice(record, s); }, 0.0, 1e-3);
    return -slope / bondPrice(record);
}

double shortRateConvexity(const BondInputs& record) {
    // A wider step than for the slope: the second difference loses
    // precision as the square of the step.
    const double curvature =
        richardsonCurvature([&](double r) { return bondPriceAtRate(record, r); }, record.r, 1e-3);
    return curvature / bondPrice(record);
}

}  // namespace literal
