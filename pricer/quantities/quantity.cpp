#include "pricer/quantities/quantity.hpp"

#include <array>

#include "pricer/quantities/bond_price.hpp"
#include "pricer/quantities/claim_quantities.hpp"

namespace pricer_quantities {

namespace {

double bondPriceAtNoSpread(const Record& record, std::stop_token stop) {
    return bondPrice(record, 0.0, stop);
}

// One claim's series is short against the time a person waits for a stop.
template <double (*claimQuantity)(const Record&)>
double claimAtMaturity(const Record& record, std::stop_token) {
    return claimQuantity(record);
}

constexpr std::array definitions{
    QuantityDefinition{Quantity::spreadBasisPoints, "spread_bp",
                       "the credit spread of the risky zero-coupon claim in basis points",
                       &claimAtMaturity<spreadBasisPoints>, true},
    QuantityDefinition{Quantity::defaultProbability, "default_probability",
                       "the probability of default before T", &claimAtMaturity<defaultProbability>,
                       false},
    QuantityDefinition{Quantity::riskyZeroPrice, "risky_zero_price",
                       "the price of the risky zero-coupon claim", &claimAtMaturity<riskyZeroPrice>,
                       true},
    QuantityDefinition{Quantity::bondPrice, "bond_price",
                       "the price of the coupon bond with principal 100", &bondPriceAtNoSpread,
                       true},
};

}  // namespace

std::span<const QuantityDefinition> quantityDefinitions() {
    return definitions;
}

const QuantityDefinition& definitionOf(Quantity quantity) {
    return definitions[static_cast<std::size_t>(quantity)];
}

std::optional<Quantity> quantityNamed(std::string_view name) {
    for (const QuantityDefinition& definition : definitions) {
        if (definition.name == name) {
            return definition.quantity;
        }
    }
    return std::nullopt;
}

double valueOf(Quantity quantity, const Record& record, std::stop_token stop) {
    return definitionOf(quantity).value(record, stop);
}

}  // namespace pricer_quantities
