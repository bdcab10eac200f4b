#pragma once

#include <filesystem>
#include <optional>

#include "files/file_error.hpp"
#include "pricer/engine/batch_run.hpp"

namespace pricer {

// The batch file at path, valued line by line: every line resolved against
// the holding values that start as the record's, valued, and handed to
// consume in file order on the caller's thread. The error, when the file
// cannot be opened, or when a read fails part way (the lines before it have
// been handed over).
[[nodiscard]] std::optional<files::FileError> valueBatchFile(
    const std::filesystem::path& path, const PricerRecord& record, const BatchLineConsumer& consume,
    const BatchValuation& valuation = engineBatchValuation());

}  // namespace pricer
