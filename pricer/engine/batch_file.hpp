#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "analytics/progress_sink.hpp"
#include "pricer/engine/batch_line_reader.hpp"
#include "pricer/engine/batch_run.hpp"
#include "pricer/engine/coupon_debt.hpp"
#include "pricer/engine/pricer_inputs.hpp"

struct RefusedBatchLine {
    long long lineNumber = 0;  // 1-based
    ScheduleRefusal refusal;
};

struct BatchOutcome {
    std::optional<BatchFileError> fileError;  // set when the file could not be opened or read
    std::vector<RefusedBatchLine> refusedLines;
};

// Appends one report line: the record's rho, T and C, its P, and m, each as
// "%f", tab-separated, ended by "\n".
void appendBatchReportLine(std::string& report, const PricerInputs& record, double m);

// "Run from File" over the file at path: one valuation and one report line
// per line, the record showing each line's values and results. For every
// line, in file order and on the caller's thread: the record takes the line's
// T, C, X and rho, the sink gets the valuation's indicator positions, the
// record takes P and d, the report line is appended, then showRecord, inner
// 0, outer 0. Lines may be valued ahead on other threads. A refused schedule
// is reported with P and m as nan (the record's P and d too) and listed.
// A file that cannot be opened or read leaves the record as it was and report
// empty, and is returned as fileError; a read that fails part way keeps the
// lines before it.
BatchOutcome runFromFile(PricerInputs& record, std::string& report, ProgressSink& sink,
                         const std::filesystem::path& path,
                         const BatchValuation& valuation = engineBatchValuation());
