#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "analytics/progress_observer.hpp"
#include "pricer/bond/coupon_debt.hpp"
#include "pricer/commands/pricer_record.hpp"

namespace pricer_commands {

// "Run Single" on the window's record: P and d go into the record, m into
// the report as "%f", and the indicators end at 0 once the record is shown,
// the order the window's painting expects. A refused schedule changes
// nothing and is returned for the window to tell. After a stop what is left
// is to be thrown away.
[[nodiscard]] std::optional<pricer_bond::ScheduleRefusal> runSingle(PricerRecord& record,
                                                                    std::string& report,
                                                                    analytics::ProgressSink& sink,
                                                                    std::stop_token stop = {});

}  // namespace pricer_commands
