/*
 * Formats a valued line as five tab-separated numbers appended to the caller's string, which keeps
 * its earlier content.
 */
#include "pricer/batch/batch_report_line.hpp"

#include "number_text/report_number.hpp"

namespace pricer_batch {

void appendBatchReportLine(std::string& report, const pricer_bond::BondInputs& inputs,
                           const pricer_bond::CouponDebtValue& value) {
    using number_text::appendReportNumber;
    // The columns do not follow the batch file's field order: rho is the fourth field there but
    // comes first here.
    appendReportNumber(report, inputs.rho);
    report += '\t';
    appendReportNumber(report, inputs.T);
    report += '\t';
    appendReportNumber(report, inputs.C);
    report += '\t';
    appendReportNumber(report, value.P);
    report += '\t';
    appendReportNumber(report, value.m);
    report += '\n';
}

void appendBatchReportLine(std::string& report, const BatchLineValue& line) {
    appendBatchReportLine(report, line.inputs, line.value);
}

}  // namespace pricer_batch
