/*
 * Values the window's record once and publishes the results to the record, the report and the
 * sink, in that order.
 */
#include "pricer/commands/run_single.hpp"

#include "number_text/report_number.hpp"

namespace pricer_commands {

std::optional<pricer_bond::ScheduleRefusal> runSingle(PricerRecord& record, std::string& report,
                                                      analytics::ProgressSink& sink,
                                                      std::stop_token stop) {
    // Checked before the report is cleared, so a refusal leaves the previous report standing.
    if (auto refusal = pricer_bond::checkSchedule(record)) {
        return refusal;
    }
    report.clear();
    const pricer_bond::CouponDebtValue value =
        pricer_bond::valueCouponDebt(record, &sink, stop).value;
    // Written only after the valuation has returned, because it takes this same record as its
    // input.
    record.P = value.P;
    record.d = value.d;
    number_text::appendReportNumber(report, value.m);
    report += '\n';
    sink.showRecord();
    sink.setInnerPosition(0);
    sink.setOuterPosition(0);
    return std::nullopt;
}

}  // namespace pricer_commands
