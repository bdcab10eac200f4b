#include "pricer/engine/batch_file.hpp"

#include "analytics/report_number.hpp"
#include "pricer/engine/batch_holding_values.hpp"

void appendBatchReportLine(std::string& report, const PricerInputs& record, double m) {
    appendReportNumber(report, record.rho);
    report += '\t';
    appendReportNumber(report, record.T);
    report += '\t';
    appendReportNumber(report, record.C);
    report += '\t';
    appendReportNumber(report, record.P);
    report += '\t';
    appendReportNumber(report, m);
    report += '\n';
}

BatchOutcome runFromFile(PricerInputs& record, std::string& report, ProgressSink& sink,
                         const std::filesystem::path& path, const BatchValuation& valuation) {
    BatchOutcome outcome;
    OpenedBatchFile opened = openBatchFile(path);
    report.clear();
    if (!opened.file) {
        outcome.fileError = std::move(opened.error);
        return outcome;
    }
    BatchLineReader reader(opened.file.get());
    runBatch(reader, record, valuation, [&](const BatchLineResult& line) {
        copyHoldingValues(holdingValuesOf(line.record), record);
        if (line.refusal) {
            outcome.refusedLines.push_back(
                RefusedBatchLine{.lineNumber = line.lineNumber, .refusal = *line.refusal});
        } else {
            valuation.replayProgress(line.record, sink);
        }
        record.P = line.record.P;
        record.d = line.record.d;
        appendBatchReportLine(report, record, line.value.m);
        sink.showRecord();
        sink.setInnerPosition(0);
        sink.setOuterPosition(0);
    });
    if (reader.readError() != 0) {
        outcome.fileError = batchFileError(path, reader.readError());
    }
    return outcome;
}
