#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <stop_token>

#include "files/file_error.hpp"
#include "pricer/batch/batch_run.hpp"

namespace pricer_batch {

// The batch file at path, valued line by line: every line resolved against
// the holding values that start as the record's, valued, and handed to
// consume in file order on the caller's thread. The error, when the file
// cannot be opened, or when a read fails part way or the file is cut short
// while it is read (the lines before have been handed over).
[[nodiscard]] std::optional<files::FileError> valueBatchFile(
    const std::filesystem::path& path, const pricer_bond::BondInputs& record,
    const BatchLineConsumer& consume, const BatchValuation& valuation = engineBatchValuation(),
    analytics::ProgressObserver* progress = nullptr, std::stop_token stop = {});

// The same for a file the caller has opened (for reading, nothing read yet),
// named path in the error. progress and stop as for runBatch.
[[nodiscard]] std::optional<files::FileError> valueBatchFile(
    std::FILE* file, const std::filesystem::path& path, const pricer_bond::BondInputs& record,
    const BatchLineConsumer& consume, const BatchValuation& valuation = engineBatchValuation(),
    analytics::ProgressObserver* progress = nullptr, std::stop_token stop = {});

// Why reader stopped before the end of its file, if it did.
[[nodiscard]] std::optional<files::FileError> batchReadFailure(const BatchLineReader& reader,
                                                               const std::filesystem::path& path);

}  // namespace pricer_batch
