/*
 * Values a coupon bond that can default, term by term. The mean and variance terms feed a
 * threshold and a transition term, passageTerm turns these into the default probability of one
 * time step, the steps are summed, and riskyZeroPrice takes the expected loss off the discount
 * factor. valueCouponDebt prices the payment dates in four passes, each with a new trial
 * principal, looking for the one at which the bond is worth its principal. That path shares two
 * static tables, so it must run on one thread at a time; pricedOnceValueCouponDebt keeps its
 * tables local.
 */
#include "literal_pricer.hpp"

#include <array>
#include <cmath>
#include <vector>

#include <oneapi/tbb/parallel_for.h>

#include "analytics/abs_value.hpp"
#include "analytics/discount_bond.hpp"
#include "analytics/normal_cdf.hpp"
#include "number_text/report_number.hpp"

using namespace analytics;
using namespace number_text;
using namespace pricer_model;
using namespace pricer_bond;

namespace literal {

namespace {

std::array<double, pricer_model::mostSeriesSteps + 1> passageTable{};
std::array<double, 1040> priceTable{};

// 1.0 / 200 is the double 0.005.
double gridTime(int i, double T, int steps) {
    // At i == steps this can miss T by a rounding: with T = 1 and 49 steps, 49 * (1.0 / 49) is
    // 0.9999999999999999. Regrouping the product can change the bits of all that is built on it.
    return (static_cast<double>(i) * T) * (1.0 / steps);
}

}  // namespace

double discountFactor(analytics::ShortRateParams params, double T) {
    return std::exp(bondA(params, T) - bondB(params.beta, T) * params.r);
}

double varianceTerm(double t, CreditParams p) {
    return t * (std::pow(p.sigma, 2) + p.rho / p.beta * p.sigma * p.eta +
                std::pow(p.eta, 2) / std::pow(p.beta, 2)) -
           (1.0 - std::exp(-p.beta * t)) * (p.rho * p.sigma * p.eta / std::pow(p.beta, 2) +
                                            2.0 * std::pow(p.eta, 2) / std::pow(p.beta, 3)) +
           (1.0 - std::exp(-2.0 * p.beta * t)) * (0.5 * std::pow(p.eta, 2) / std::pow(p.beta, 3));
}

// Depends on p.T as well as on t, through E, so the terms of one maturity cannot serve another.
// beta must not be 0, here and in varianceTerm.
double meanTerm(double t, CreditParams p) {
    const double h = 0.5 * std::pow(p.eta, 2) / std::pow(p.beta, 3);
    const double u = 1.0 / p.beta;
    const double E = std::exp(-p.beta * p.T);
    return t * ((p.alpha - p.rho * p.sigma * p.eta) * u - std::pow(p.eta, 2) / std::pow(p.beta, 2) -
                0.5 * std::pow(p.sigma, 2)) +
           (std::exp(p.beta * t) - 1.0) * (p.rho * p.sigma * p.eta / std::pow(p.beta, 2) + h) * E +
           (1.0 - std::exp(-p.beta * t)) * (u * p.r - p.alpha / std::pow(p.beta, 2) +
                                            std::pow(p.eta, 2) / std::pow(p.beta, 3)) -
           (1.0 - std::exp(-p.beta * t)) * E * h;
}

double thresholdTerm(int i, CreditParams p, int steps) {
    const double t = gridTime(i, p.T, steps);
    return (-std::log(p.X) - meanTerm(t, p)) / std::pow(varianceTerm(t, p), 0.5);
}

// Needs j < i: at j == i both differences are 0 and the quotient is nan.
double transitionTerm(int i, int j, CreditParams p, int steps) {
    const double ti = gridTime(i, p.T, steps);
    const double tj = gridTime(j, p.T, steps);
    return (meanTerm(tj, p) - meanTerm(ti, p)) /
           std::pow(varianceTerm(ti, p) - varianceTerm(tj, p), 0.5);
}

// Reads slots 1 to i - 1 of passageTable, so the earlier steps must have been computed just
// before, in ascending order and with the same p and steps. Step 3, for example, takes normalCdf
// of its threshold less the shares of steps 1 and 2 already stored.
double passageTerm(int i, CreditParams p, int steps) {
    double q;
    if (i == 1) {
        q = normalCdf(thresholdTerm(1, p, steps));
    } else {
        double s = 0.0;
        for (int j = 1; j <= i - 1; ++j) {
            s = normalCdf(transitionTerm(i, j, p, steps)) *
                    passageTable[static_cast<std::size_t>(j)] +
                s;
        }
        q = normalCdf(thresholdTerm(i, p, steps)) - s;
    }
    passageTable[static_cast<std::size_t>(i)] = q;
    return q;
}

double defaultProbability(CreditParams p, int steps) {
    double Q = 0.0;
    for (int i = 1; i <= steps; ++i) {
        Q = passageTerm(i, p, steps) + Q;
    }
    return Q;
}

double riskyZeroPrice(CreditParams p, int steps) {
    // The qualifier is needed: the argument's type lives in analytics, so a plain call would also
    // find analytics::discountFactor.
    const double D = literal::discountFactor(shortRateOf(p), p.T);
    const double Q = literal::defaultProbability(p, steps);
    // With D = 0.9, Q = 0.1 and omega = 0.5 the claim is worth 0.9 - 0.045 = 0.855.
    return D - Q * D * p.omega;
}

// Finds where the line through both points reaches target. Trials 0 and 100 with residuals 60 and
// -20 give 100 + (-100 / 80) * 20 = 75; equal residuals divide by zero.
double secantStep(double fa, double fb, double xa, double xb, double target) {
    return xb + (xa - xb) / (fa - fb) * (target - fb);
}

namespace {

// Step 2 of pass k: its trial principal from the trials and residuals before.
void chooseTrial(int k, std::array<double, 5>& x, const std::array<double, 5>& f) {
    if (k == 1) {
        x[1] = 0.0;
    } else if (k == 2) {
        x[2] = 100.0;
    } else if (k == 3) {
        x[3] = secantStep(f[1], f[2], x[1], x[2], 0.0);
    } else if (absValue(f[2]) < absValue(f[1])) {
        // Trial 3 is paired with whichever of the first two left the smaller residual; on a tie
        // the strict < picks trial 1.
        x[4] = secantStep(f[3], f[2], x[3], x[2], 0.0);
    } else {
        x[4] = secantStep(f[3], f[1], x[3], x[1], 0.0);
    }
}

}  // namespace

double valueCouponDebt(PricerRecord& record, ProgressSink& sink) {
    std::array<double, 5> x{};
    std::array<double, 5> f{};
    double V = 0.0;
    double m = 0.0;
    for (int k = 1; k <= 4; ++k) {
        sink.setOuterPosition(static_cast<int>(k * 25.0));
        chooseTrial(k, x, f);
        record.P = x[static_cast<std::size_t>(k)];
        V = 0.0;
        m = 0.0;
        if (record.paymentsPerYear * record.T >= 1.0) {
            for (int j = 1; j <= record.paymentsPerYear * record.T; ++j) {
                CreditParams p = creditParamsOf(record);
                p.T = j / record.paymentsPerYear;
                const double price = literal::riskyZeroPrice(p, record.seriesSteps);
                // The ladder below reads these prices again; at() throws std::out_of_range from
                // date 1040 on, instead of writing past the table.
                priceTable.at(static_cast<std::size_t>(j)) = price;
                V = price * (1.0 / record.paymentsPerYear) * record.C + V;
                // The principal falls due only at a date that meets the maturity exactly: 2
                // payments a year over 1.75 years make 3.5, so j runs to 3 and no principal is
                // added.
                if (record.paymentsPerYear * record.T == j) {
                    V = price * record.P + V;
                }
                sink.setInnerPosition(
                    static_cast<int>(1.0 / record.paymentsPerYear / record.T * j * 100.0));
            }
        }
        if (1.0 <= record.paymentsPerYear * record.T) {
            for (int j = 1; j <= record.paymentsPerYear * record.T; ++j) {
                // Adds up a ladder of n equal bonds, one maturing at each payment date j, where n
                // = paymentsPerYear * T is whole and each bond has 1/n of coupon and principal.
                // With n = 3, the price of date 1 counts in three bonds, date 2 in two, date 3 in
                // one.
                for (int i = 1; i <= record.paymentsPerYear * record.T; ++i) {
                    const double price = priceTable.at(static_cast<std::size_t>(i));
                    if (i <= j) {
                        m = m + record.C / record.T * price * (1.0 / record.paymentsPerYear) *
                                    (1.0 / record.paymentsPerYear);
                        if (i == j) {
                            m = m + price / record.paymentsPerYear / record.T * record.P;
                        }
                    }
                }
            }
        }
        f[static_cast<std::size_t>(k)] = V - record.P;
    }
    // V and m come from the fourth pass, and record.P keeps its trial.
    record.d = V;
    return m;
}

double runSingle(PricerRecord& record, std::string& report, ProgressSink& sink) {
    report.clear();
    const double m = valueCouponDebt(record, sink);
    appendReportNumber(report, m);
    report += '\n';
    sink.showRecord();
    sink.setInnerPosition(0);
    sink.setOuterPosition(0);
    return m;
}

namespace {

// Computes the series of passageTerm with 200 steps fixed, whatever the record's seriesSteps, and
// with local arrays in place of the static table, so several dates can run at once.
double storedTermsPrice(CreditParams p) {
    std::array<double, 201> M{};
    std::array<double, 201> S{};
    std::array<double, 201> q{};
    for (std::size_t i = 1; i <= 200; ++i) {
        M[i] = meanTerm(gridTime(static_cast<int>(i), p.T, 200), p);
        S[i] = varianceTerm(gridTime(static_cast<int>(i), p.T, 200), p);
    }
    double Q = 0.0;
    for (std::size_t i = 1; i <= 200; ++i) {
        const double a = (-std::log(p.X) - M[i]) / std::pow(S[i], 0.5);
        double s = 0.0;
        for (std::size_t j = 1; j < i; ++j) {
            s = normalCdf((M[j] - M[i]) / std::pow(S[i] - S[j], 0.5)) * q[j] + s;
        }
        q[i] = i == 1 ? normalCdf(a) : normalCdf(a) - s;
        Q = q[i] + Q;
    }
    const double D = literal::discountFactor(shortRateOf(p), p.T);
    return D - Q * D * p.omega;
}

}  // namespace

double pricedOnceValueCouponDebt(PricerRecord& record) {
    int n = 0;
    while (n + 1 <= record.paymentsPerYear * record.T) {
        ++n;
    }
    // Pricing before the passes relies on a price not depending on record.P, the field the passes
    // change.
    std::vector<double> prices(static_cast<std::size_t>(n) + 1);
    // Each date's series has tables of its own, so the dates may be priced at
    // once; this only shortens the tests.
    tbb::parallel_for(1, n + 1, [&](int j) {
        CreditParams p = creditParamsOf(record);
        p.T = j / record.paymentsPerYear;
        prices[static_cast<std::size_t>(j)] = storedTermsPrice(p);
    });
    std::array<double, 5> x{};
    std::array<double, 5> f{};
    double V = 0.0;
    double m = 0.0;
    for (int k = 1; k <= 4; ++k) {
        chooseTrial(k, x, f);
        record.P = x[static_cast<std::size_t>(k)];
        V = 0.0;
        m = 0.0;
        for (std::size_t j = 1; j < prices.size(); ++j) {
            V = prices[j] * (1.0 / record.paymentsPerYear) * record.C + V;
            if (record.paymentsPerYear * record.T == static_cast<double>(j)) {
                V = prices[j] * record.P + V;
            }
        }
        for (std::size_t j = 1; j < prices.size(); ++j) {
            // Sums in the order of the literal form; another order could round differently.
            for (std::size_t i = 1; i < prices.size(); ++i) {
                if (i <= j) {
                    m = m + record.C / record.T * prices[i] * (1.0 / record.paymentsPerYear) *
                                (1.0 / record.paymentsPerYear);
                    if (i == j) {
                        m = m + prices[i] / record.paymentsPerYear / record.T * record.P;
                    }
                }
            }
        }
        f[static_cast<std::size_t>(k)] = V - record.P;
    }
    record.d = V;
    return m;
}

}  // namespace literal
