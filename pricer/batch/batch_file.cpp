/*
 * Runs a batch over a file and returns any read problem as a value. The path overload opens the
 * file and lends its handle to the other overload, which stacks a byte source and a line reader on
 * it, lets runBatch consume the lines, and then asks the reader how its input ended.
 */
#include "pricer/batch/batch_file.hpp"

#include "files/file_byte_source.hpp"
#include "files/owned_file.hpp"

namespace pricer_batch {

// A read error takes precedence over a shrunken file when both are set.
std::optional<files::FileError> batchReadFailure(const BatchLineReader& reader,
                                                 const std::filesystem::path& path) {
    if (reader.readError() != 0) {
        return files::fileError(path, reader.readError());
    }
    if (reader.shrank()) {
        return files::fileError(path, files::shrankReason);
    }
    return std::nullopt;
}

std::optional<files::FileError> valueBatchFile(std::FILE* file, const std::filesystem::path& path,
                                               const pricer_bond::BondInputs& record,
                                               const BatchLineConsumer& consume,
                                               const BatchValuation& valuation,
                                               analytics::ProgressObserver* progress,
                                               std::stop_token stop) {
    // The reader keeps a reference to source, so source must be declared first and outlive it.
    files::FileByteSource source(file);
    BatchLineReader reader(source);
    runBatch(reader, record, consume, valuation, progress, stop);
    // The reader's state is meaningful only once runBatch has finished reading. A run that was
    // stopped without a read problem returns no error.
    return batchReadFailure(reader, path);
}

std::optional<files::FileError> valueBatchFile(const std::filesystem::path& path,
                                               const pricer_bond::BondInputs& record,
                                               const BatchLineConsumer& consume,
                                               const BatchValuation& valuation,
                                               analytics::ProgressObserver* progress,
                                               std::stop_token stop) {
    files::OpenedFile opened = files::openFile(path, "r");
    if (!opened.file) {
        // Nothing has been handed to consume at this point.
        return std::move(opened.error);
    }
    // opened stays in scope until the call returns, which keeps the lent handle valid throughout
    // the batch.
    return valueBatchFile(opened.file.get(), path, record, consume, valuation, progress, stop);
}

}  // namespace pricer_batch
