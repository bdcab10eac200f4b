#pragma once

#include <optional>
#include <span>
#include <stop_token>
#include <string_view>

#include "pricer/quantities/record.hpp"

namespace pricer_quantities {

enum class Quantity {
    spreadBasisPoints,
    defaultProbability,
    riskyZeroPrice,
    bondPrice,
    cleanPrice,
    yield,
    zSpreadBasisPoints,
};

struct QuantityDefinition {
    Quantity quantity;
    std::string_view name;  // as columns and options name it: "spread_bp"
    std::string_view what;  // for a person: "the credit spread in basis points"
    // Once stop is requested the value is to be thrown away: the bond's
    // quantities stop between its dates, a claim's series runs to its end.
    double (*value)(const Record& record, std::stop_token stop);
    // Whether the quantity depends on omega: the default probability does not.
    bool dependsOnLoss;
    // Whether it is of the coupon bond (its schedule, C and payments a year)
    // rather than of the claim at T alone.
    bool ofTheBond;
    // +1 when it grows as default grows likelier (a spread, a yield), -1
    // when it falls (a price).
    int riskSign;
};

// Every quantity, in the order above.
[[nodiscard]] std::span<const QuantityDefinition> quantityDefinitions();

[[nodiscard]] const QuantityDefinition& definitionOf(Quantity quantity);

// The quantity of that name, or nothing.
[[nodiscard]] std::optional<Quantity> quantityNamed(std::string_view name);

// The quantity of the record at its maturity, by its definition's value.
[[nodiscard]] double valueOf(Quantity quantity, const Record& record, std::stop_token stop = {});

}  // namespace pricer_quantities
