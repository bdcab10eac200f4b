#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "pricer/batch/batch_line_reader.hpp"
#include "pricer/bond/bond_inputs.hpp"

namespace pricer_batch {

// The record's fields that fields 1 to 4 of a batch line set, in file order.
inline constexpr std::array<double pricer_bond::BondInputs::*, 4> batchFieldMembers = {
    &pricer_bond::BondInputs::T, &pricer_bond::BondInputs::C, &pricer_bond::BondInputs::X,
    &pricer_bond::BondInputs::rho};

// The record's name of field position (1 to 4).
[[nodiscard]] std::string_view batchFieldName(std::size_t position);

// Whether a line of a batch file can set the record's field of that name.
[[nodiscard]] bool isBatchField(std::string_view field);

// The four values a batch carries from line to line, one per field, in file
// order. They start as the record's own values, unchanged; a field that
// holds a number replaces its value with that number read as a float and
// widened, so only values a line set are single precision.
using BatchHoldingValues = std::array<double, batchFieldMembers.size()>;

// A field that was neither empty nor a number, so its holding value stayed.
struct UnreadBatchField {
    std::size_t position = 0;  // 1 to 4
    std::string excerpt;       // the field's first bytes
    bool cut = false;          // the field went on beyond them
    double keptValue = 0.0;    // the holding value it left as it was
};

BatchHoldingValues holdingValuesOf(const pricer_bond::BondInputs& record);

// Converts fields 1 to 4 into their holding values; a field without a
// number and a missing field change nothing. Returns the fields that held
// text but no number.
std::vector<UnreadBatchField> readBatchLine(const BatchLineFields& line,
                                            BatchHoldingValues& holding);

void copyHoldingValues(const BatchHoldingValues& holding, pricer_bond::BondInputs& record);

}  // namespace pricer_batch
