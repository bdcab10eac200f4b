#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "commands/progress_sink.hpp"
#include "files/file_error.hpp"
#include "pricer/batch/batch_line.hpp"
#include "pricer/commands/pricer_record.hpp"

namespace pricer_commands {

struct RefusedBatchLine {
    long long lineNumber = 0;  // 1-based
    pricer_bond::ScheduleRefusal refusal;
};

struct BatchOutcome {
    std::optional<files::FileError> fileError;  // the file could not be opened or read
    std::vector<RefusedBatchLine> refusedLines;
};

// "Run from File" over the file at path: one valuation and one report line
// per line, the record showing each line's values and results. For every
// line, in file order and on the caller's thread: the record takes the line's
// T, C, X and rho, the sink gets the valuation's indicator positions, the
// record takes P and d, the report line is appended, then showRecord, inner
// 0, outer 0. Lines may be valued ahead on other threads. A refused schedule
// is reported with P and m as nan (the record's P and d too) and listed.
// A file that cannot be opened or read, or is not a regular file, leaves the
// record as it was and report empty, and is returned as fileError; the open
// never waits (a FIFO without a writer is refused at once). A read that fails
// part way, or a file cut short while it is read, keeps the lines before it.
// Once stop is requested no further line is handed over and what the run
// leaves is to be thrown away.
[[nodiscard]] BatchOutcome runFromFile(
    PricerRecord& record, std::string& report, commands::ProgressSink& sink,
    const std::filesystem::path& path,
    const pricer_batch::BatchValuation& valuation = pricer_batch::engineBatchValuation(),
    std::stop_token stop = {});

}  // namespace pricer_commands
