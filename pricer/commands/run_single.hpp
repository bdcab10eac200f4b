#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "commands/progress_sink.hpp"
#include "pricer/bond/coupon_debt.hpp"
#include "pricer/commands/pricer_record.hpp"

namespace pricer_commands {

// "Run Single": empties report, values the record with the sink as its
// progress, writes P and d into the record, appends m as "%f" and "\n",
// shows the record, and sets the inner then the outer indicator to 0. A
// refused schedule changes nothing and is returned. Once stop is requested
// the valuation ends early and what it leaves is to be thrown away.
[[nodiscard]] std::optional<pricer_bond::ScheduleRefusal> runSingle(
    PricerRecord& record, std::string& report, commands::ProgressSink& sink,
    std::stop_token stop = {});

}  // namespace pricer_commands
