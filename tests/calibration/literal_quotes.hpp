// A bond's quotes as a desk forms them (clean price, yield, Z-spread) from
// the literal valuation: the literal bond price and zero prices, the yield
// and the Z-spread by a bisection of the tests' own. For tests only.
#pragma once

#include <cmath>
#include <functional>
#include <vector>

#include "literal_pricer.hpp"
#include "literal_quantities.hpp"
#include "pricer/quantities/quantities.hpp"

namespace {

using pricer_quantities::Quantity;
using pricer_quantities::Record;

using literal::Payment;

// The root of a falling f in [low, high] by bisection to adjacent doubles.
double bisected(const std::function<double(double)>& f, double low, double high) {
    for (int k = 0; k < 2000 && std::nextafter(low, high) < high; ++k) {
        const double middle = low + (high - low) / 2.0;
        (f(middle) > 0.0 ? low : high) = middle;
    }
    return low;
}

inline double literalQuote(Quantity quantity, const Record& record) {
    const double V = literal::bondPrice(record);
    const std::vector<Payment> payments = literal::bondPayments(record);
    if (quantity == Quantity::cleanPrice) {
        return V;  // nothing accrued at an undated bond's time 0
    }
    if (quantity == Quantity::yield) {
        const double ppy = record.paymentsPerYear;
        return bisected(
            [&](double y) {
                double sum = 0.0;
                for (const Payment& p : payments) {
                    sum += p.amount * std::pow(1.0 + y / ppy, -ppy * p.time);
                }
                return sum - V;
            },
            -0.5, 5.0);
    }
    const analytics::ShortRateParams rate{record.r, record.alpha, record.beta, record.eta};
    return 1e4 * bisected(
                     [&](double s) {
                         double sum = 0.0;
                         for (const Payment& p : payments) {
                             sum += p.amount * literal::discountFactor(rate, p.time) *
                                    std::exp(-s * p.time);
                         }
                         return sum - V;
                     },
                     -1.0, 5.0);
}

}  // namespace
