/*
 * Opens the file, runs the batch over a reader that borrows its handle, and turns a failed read
 * into the returned error; opened is declared before reader and so outlives it.
 */
#include "pricer/engine/batch_file.hpp"

#include "files/owned_file.hpp"

namespace pricer {

std::optional<files::FileError> valueBatchFile(const std::filesystem::path& path,
                                               const PricerRecord& record,
                                               const BatchLineConsumer& consume,
                                               const BatchValuation& valuation) {
    files::OpenedFile opened = files::openFile(path, "r");
    if (!opened.file) {
        return std::move(opened.error);
    }
    BatchLineReader reader(opened.file.get());
    runBatch(reader, record, consume, valuation);
    // Can be asked only after the run, since the reader meets a read error while lines are being
    // consumed.
    if (reader.readError() != 0) {
        return files::fileError(path, reader.readError());
    }
    return std::nullopt;
}

}  // namespace pricer
