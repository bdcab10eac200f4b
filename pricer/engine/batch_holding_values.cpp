/*
 * Moves T, C, X and rho between a record and the values carried from line to line, with a table of
 * member pointers tying each field position to its value.
 */
#include "pricer/engine/batch_holding_values.hpp"

#include <array>
#include <cstddef>

#include "number_text/batch_field.hpp"

namespace pricer {

namespace {

// Field positions 1 to 4, in file order.
constexpr std::array<double BatchHoldingValues::*, 4> fieldTargets = {
    &BatchHoldingValues::T, &BatchHoldingValues::C, &BatchHoldingValues::X,
    &BatchHoldingValues::rho};

}  // namespace

BatchHoldingValues holdingValuesOf(const PricerRecord& record) {
    return BatchHoldingValues{.T = record.T, .C = record.C, .X = record.X, .rho = record.rho};
}

void readBatchLine(std::string_view line, BatchHoldingValues& holding) {
    for (std::size_t position = 0; position < fieldTargets.size(); ++position) {
        const std::size_t comma = line.find(',');
        if (const auto value = number_text::readBatchField(line.substr(0, comma))) {
            // Runs only when the field gave a number: "10,,1.4" sets T to 10, keeps the earlier C
            // and rho, and sets X to about 1.39999998, the float nearest 1.4.
            holding.*fieldTargets[position] = static_cast<double>(*value);
        }
        // Must come before remove_prefix: npos + 1 wraps to 0, so the last field would stay in
        // line and be read again into every remaining value.
        if (comma == std::string_view::npos) {
            return;
        }
        line.remove_prefix(comma + 1);
    }
}

void copyHoldingValues(const BatchHoldingValues& holding, PricerRecord& record) {
    record.T = holding.T;
    record.C = holding.C;
    record.X = holding.X;
    record.rho = holding.rho;
}

}  // namespace pricer
