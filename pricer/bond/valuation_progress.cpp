/*
 * Works out the progress positions of a valuation from pass and date numbers alone, so a replay
 * sets them without pricing anything.
 */
#include "pricer/bond/valuation_progress.hpp"

#include "pricer/bond/coupon_debt.hpp"
#include "pricer/bond/payment_schedule.hpp"

namespace pricer_bond {

int passPosition(int pass) {
    return static_cast<int>(pass * 25.0);
}

int paymentDatePosition(const BondInputs& record, std::size_t j) {
    const double value = 1.0 / record.paymentsPerYear / record.T * static_cast<double>(j) * 100.0;
    // Written as a negation so that NaN, which fails the comparison, also gives 0.
    if (!(value >= 0.0)) {
        return 0;
    }
    // Values from 100 to below 101 truncate to 100 by themselves.
    if (value >= 101.0) {
        return 100;
    }
    return static_cast<int>(value);
}

void replayValuationProgress(const BondInputs& record, analytics::ProgressObserver& progress) {
    if (checkSchedule(record)) {
        return;
    }
    const std::size_t n = paymentDateCount(record);
    for (int k = 1; k <= secantPassCount; ++k) {
        progress.setOuterPosition(passPosition(k));
        for (std::size_t j = 1; j <= n; ++j) {
            progress.setInnerPosition(paymentDatePosition(record, j));
        }
    }
}

}  // namespace pricer_bond
