#pragma once

#include <string>

#include "pricer/batch/batch_line.hpp"

namespace pricer_batch {

// Appends one report line: the inputs' rho, T and C, the valuation's P and
// m, each as "%f", tab-separated, ended by "\n".
void appendBatchReportLine(std::string& report, const pricer_bond::BondInputs& inputs,
                           const pricer_bond::CouponDebtValue& value);

// The same for a valued line.
void appendBatchReportLine(std::string& report, const BatchLineValue& line);

}  // namespace pricer_batch
