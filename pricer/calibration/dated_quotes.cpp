/*
 * Builds a function that gives one quoted quantity of a dated bond for varying credit inputs. The
 * schedule is formed once and its payments and accrued interest are captured; each call then
 * prices those payments afresh and turns the price into the quantity asked for. Refusals come back
 * as text before a function is made.
 */
#include "pricer/calibration/dated_quotes.hpp"

#include <memory>
#include <vector>

#include "analytics/discount_bond.hpp"
#include "pricer/quantities/market_quotes.hpp"
#include "pricer/sensitivities/dated_bond_risk.hpp"

namespace pricer_calibration {

using pricer_quantities::Quantity;
using pricer_quantities::Record;

std::variant<QuantityMeasure, std::string> datedQuoteMeasure(Quantity quantity,
                                                             const pricer_dates::DatedTerms& terms,
                                                             const Record& record) {
    const pricer_quantities::QuantityDefinition& definition =
        pricer_quantities::definitionOf(quantity);
    if (!definition.ofTheBond) {
        return std::string(definition.name) + " is of the claim at T, not of a dated bond";
    }
    auto found = pricer_dates::datedSchedule(terms, record.paymentsPerYear, record.C);
    if (auto* refusal = std::get_if<std::string>(&found)) {
        return std::move(*refusal);
    }
    const auto& schedule = std::get<pricer_dates::DatedSchedule>(found);
    // Shared so that copies of the measure use one list. It is not changed once the measure
    // exists, which lets calls on several threads read it together.
    auto payments = std::make_shared<std::vector<pricer_quantities::BondCashFlow>>();
    for (const pricer_dates::DatedPayment& payment : schedule.payments) {
        // The default-free factor is 0 for now; the Z-spread branch fills it in on its own copy of
        // the flows.
        payments->push_back({payment.time, payment.amount, 0.0});
    }
    const double accrued = schedule.accrued;
    return QuantityMeasure(
        [quantity, payments, accrued](const Record& varied, std::stop_token stop) {
            const double V = pricer_sensitivities::datedBondPrice(varied, *payments, stop);
            switch (quantity) {
                case Quantity::bondPrice:
                    return V;
                case Quantity::cleanPrice:
                    // A price of 101.5 with 1.2 accrued gives 100.3.
                    return V - accrued;
                case Quantity::yield:
                    return pricer_quantities::yieldToMaturity(*payments, V, varied.paymentsPerYear);
                default:
                    break;
            }
            // The Z-spread's curve is the short rate's, which no implied field moves.
            std::vector<pricer_quantities::BondCashFlow> flows = *payments;
            const analytics::ShortRateParams rate{varied.r, varied.alpha, varied.beta, varied.eta};
            for (pricer_quantities::BondCashFlow& flow : flows) {
                flow.defaultFree = analytics::discountFactor(rate, flow.time);
            }
            // From a fraction to basis points: 0.0125 / 1e-4 is 125.
            return pricer_quantities::zSpread(flows, V) / 1e-4;
        });
}

}  // namespace pricer_calibration
