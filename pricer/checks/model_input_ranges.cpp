/*
 * Holds a record's inputs against the ranges of the field table, and a valuation's default
 * probabilities against [0, 1]. The ranges are copied once into a static table in the order of
 * rangeOrder, and inputsOutOfRange walks that table, reading each input through its member
 * pointer. Its results point into the table, which lasts as long as the program.
 */
#include "pricer/checks/model_input_ranges.hpp"

#include <array>
#include <cmath>
#include <limits>

namespace pricer_checks {

namespace {

using pricer_bond::BondInputs;

// The order of the findings: the inputs whose range matters most first.
constexpr std::array<double BondInputs::*, 7> rangeOrder = {
    &BondInputs::X,     &BondInputs::rho, &BondInputs::omega,
    &BondInputs::sigma, &BondInputs::eta, &BondInputs::paymentsPerYear,
    &BondInputs::beta};

constexpr double infinity = std::numeric_limits<double>::infinity();

std::array<ModelInputRange, rangeOrder.size()> rangesOfTable() {
    std::array<ModelInputRange, rangeOrder.size()> ranges{};
    for (std::size_t i = 0; i < rangeOrder.size(); ++i) {
        const pricer_bond::RecordField& field = pricer_bond::recordField(rangeOrder[i]);
        // Dereferenced without a test: a member added to rangeOrder must have a range in the field
        // table.
        const pricer_bond::ModelRange& range = *field.range;
        ranges[i] = ModelInputRange{.field = field.name,
                                    .member = field.member,
                                    .lowest = range.lowest,
                                    .lowestIncluded = range.lowestIncluded,
                                    .highest = range.highest,
                                    .highestIncluded = range.highestIncluded,
                                    .text = range.text};
    }
    return ranges;
}

constexpr ModelInputRange claimMaturity = {.field = "T",
                                           .member = &BondInputs::T,
                                           .lowest = 0.0,
                                           .lowestIncluded = false,
                                           .highest = infinity,
                                           .highestIncluded = false,
                                           .text = "0 < T < inf"};

}  // namespace

// Both tests ask whether the value is inside, so a nan fails them; asking whether it is outside
// would let a nan through. With "X > 1" the lowest is excluded, so X = 1 is outside.
bool isInside(const ModelInputRange& range, double value) {
    const bool aboveLowest = range.lowestIncluded ? value >= range.lowest : value > range.lowest;
    const bool belowHighest =
        range.highestIncluded ? value <= range.highest : value < range.highest;
    return aboveLowest && belowHighest;
}

std::span<const ModelInputRange> modelInputRanges() {
    // Built on the first call and never changed, so spans and pointers to its elements stay valid.
    static const std::array<ModelInputRange, rangeOrder.size()> ranges = rangesOfTable();
    return ranges;
}

const ModelInputRange& claimMaturityRange() {
    return claimMaturity;
}

std::vector<InputOutOfRange> inputsOutOfRange(const BondInputs& record) {
    std::vector<InputOutOfRange> outside;
    for (const ModelInputRange& range : modelInputRanges()) {
        const double value = record.*range.member;
        if (!isInside(range, value)) {
            outside.push_back(InputOutOfRange{.range = &range, .value = value});
        }
    }
    return outside;
}

std::optional<ProbabilityOutOfRange> firstProbabilityOutOfRange(
    std::span<const pricer_model::ClaimValue> claims) {
    for (const pricer_model::ClaimValue& claim : claims) {
        const double Q = claim.defaultProbability;
        // An infinite estimate (steps that do not resolve the start) says
        // nothing, and a Q outside stands as it is.
        const double error =
            std::isfinite(claim.defaultProbabilityError) ? claim.defaultProbabilityError : 0.0;
        // The estimate widens both ends: Q = -3e-17 passes with an error of 1e-16 but is told with
        // an error of 0. A Q that is not finite is passed over here.
        if (std::isfinite(Q) && (Q < -error || Q > 1.0 + error)) {
            return ProbabilityOutOfRange{.Q = Q, .T = claim.T};
        }
    }
    return std::nullopt;
}

// A name the field table does not know is no claim input, rather than an error.
bool isClaimInput(std::string_view field) {
    const pricer_bond::RecordField* found = pricer_bond::findRecordField(field);
    return found != nullptr && found->claimInput;
}

}  // namespace pricer_checks
