#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "analytics/progress_sink.hpp"
#include "pricer/engine/coupon_debt.hpp"
#include "pricer/engine/pricer_inputs.hpp"

struct BatchFileError {
    std::filesystem::path path;  // as the caller gave it, made absolute
    std::string reason;          // the system's words, e.g. "No such file or directory"
};

struct RefusedBatchLine {
    long long lineNumber = 0;  // 1-based
    ScheduleRefusal refusal;
};

struct BatchOutcome {
    std::optional<BatchFileError> fileError;  // set when nothing could be read
    std::vector<RefusedBatchLine> refusedLines;
};

// "Run from File" over the file at path: one valuation and one report line
// (rho, T, C, P, m as "%f", tab-separated, "\n") per line, the record showing
// each line's values and results. A file that cannot be opened or read leaves
// the record as it was and report empty, and is returned as fileError.
BatchOutcome runFromFile(PricerInputs& record, std::string& report, ProgressSink& sink,
                         const std::filesystem::path& path);
