#pragma once

// The first-passage series of the default probability, written once over
// any kind of number (analytics/number_kinds.hpp): with doubles it is the
// valuation itself; with numbers that carry derivatives it gives the same
// values, each distribution value of the series from the same exact rows,
// with the derivatives of the function the valuation computes, following
// every choice of form the valuation makes.

#include <cmath>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "analytics/normal_cdf.hpp"
#include "pricer/model/credit_params.hpp"
#include "pricer/model/log_ratio_moments.hpp"

namespace pricer_model {

// 1 / steps, multiplied in: gridFactor to the bit at 200 steps.
inline double gridFactorOf(int steps) {
    return 1.0 / steps;
}

// Grid time t_i = (i T) factor.
inline double gridTime(int i, double T, double factor) {
    return (static_cast<double>(i) * T) * factor;
}

// The factors of M and S that depend on the record alone, each formed as
// the formulas form it, so M and S come out the same bits whether the
// factors are formed once per series or at every call.
template <typename Number>
struct SeriesFactors {
    Number beta;
    Number E;  // exp(-beta T), T the claim's maturity
    Number h;  // 0.5 eta^2 / beta^3
    Number varianceSlope;
    Number varianceDecay;
    Number varianceDoubleDecay;
    Number meanSlope;
    Number meanGrowth;
    Number meanDecay;
};

template <typename Number>
SeriesFactors<Number> seriesFactorsOf(const BasicCreditParams<Number>& p) {
    using std::exp;
    using std::pow;
    const Number& rho = p.rho;
    const Number& sigma = p.sigma;
    const Number& eta = p.eta;
    const Number& beta = p.beta;
    const Number& alpha = p.alpha;
    const Number sigmaSquared = pow(sigma, 2);
    const Number etaSquared = pow(eta, 2);
    const Number betaSquared = pow(beta, 2);
    const Number betaCubed = pow(beta, 3);
    const Number h = 0.5 * etaSquared / betaCubed;
    const Number u = 1.0 / beta;
    return SeriesFactors<Number>{
        .beta = beta,
        .E = exp(-beta * p.T),
        .h = h,
        .varianceSlope = sigmaSquared + rho / beta * sigma * eta + etaSquared / betaSquared,
        .varianceDecay = rho * sigma * eta / betaSquared + 2.0 * etaSquared / betaCubed,
        .varianceDoubleDecay = 0.5 * etaSquared / betaCubed,
        .meanSlope =
            (alpha - rho * sigma * eta) * u - etaSquared / betaSquared - 0.5 * sigmaSquared,
        .meanGrowth = rho * sigma * eta / betaSquared + h,
        .meanDecay = u * p.r - alpha / betaSquared + etaSquared / betaCubed,
    };
}

// 1 - exp(-beta t), shared by M and S at the same t.
template <typename Number>
Number decayAt(const SeriesFactors<Number>& f, double t) {
    using std::exp;
    return 1.0 - exp(-f.beta * t);
}

// The three terms of S combined left to right.
template <typename Number>
Number varianceAt(const SeriesFactors<Number>& f, double t, const Number& decay) {
    using std::exp;
    return t * f.varianceSlope - decay * f.varianceDecay +
           (1.0 - exp(-2.0 * f.beta * t)) * f.varianceDoubleDecay;
}

// The four terms of M combined left to right; the second grows with
// exp(+beta t).
template <typename Number>
Number meanAt(const SeriesFactors<Number>& f, double t, const Number& decay) {
    using std::exp;
    return t * f.meanSlope + (exp(f.beta * t) - 1.0) * f.meanGrowth * f.E + decay * f.meanDecay -
           decay * f.E * f.h;
}

// The grid values of M and S of one record, entries 1 ... steps.
template <typename Number>
struct SeriesGrid {
    int steps = 0;
    std::vector<Number> mean;
    std::vector<Number> variance;
};

template <typename Number>
void fillGrid(SeriesGrid<Number>& grid, const BasicCreditParams<Number>& p, int steps) {
    const SeriesFactors<Number> factors = seriesFactorsOf(p);
    const double factor = gridFactorOf(steps);
    grid.steps = steps;
    grid.mean.assign(static_cast<std::size_t>(steps) + 1, Number{});
    grid.variance.assign(static_cast<std::size_t>(steps) + 1, Number{});
    for (int i = 1; i <= steps; ++i) {
        const double t = gridTime(i, p.T, factor);
        const Number decay = decayAt(factors, t);
        const BasicLogRatioMoments<Number> moments = logRatioMomentsAt(
            p, t,
            BasicLogRatioMoments<Number>{.mean = meanAt(factors, t, decay),
                                         .variance = varianceAt(factors, t, decay)});
        grid.variance[static_cast<std::size_t>(i)] = moments.variance;
        grid.mean[static_cast<std::size_t>(i)] = moments.mean;
    }
}

// Whether rise / spread^0.5 may be NaN, without taking the root: the root is
// NaN for a NaN or negative spread (a negative one counts here however it
// comes out), 0 only for a zero spread and infinite only for an infinite one.
inline bool isNaNTransition(double rise, double spread) {
    return std::isnan(rise) || !(spread >= 0.0) || (rise == 0.0 && spread == 0.0) ||
           (std::isinf(rise) && std::isinf(spread));
}

// The rows of the series that can reach their sums, formed on the grid's
// values: from the first grid point whose passage probability can be
// nonzero (a nonzero threshold value or a NaN transition from an earlier
// point). Before it every q_i is +0, and its columns add to a later sum only
// through a NaN transition (NaN x 0). From it on every term is added: a zero
// q_j adds +0 to a sum that starts at +0 and is never -0, the same bits as
// leaving the term out.
struct SeriesRows {
    int first = 0;
    // Row i has a NaN transition in a column before first.
    std::vector<unsigned char> nanBeforeFirst;
    // N(b_ij) for i = first ... steps and j = first ... i - 1, row after row,
    // in this thread's table: valid until the thread's next series.
    const double* transitionCdf = nullptr;
};

// mean, variance and thresholdCdf hold entries 1 ... steps. A long series
// shares the forming of its rows among idle threads.
[[nodiscard]] SeriesRows seriesRowsOf(const double* mean, const double* variance,
                                      const double* thresholdCdf, int steps);

inline std::size_t rowOffset(int first, int i) {
    const auto before = static_cast<std::size_t>(i - first);
    return before == 0 ? 0 : before * (before - 1) / 2;
}

// N(b_ij) with its derivatives, its value from the exact row, to the bit;
// the transition itself is read for its derivatives. Out of line, so that
// the recursion around it keeps its own registers.
template <typename Number>
[[gnu::noinline]] Number transitionCdfWithValue(const SeriesGrid<Number>& grid, std::size_t i,
                                                std::size_t j, double value) {
    using std::sqrt;
    return normalCdfWithValue(
        (grid.mean[j] - grid.mean[i]) / sqrt(grid.variance[i] - grid.variance[j]), value);
}

// Q: the sum of the steps passage probabilities, added in ascending order.
// The recursion runs in order on the calling thread.
template <typename Number>
Number defaultProbabilityOf(const BasicCreditParams<Number>& p, int steps) {
    using analytics::normalCdf;
    using std::log;
    using std::pow;
    using std::sqrt;
    constexpr bool plain = std::is_same_v<Number, double>;
    SeriesGrid<Number> grid;
    fillGrid(grid, p, steps);
    const auto count = static_cast<std::size_t>(steps) + 1;
    std::vector<Number> thresholdCdf(count, Number{});
    const Number logX = log(p.X);
    for (std::size_t i = 1; i < count; ++i) {
        thresholdCdf[i] = normalCdf((-logX - grid.mean[i]) / pow(grid.variance[i], 0.5));
    }
    // The rows are formed on the values; a plain series is its own values.
    std::vector<double> values;
    const double* mean = nullptr;
    const double* variance = nullptr;
    const double* threshold = nullptr;
    if constexpr (plain) {
        mean = grid.mean.data();
        variance = grid.variance.data();
        threshold = thresholdCdf.data();
    } else {
        using analytics::valueOf;
        values.resize(3 * count);
        for (std::size_t i = 0; i < count; ++i) {
            values[i] = valueOf(grid.mean[i]);
            values[count + i] = valueOf(grid.variance[i]);
            values[2 * count + i] = valueOf(thresholdCdf[i]);
        }
        mean = values.data();
        variance = mean + count;
        threshold = variance + count;
    }
    const SeriesRows rows = seriesRowsOf(mean, variance, threshold, steps);

    std::vector<Number> passage(count, Number{});
    Number sum{};
    const auto first = static_cast<std::size_t>(rows.first);
    for (int i = 1; i <= steps; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        Number q = thresholdCdf[ui];
        if (i > 1) {
            Number s{};
            if (i >= rows.first) {
                if (rows.nanBeforeFirst[ui]) {
                    for (std::size_t j = 1; j < first; ++j) {
                        if (isNaNTransition(mean[j] - mean[ui], variance[ui] - variance[j])) {
                            s = normalCdf((grid.mean[j] - grid.mean[ui]) /
                                          pow(grid.variance[ui] - grid.variance[j], 0.5)) *
                                    passage[j] +
                                s;
                        }
                    }
                }
                const double* row = rows.transitionCdf + rowOffset(rows.first, i);
                for (std::size_t j = first; j < ui; ++j) {
                    if constexpr (plain) {
                        s = row[j - first] * passage[j] + s;
                    } else {
                        s = transitionCdfWithValue(grid, ui, j, row[j - first]) * passage[j] + s;
                    }
                }
            }
            q = thresholdCdf[ui] - s;
        }
        passage[ui] = q;
        sum = q + sum;
    }
    return sum;
}

}  // namespace pricer_model
