#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "analytics/progress_observer.hpp"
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

// "Run from File" over the file at path. The window watches the record, so
// each line is shown as if valued alone and in file order, whatever was
// valued ahead on other threads: the line's inputs, its indicator positions,
// its P and d, its report line, then showRecord and both indicators back to
// 0. A refused line shows P and m as nan and is listed. A window must never
// wait on its file, so anything but a regular file is refused before a byte
// is read; a file that cannot be read leaves the record as it was and the
// report empty (fileError), one cut short keeps the lines before the cut.
// After a stop nothing more is shown and what is left is to be thrown away.
[[nodiscard]] BatchOutcome runFromFile(
    PricerRecord& record, std::string& report, analytics::ProgressSink& sink,
    const std::filesystem::path& path,
    const pricer_batch::BatchValuation& valuation = pricer_batch::engineBatchValuation(),
    std::stop_token stop = {});

}  // namespace pricer_commands
