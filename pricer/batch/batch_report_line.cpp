#include "pricer/batch/batch_report_line.hpp"

#include "number_text/report_number.hpp"

namespace pricer_batch {

void appendBatchReportLine(std::string& report, const pricer_bond::PricerRecord& record, double m) {
    using number_text::appendReportNumber;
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

void appendBatchReportLine(std::string& report, const BatchLineResult& line) {
    appendBatchReportLine(report, line.record, line.value.m);
}

}  // namespace pricer_batch
