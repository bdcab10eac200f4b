#include "pricer/bond/coupon_debt.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "analytics/abs_value.hpp"
#include "analytics/discount_bond.hpp"
#include "pricer/bond/ladder_sum.hpp"
#include "pricer/bond/payment_schedule.hpp"
#include "pricer/bond/valuation_progress.hpp"

namespace pricer_bond {

namespace {

constexpr int passCount = secantPassCount;

// The trial principal of pass k from the trials and residuals before it.
double trialPrincipal(int pass, const std::array<double, passCount + 1>& x,
                      const std::array<double, passCount + 1>& f) {
    switch (pass) {
        case 1:
            return 0.0;
        case 2:
            return 100.0;
        case 3:
            return secantStep(f[1], f[2], x[1], x[2], 0.0);
        default:
            // A tie or a NaN pairs the third trial with the first.
            return analytics::absValue(f[2]) < analytics::absValue(f[1])
                       ? secantStep(f[3], f[2], x[3], x[2], 0.0)
                       : secantStep(f[3], f[1], x[3], x[1], 0.0);
    }
}

// V of one pass at the trial principal P, walking the dates as the pass does:
// each coupon, then the principal where N is that date exactly.
double bondValue(const BondInputs& record, const std::vector<double>& prices, double P) {
    const double N = record.paymentsPerYear * record.T;
    double V = 0.0;
    for (std::size_t j = 1; j < prices.size(); ++j) {
        const double price = prices[j];
        V = price * (1.0 / record.paymentsPerYear) * record.C + V;
        if (N == static_cast<double>(j)) {
            V = price * P + V;
        }
    }
    return V;
}

// The ladder sum of one pass at the trial principal P: over the square of
// index pairs, each coupon term i <= j, then at i = j the principal term.
double ladderValue(const BondInputs& record, const std::vector<double>& prices, double P) {
    const std::size_t n = prices.size() - 1;
    const double paymentsPerYear = record.paymentsPerYear;
    const double T = record.T;
    const double C = record.C;
    std::vector<double> couponTerms(n + 1);
    std::vector<double> principalTerms(n + 1);
    for (std::size_t i = 1; i <= n; ++i) {
        couponTerms[i] = C / T * prices[i] * (1.0 / paymentsPerYear) * (1.0 / paymentsPerYear);
        principalTerms[i] = prices[i] / paymentsPerYear / T * P;
    }
    return ladderSum(couponTerms, principalTerms);
}

// The four passes over prices known in advance. afterTrial(k, x_k) runs when
// pass k has fixed its trial; passDate(k, j) after each date of pass k.
template <typename AfterTrial, typename PassDate>
CouponDebtValue secantPasses(const BondInputs& record, const std::vector<double>& prices,
                             AfterTrial&& afterTrial, PassDate&& passDate) {
    std::array<double, passCount + 1> x{};
    std::array<double, passCount + 1> f{};
    double V = 0.0;
    double couponValue = 0.0;
    for (int k = 1; k <= passCount; ++k) {
        x[static_cast<std::size_t>(k)] = trialPrincipal(k, x, f);
        const double P = x[static_cast<std::size_t>(k)];
        afterTrial(k, P);
        for (std::size_t j = 1; j < prices.size(); ++j) {
            passDate(k, j);
        }
        V = bondValue(record, prices, P);
        f[static_cast<std::size_t>(k)] = V - P;
        couponValue = k == 1 ? V : couponValue;
    }
    const double P = x[passCount];
    // Only the last pass's ladder value is returned; it depends on that pass's
    // trial and the prices alone.
    const double m = prices.size() > 1 ? ladderValue(record, prices, P) : 0.0;
    const std::size_t n = prices.size() - 1;
    const double principalWeight =
        n >= 1 && record.paymentsPerYear * record.T == static_cast<double>(n) ? prices[n] : 0.0;
    return CouponDebtValue{
        .P = P, .d = V, .m = m, .couponValue = couponValue, .principalWeight = principalWeight};
}

// A date's price is D - (Q D) omega. Rounding keeps its order, so a Q in
// [0, 1] leaves the price in [D - D omega, D]: a price outside says, without
// a false alarm, that its Q left [0, 1]; Q is then taken back from it. With
// omega 0 the price does not depend on Q.
std::optional<pricer_model::ProbabilityOutOfRange> probabilityOutOfRangeOf(
    const BondInputs& record, const std::vector<double>& prices) {
    const double omega = record.omega;
    if (!(omega > 0.0)) {
        return std::nullopt;
    }
    for (std::size_t j = 1; j < prices.size(); ++j) {
        const double T = static_cast<double>(j) / record.paymentsPerYear;
        pricer_model::CreditParams params = creditParamsOf(record);
        params.T = T;
        const double D = analytics::discountFactor(pricer_model::shortRateOf(params), T);
        const double price = prices[j];
        if (price > D || price < D - D * omega) {
            return pricer_model::ProbabilityOutOfRange{.Q = (D - price) / (D * omega), .T = T};
        }
    }
    return std::nullopt;
}

}  // namespace

CouponDebtValue unvaluedCouponDebt() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return CouponDebtValue{
        .P = nan, .d = nan, .m = nan, .couponValue = nan, .principalWeight = nan};
}

std::optional<ScheduleRefusal> checkSchedule(const BondInputs& record) {
    const double paymentDates = std::floor(record.paymentsPerYear * record.T);
    if (paymentDates > maxPaymentDates) {
        return ScheduleRefusal{.paymentDates = paymentDates, .limit = maxPaymentDates};
    }
    return std::nullopt;
}

double secantStep(double fa, double fb, double xa, double xb, double target) {
    return xb + (xa - xb) / (fa - fb) * (target - fb);
}

CouponDebtValue couponDebtFromPrices(const BondInputs& record, const std::vector<double>& prices) {
    CouponDebtValue value = secantPasses(
        record, prices, [](int, double) {}, [](int, std::size_t) {});
    value.probabilityOutOfRange = probabilityOutOfRangeOf(record, prices);
    return value;
}

CouponDebtOutcome valueCouponDebt(const BondInputs& record, analytics::ProgressObserver* progress,
                                  std::stop_token stop) {
    if (auto refusal = checkSchedule(record)) {
        return CouponDebtOutcome{.refusal = std::move(refusal), .value = unvaluedCouponDebt()};
    }
    if (progress == nullptr) {
        const std::vector<double> prices = priceSchedule(record, stop);
        if (stop.stop_requested()) {
            return CouponDebtOutcome{.refusal = std::nullopt, .value = unvaluedCouponDebt()};
        }
        return CouponDebtOutcome{.refusal = std::nullopt,
                                 .value = couponDebtFromPrices(record, prices)};
    }
    // Pass 1's bar moves as the dates come in; the later passes reuse the
    // prices and move it through the same positions.
    progress->setOuterPosition(passPosition(1));
    const std::vector<double> prices = priceScheduleInOrder(
        record, [&](std::size_t j) { progress->setInnerPosition(paymentDatePosition(record, j)); },
        stop);
    if (stop.stop_requested()) {
        return CouponDebtOutcome{.refusal = std::nullopt, .value = unvaluedCouponDebt()};
    }
    CouponDebtValue value = secantPasses(
        record, prices,
        [&](int k, double) {
            if (k > 1) {
                progress->setOuterPosition(passPosition(k));
            }
        },
        [&](int k, std::size_t j) {
            if (k > 1) {
                progress->setInnerPosition(paymentDatePosition(record, j));
            }
        });
    value.probabilityOutOfRange = probabilityOutOfRangeOf(record, prices);
    return CouponDebtOutcome{.refusal = std::nullopt, .value = value};
}

}  // namespace pricer_bond
