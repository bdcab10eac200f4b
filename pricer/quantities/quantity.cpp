/*
 * Keeps one constant table that ties each quantity to its name, its description, its function and
 * its traits. Lookup by name scans the table, lookup by enumerator indexes it, and valueOf calls
 * the function found there. Claim and bond functions differ in their parameters, so small wrappers
 * bring them to the table's one signature.
 */
#include "pricer/quantities/quantity.hpp"

#include <array>

#include "pricer/quantities/bond_price.hpp"
#include "pricer/quantities/claim_quantities.hpp"
#include "pricer/quantities/market_quotes.hpp"

namespace pricer_quantities {

namespace {

// Default arguments are no part of a function pointer's type, so bondPrice with its three
// parameters cannot stand in the table itself.
double bondPriceAtNoSpread(const Record& record, std::stop_token stop) {
    return bondPrice(record, 0.0, stop);
}

// One claim's series is not stopped: it is short against a person's wait.
template <double (*claimQuantity)(const Record&)>
double ofTheClaim(const Record& record, std::stop_token) {
    return claimQuantity(record);
}

// The rows must keep the enumerators' order, because definitionOf uses the enumerator as an index.
// The last three entries are dependsOnLoss, ofTheBond and riskSign: false, false, +1 says that
// omega has no effect, that the claim alone is meant and that the value grows with default risk.
constexpr std::array definitions{
    QuantityDefinition{Quantity::spreadBasisPoints, "spread_bp",
                       "the credit spread of the risky zero-coupon claim in basis points",
                       &ofTheClaim<&spreadBasisPoints>, true, false, +1},
    QuantityDefinition{Quantity::defaultProbability, "default_probability",
                       "the probability of default before T", &ofTheClaim<&defaultProbability>,
                       false, false, +1},
    QuantityDefinition{Quantity::riskyZeroPrice, "risky_zero_price",
                       "the price of the risky zero-coupon claim", &ofTheClaim<&riskyZeroPrice>,
                       true, false, -1},
    QuantityDefinition{Quantity::bondPrice, "bond_price",
                       "the price of the coupon bond with principal 100", &bondPriceAtNoSpread,
                       true, true, -1},
    QuantityDefinition{Quantity::cleanPrice, "clean_price",
                       "the coupon bond's price per 100 less its accrued coupon", &cleanPrice, true,
                       true, -1},
    QuantityDefinition{Quantity::yield, "yield",
                       "the coupon bond's yield to maturity, compounded paymentsPerYear times a "
                       "year",
                       &yieldQuote, true, true, +1},
    QuantityDefinition{Quantity::zSpreadBasisPoints, "z_spread_bp",
                       "the coupon bond's Z-spread over the model's default-free curve in basis "
                       "points",
                       &zSpreadBasisPoints, true, true, +1},
};

}  // namespace

std::span<const QuantityDefinition> quantityDefinitions() {
    // The span views static storage, so it stays valid for the whole run.
    return definitions;
}

const QuantityDefinition& definitionOf(Quantity quantity) {
    // There is no range check: quantity must be one of the declared enumerators.
    return definitions[static_cast<std::size_t>(quantity)];
}

std::optional<Quantity> quantityNamed(std::string_view name) {
    for (const QuantityDefinition& definition : definitions) {
        // The match is exact, case included.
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
