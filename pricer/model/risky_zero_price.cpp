#include "pricer/model/risky_zero_price.hpp"

#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>

#include "analytics/discount_bond.hpp"
#include "analytics/normal_cdf.hpp"
#include "analytics/transition_row.hpp"
#include "pricer/model/log_ratio_moments.hpp"

namespace pricer_model {

namespace {

// 1 / steps, multiplied in: gridFactor to the bit at 200 steps.
double gridFactorOf(int steps) {
    return 1.0 / steps;
}

double gridTime(int i, double T, double factor) {
    return (static_cast<double>(i) * T) * factor;
}

// The grid values of M and S of one record, entries 1 ... steps.
struct SeriesGrid {
    int steps = seriesSteps;
    std::vector<double> mean;
    std::vector<double> variance;
};

// The factors of M and S that depend on the record alone, each formed as
// the formulas form it, so M and S come out the same bits whether the
// factors are formed once per series or at every call.
struct SeriesFactors {
    double beta;
    double E;  // exp(-beta T), T the claim's maturity
    double h;  // 0.5 eta^2 / beta^3
    double varianceSlope;
    double varianceDecay;
    double varianceDoubleDecay;
    double meanSlope;
    double meanGrowth;
    double meanDecay;
};

SeriesFactors seriesFactorsOf(const CreditParams& p) {
    const double rho = p.rho;
    const double sigma = p.sigma;
    const double eta = p.eta;
    const double beta = p.beta;
    const double alpha = p.alpha;
    const double sigmaSquared = std::pow(sigma, 2);
    const double etaSquared = std::pow(eta, 2);
    const double betaSquared = std::pow(beta, 2);
    const double betaCubed = std::pow(beta, 3);
    const double h = 0.5 * etaSquared / betaCubed;
    const double u = 1.0 / beta;
    return SeriesFactors{
        .beta = beta,
        .E = std::exp(-beta * p.T),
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
double decayAt(const SeriesFactors& f, double t) {
    return 1.0 - std::exp(-f.beta * t);
}

// The three terms of S combined left to right.
double varianceAt(const SeriesFactors& f, double t, double decay) {
    return t * f.varianceSlope - decay * f.varianceDecay +
           (1.0 - std::exp(-2.0 * f.beta * t)) * f.varianceDoubleDecay;
}

// The four terms of M combined left to right; the second grows with
// exp(+beta t).
double meanAt(const SeriesFactors& f, double t, double decay) {
    return t * f.meanSlope + (std::exp(f.beta * t) - 1.0) * f.meanGrowth * f.E +
           decay * f.meanDecay - decay * f.E * f.h;
}

void fillGrid(SeriesGrid& grid, const CreditParams& p, int steps) {
    const SeriesFactors factors = seriesFactorsOf(p);
    const double factor = gridFactorOf(steps);
    grid.steps = steps;
    grid.mean.assign(static_cast<std::size_t>(steps) + 1, 0.0);
    grid.variance.assign(static_cast<std::size_t>(steps) + 1, 0.0);
    for (int i = 1; i <= steps; ++i) {
        const double t = gridTime(i, p.T, factor);
        const double decay = decayAt(factors, t);
        const LogRatioMoments moments = logRatioMomentsAt(
            p, t, {.mean = meanAt(factors, t, decay), .variance = varianceAt(factors, t, decay)});
        grid.variance[static_cast<std::size_t>(i)] = moments.variance;
        grid.mean[static_cast<std::size_t>(i)] = moments.mean;
    }
}

// Whether rise / spread^0.5 may be NaN, without taking the root: the root is
// NaN for a NaN or negative spread (a negative one counts here however it
// comes out), 0 only for a zero spread and infinite only for an infinite one.
bool isNaNTransition(double rise, double spread) {
    return std::isnan(rise) || !(spread >= 0.0) || (rise == 0.0 && spread == 0.0) ||
           (std::isinf(rise) && std::isinf(spread));
}

// The rows of the series that can reach their sums: from the first grid
// point whose passage probability can be nonzero. Before it every q_i is +0,
// and its columns add to a later sum only through a NaN transition (NaN x 0).
// From it on every term is added: a zero q_j adds +0 to a sum that starts at
// +0 and is never -0, the same bits as leaving the term out.
struct SeriesRows {
    int steps = seriesSteps;
    int first = seriesSteps + 1;
    std::vector<double> thresholdCdf;
    // Row i has a NaN transition in a column before first; one byte a row,
    // since rows are filled on several threads at once.
    std::vector<unsigned char> nanBeforeFirst;
    // N(b_ij) for i = first ... 200 and j = first ... i - 1, row after row.
    double* transitionCdf = nullptr;
};

double transitionOf(const SeriesGrid& grid, std::size_t i, std::size_t j) {
    return (grid.mean[j] - grid.mean[i]) / std::pow(grid.variance[i] - grid.variance[j], 0.5);
}

bool isNaNTransitionAt(const SeriesGrid& grid, std::size_t i, std::size_t j) {
    return isNaNTransition(grid.mean[j] - grid.mean[i], grid.variance[i] - grid.variance[j]);
}

std::size_t rowOffset(int first, int i) {
    const auto before = static_cast<std::size_t>(i - first);
    return before == 0 ? 0 : before * (before - 1) / 2;
}

std::size_t transitionCount(int first, int steps) {
    return rowOffset(first, steps + 1);
}

// The first grid point whose q can be nonzero: a nonzero threshold value or
// a NaN transition from an earlier point. Every row before it is +0.
int firstPossiblePassage(const SeriesGrid& grid, const SeriesRows& rows) {
    for (int i = 1; i <= grid.steps; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        if (rows.thresholdCdf[ui] != 0.0) {
            return i;
        }
        for (std::size_t j = 1; j < ui; ++j) {
            if (isNaNTransitionAt(grid, ui, j)) {
                return i;
            }
        }
    }
    return grid.steps + 1;
}

void fillRow(const SeriesGrid& grid, SeriesRows& rows, int i) {
    const auto ui = static_cast<std::size_t>(i);
    const auto first = static_cast<std::size_t>(rows.first);
    bool nan = false;
    for (std::size_t j = 1; j < first; ++j) {
        nan = nan || isNaNTransitionAt(grid, ui, j);
    }
    rows.nanBeforeFirst[ui] = nan;
    analytics::transitionCdfRow(grid.mean[ui], grid.variance[ui], grid.mean.data() + first,
                                grid.variance.data() + first, ui - first,
                                rows.transitionCdf + rowOffset(rows.first, i));
}

// A series dearer than this many distribution values is shared among idle
// threads, a few rows at a time; a cheaper one is not worth a task.
constexpr std::size_t sharedSeriesCost = 2000;
constexpr int rowsPerTask = 4;

void fillRows(const SeriesGrid& grid, SeriesRows& rows) {
    if (transitionCount(rows.first, rows.steps) < sharedSeriesCost) {
        for (int i = rows.first; i <= rows.steps; ++i) {
            fillRow(grid, rows, i);
        }
        return;
    }
    // Isolated, so that a thread waiting here for its rows takes no other
    // series: that one would overwrite this thread's table. Its own context,
    // so that a stop of the work around it never leaves a row unfilled.
    tbb::task_group_context own(tbb::task_group_context::isolated);
    tbb::this_task_arena::isolate([&] {
        tbb::parallel_for(
            tbb::blocked_range<int>(rows.first, rows.steps + 1, rowsPerTask),
            [&](const tbb::blocked_range<int>& range) {
                for (int i = range.begin(); i != range.end(); ++i) {
                    fillRow(grid, rows, i);
                }
            },
            own);
    });
}

// The table of one thread's series, sized for the dearest series of its
// step count so far and left unwritten: a cheap series touches only the
// pages of its few rows. At 200 steps it is 158 KB, at the most steps
// 64 MB.
double* transitionTableOfThisThread(int steps) {
    thread_local std::unique_ptr<double[]> table;
    thread_local std::size_t size = 0;
    const std::size_t needed = transitionCount(1, steps);
    if (needed > size) {
        table.reset();
        table.reset(new double[needed]);
        size = needed;
    }
    return table.get();
}

}  // namespace

double defaultProbability(CreditParams p, int steps) {
    SeriesGrid grid;
    fillGrid(grid, p, steps);
    SeriesRows rows;
    rows.steps = steps;
    rows.first = steps + 1;
    rows.thresholdCdf.assign(static_cast<std::size_t>(steps) + 1, 0.0);
    rows.nanBeforeFirst.assign(static_cast<std::size_t>(steps) + 1, 0);
    const double logX = std::log(p.X);
    for (std::size_t i = 1; i <= static_cast<std::size_t>(steps); ++i) {
        rows.thresholdCdf[i] =
            analytics::normalCdf((-logX - grid.mean[i]) / std::pow(grid.variance[i], 0.5));
    }
    rows.first = firstPossiblePassage(grid, rows);
    rows.transitionCdf = transitionTableOfThisThread(steps);
    fillRows(grid, rows);

    std::vector<double> passage(static_cast<std::size_t>(steps) + 1, 0.0);
    double sum = 0.0;
    const auto first = static_cast<std::size_t>(rows.first);
    for (int i = 1; i <= steps; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        double q = rows.thresholdCdf[ui];
        if (i > 1) {
            double s = 0.0;
            if (i >= rows.first) {
                if (rows.nanBeforeFirst[ui]) {
                    for (std::size_t j = 1; j < first; ++j) {
                        if (isNaNTransitionAt(grid, ui, j)) {
                            s = analytics::normalCdf(transitionOf(grid, ui, j)) * passage[j] + s;
                        }
                    }
                }
                const double* row = rows.transitionCdf + rowOffset(rows.first, i);
                for (std::size_t j = first; j < ui; ++j) {
                    s = row[j - first] * passage[j] + s;
                }
            }
            q = rows.thresholdCdf[ui] - s;
        }
        passage[ui] = q;
        sum = q + sum;
    }
    return sum;
}

double riskyZeroPrice(CreditParams p, int steps) {
    const double D = analytics::discountFactor(shortRateOf(p), p.T);
    const double Q = defaultProbability(p, steps);
    return D - Q * D * p.omega;
}

}  // namespace pricer_model
