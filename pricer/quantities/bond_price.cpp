#include "pricer/quantities/bond_price.hpp"

#include <cmath>
#include <limits>
#include <vector>

#include "pricer/quantities/engine_link.hpp"

namespace pricer_quantities {

double bondPrice(const Record& record, double zeroSpread, std::stop_token stop) {
    if (engine_link::scheduleRefusal(record)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const std::vector<double> prices = engine_link::paymentDatePrices(record, stop);
    const double N = record.paymentsPerYear * record.T;
    double V = 0.0;
    for (std::size_t j = 1; j < prices.size(); ++j) {
        const double t = static_cast<double>(j) / record.paymentsPerYear;
        const double price = prices[j] * std::exp(-zeroSpread * t);
        V = price * (1.0 / record.paymentsPerYear) * record.C + V;
        if (N == static_cast<double>(j)) {
            V = price * quotedPrincipal + V;
        }
    }
    return V;
}

std::optional<std::string> scheduleRefusal(const Record& record) {
    return engine_link::scheduleRefusal(record);
}

}  // namespace pricer_quantities
