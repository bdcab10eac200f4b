#include "pricer/commands/run_single.hpp"

#include "number_text/report_number.hpp"
#include "pricer/bond/payment_grid_maturity.hpp"

namespace pricer_commands {

std::optional<pricer_bond::ScheduleRefusal> runSingle(PricerRecord& record, std::string& report,
                                                      analytics::ProgressSink& sink,
                                                      std::stop_token stop,
                                                      pricer_bond::CouponDebtValue* valued) {
    if (auto refusal = pricer_bond::checkSchedule(record)) {
        return refusal;
    }
    report.clear();
    // A T a rounding error off a payment date is that date, as in every mode.
    const pricer_bond::CouponDebtValue value =
        pricer_bond::valueCouponDebt(pricer_bond::withMaturityOnPaymentGrid(record), &sink, stop)
            .value;
    if (valued != nullptr) {
        *valued = value;
    }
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
