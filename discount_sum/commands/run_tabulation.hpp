// Ondrelle's window command, OK, as a step on the window's record.
//
// Contract: plain C++, no Qt; runs on the caller's thread from start to end
// and calls the sink only there.
#pragma once

#include <string>

#include "analytics/progress_observer.hpp"
#include "analytics/short_rate_params.hpp"

namespace discount_sum_commands {

// OK: tabulates the curve of params with the sink as its progress, stores the
// report text and the integral, shows the record and sets the bar back to 0.
void runTabulation(const analytics::ShortRateParams& params, double& integral, std::string& report,
                   analytics::ProgressSink& sink);

}  // namespace discount_sum_commands
