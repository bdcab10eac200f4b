#pragma once

#include <array>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "pricer/bond/bond_inputs.hpp"
#include "pricer/sensitivities/model_parameters.hpp"

namespace pricer_sensitivities {

// The three quantities of a record at its maturity T, or their partial
// derivatives by one parameter, per unit of the parameter.
struct QuantityValues {
    double bondPrice = 0.0;           // the coupon bond with principal 100
    double spreadBasisPoints = 0.0;   // -10^4 ln(risky / D) / T
    double defaultProbability = 0.0;  // Q(T)
};

struct ModelSensitivities {
    QuantityValues values;  // the quantities themselves, the engine's bits
    std::array<QuantityValues, modelParameterCount> byParameter;  // modelParameters' order
};

// Every partial derivative of the three quantities by the eight parameters,
// the others held fixed, in one forward-mode pass through the valuation: the
// dates in parallel, the bits the same on any number of threads. A schedule
// the engine refuses gives NaN throughout. Once stop is requested the pass
// ends early and its figures are to be thrown away.
[[nodiscard]] ModelSensitivities modelSensitivities(const pricer_bond::BondInputs& record,
                                                    std::stop_token stop = {});

// The same for a record whose schedule the caller has found the engine
// prices (pricer_bond::checkSchedule), so that one valuation checks it once;
// and what a refused one gives, NaN throughout.
[[nodiscard]] ModelSensitivities unvaluedSensitivities();
[[nodiscard]] ModelSensitivities modelSensitivitiesOfAcceptedSchedule(
    const pricer_bond::BondInputs& record, std::stop_token stop = {});

// "parameter,bond_price,spread_bp,default_probability", newline-ended.
[[nodiscard]] std::string sensitivitiesCsvHeader();

// One line per parameter in modelParameters' order, shortest round-trip
// numbers; prefix goes before each line (a portfolio's "id,").
[[nodiscard]] std::string sensitivitiesCsvRows(const ModelSensitivities& sensitivities,
                                               std::string_view prefix = {},
                                               std::string_view suffix = {});

}  // namespace pricer_sensitivities
