#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "pricer/batch/batch_line_reader.hpp"
#include "pricer/bond/pricer_record.hpp"

namespace pricer_batch {

// The four values a batch carries from line to line, one per field: T, C, X
// and rho. They start as the record's own values, unchanged; a field that
// holds a number replaces its value with that number read as a float and
// widened, so only values a line set are single precision.
struct BatchHoldingValues {
    double T = 0.0;
    double C = 0.0;
    double X = 0.0;
    double rho = 0.0;
};

// The record's names of fields 1 to 4.
inline constexpr std::array<std::string_view, 4> batchFieldNames = {"T", "C", "X", "rho"};

// Whether a line of a batch file can set the record's field of that name.
[[nodiscard]] constexpr bool isBatchField(std::string_view field) {
    return std::find(batchFieldNames.begin(), batchFieldNames.end(), field) !=
           batchFieldNames.end();
}

// A field that was neither empty nor a number, so its holding value stayed.
struct UnreadBatchField {
    std::size_t position = 0;  // 1 to 4
    std::string excerpt;       // the field's first bytes
    bool cut = false;          // the field went on beyond them
    double keptValue = 0.0;    // the holding value it left as it was
};

BatchHoldingValues holdingValuesOf(const pricer_bond::PricerRecord& record);

// Converts fields 1 to 4 into their holding values; a field without a
// number and a missing field change nothing. Returns the fields that held
// text but no number.
std::vector<UnreadBatchField> readBatchLine(const BatchLineFields& line,
                                            BatchHoldingValues& holding);

void copyHoldingValues(const BatchHoldingValues& holding, pricer_bond::PricerRecord& record);

}  // namespace pricer_batch
