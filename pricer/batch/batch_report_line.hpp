#pragma once

#include <string>

#include "pricer/batch/batch_line.hpp"

namespace pricer_batch {

// Appends one report line: the record's rho, T and C, its P, and m, each as
// "%f", tab-separated, ended by "\n".
void appendBatchReportLine(std::string& report, const pricer_bond::PricerRecord& record, double m);

// The same for a valued line.
void appendBatchReportLine(std::string& report, const BatchLineResult& line);

}  // namespace pricer_batch
