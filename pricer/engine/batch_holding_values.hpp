#pragma once

#include <string_view>

#include "pricer/engine/pricer_record.hpp"

namespace pricer {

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

BatchHoldingValues holdingValuesOf(const PricerRecord& record);

// Splits the line at every ',' and converts fields 1 to 4 into their holding
// values; a field without a number, a missing field and fields from the
// fifth on change nothing.
void readBatchLine(std::string_view line, BatchHoldingValues& holding);

void copyHoldingValues(const BatchHoldingValues& holding, PricerRecord& record);

}  // namespace pricer
