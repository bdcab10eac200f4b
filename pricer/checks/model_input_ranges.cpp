#include "pricer/checks/model_input_ranges.hpp"

#include <array>

namespace pricer_checks {

namespace {

using pricer_bond::BondInputs;

// The order of the findings: the inputs whose range matters most first.
constexpr std::array<double BondInputs::*, 6> rangeOrder = {
    &BondInputs::X,     &BondInputs::rho, &BondInputs::omega,
    &BondInputs::sigma, &BondInputs::eta, &BondInputs::paymentsPerYear};

std::array<ModelInputRange, rangeOrder.size()> rangesOfTable() {
    std::array<ModelInputRange, rangeOrder.size()> ranges{};
    for (std::size_t i = 0; i < rangeOrder.size(); ++i) {
        const pricer_bond::RecordField& field = pricer_bond::recordField(rangeOrder[i]);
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

}  // namespace

bool isInside(const ModelInputRange& range, double value) {
    const bool aboveLowest = range.lowestIncluded ? value >= range.lowest : value > range.lowest;
    const bool belowHighest =
        range.highestIncluded ? value <= range.highest : value < range.highest;
    return aboveLowest && belowHighest;
}

std::span<const ModelInputRange> modelInputRanges() {
    static const std::array<ModelInputRange, rangeOrder.size()> ranges = rangesOfTable();
    return ranges;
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

bool isClaimInput(std::string_view field) {
    const pricer_bond::RecordField* found = pricer_bond::findRecordField(field);
    return found != nullptr && found->claimInput;
}

}  // namespace pricer_checks
