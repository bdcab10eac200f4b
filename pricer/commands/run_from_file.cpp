/*
 * Values a batch file for the window by opening it, handing it to valueBatchFile and publishing
 * each line the callback receives. The record supplies the inputs the batch starts from and is
 * then overwritten line by line, so record, report and sink move together. Failures to open or
 * read end in fileError, refused schedules in refusedLines.
 */
#include "pricer/commands/run_from_file.hpp"

#include "files/owned_file.hpp"
#include "pricer/batch/batch_file.hpp"
#include "pricer/batch/batch_report_line.hpp"

namespace pricer_commands {

BatchOutcome runFromFile(PricerRecord& record, std::string& report, analytics::ProgressSink& sink,
                         const std::filesystem::path& path,
                         const pricer_batch::BatchValuation& valuation, std::stop_token stop) {
    BatchOutcome outcome;
    report.clear();
    // A window must never wait on its file: a FIFO or a device is refused
    // like a missing file, before anything is read.
    files::OpenedFile opened = files::openRegularFile(path);
    if (!opened.file) {
        outcome.fileError = std::move(opened.error);
        return outcome;
    }
    outcome.fileError = pricer_batch::valueBatchFile(
        opened.file.get(), path, record,
        [&](const pricer_batch::BatchLineValue& line) {
            if (line.refusal) {
                outcome.refusedLines.push_back(
                    RefusedBatchLine{.lineNumber = line.lineNumber, .refusal = *line.refusal});
            }
            // The cast assigns only the inputs; P and d belong to the derived record and follow
            // separately. All three, and the report line, must be in place before showRecord.
            static_cast<pricer_bond::BondInputs&>(record) = line.inputs;
            record.P = line.value.P;
            record.d = line.value.d;
            pricer_batch::appendBatchReportLine(report, line);
            sink.showRecord();
            sink.setInnerPosition(0);
            sink.setOuterPosition(0);
        },
        valuation, &sink, stop);
    return outcome;
}

}  // namespace pricer_commands
