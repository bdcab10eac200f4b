/*
 * Appends one tab-separated row per batch line in the fixed order rho, T, C, P, m, ending in a
 * line feed; the second overload takes these from a valued line.
 */
#include "pricer/engine/batch_report_line.hpp"

#include "number_text/report_number.hpp"

namespace pricer {

void appendBatchReportLine(std::string& report, const PricerRecord& record, double m) {
    using number_text::appendReportNumber;
    appendReportNumber(report, record.rho);
    report += '\t';
    appendReportNumber(report, record.T);
    report += '\t';
    appendReportNumber(report, record.C);
    report += '\t';
    // P is taken from the record, so it must hold the line's result before this call.
    appendReportNumber(report, record.P);
    report += '\t';
    appendReportNumber(report, m);
    report += '\n';
}

void appendBatchReportLine(std::string& report, const BatchLineResult& line) {
    appendBatchReportLine(report, line.record, line.value.m);
}

}  // namespace pricer
