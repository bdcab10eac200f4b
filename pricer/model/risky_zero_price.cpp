#include "pricer/model/risky_zero_price.hpp"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>

#include "analytics/transition_row.hpp"
#include "pricer/model/first_passage_series.hpp"
#include "pricer/model/risky_claim.hpp"

namespace pricer_model {

namespace {

// The grid's values and the rows being formed from them.
struct RowsUnderWay {
    const double* mean;
    const double* variance;
    int steps;
    SeriesRows rows;
    double* table;
};

bool isNaNTransitionAt(const RowsUnderWay& work, std::size_t i, std::size_t j) {
    return isNaNTransition(work.mean[j] - work.mean[i], work.variance[i] - work.variance[j]);
}

std::size_t transitionCount(int first, int steps) {
    return rowOffset(first, steps + 1);
}

// The first grid point whose q can be nonzero: a nonzero threshold value or
// a NaN transition from an earlier point. Every row before it is +0.
int firstPossiblePassage(const RowsUnderWay& work, const double* thresholdCdf) {
    for (int i = 1; i <= work.steps; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        if (thresholdCdf[ui] != 0.0) {
            return i;
        }
        for (std::size_t j = 1; j < ui; ++j) {
            if (isNaNTransitionAt(work, ui, j)) {
                return i;
            }
        }
    }
    return work.steps + 1;
}

void fillRow(RowsUnderWay& work, int i) {
    const auto ui = static_cast<std::size_t>(i);
    const auto first = static_cast<std::size_t>(work.rows.first);
    bool nan = false;
    for (std::size_t j = 1; j < first; ++j) {
        nan = nan || isNaNTransitionAt(work, ui, j);
    }
    work.rows.nanBeforeFirst[ui] = nan;
    analytics::transitionCdfRow(work.mean[ui], work.variance[ui], work.mean + first,
                                work.variance + first, ui - first,
                                work.table + rowOffset(work.rows.first, i));
}

// A series dearer than this many distribution values is shared among idle
// threads, a few rows at a time; a cheaper one is not worth a task.
constexpr std::size_t sharedSeriesCost = 2000;
constexpr int rowsPerTask = 4;

void fillRows(RowsUnderWay& work) {
    if (transitionCount(work.rows.first, work.steps) < sharedSeriesCost) {
        for (int i = work.rows.first; i <= work.steps; ++i) {
            fillRow(work, i);
        }
        return;
    }
    // Isolated, so that a thread waiting here for its rows takes no other
    // series: that one would overwrite this thread's table. Its own context,
    // so that a stop of the work around it never leaves a row unfilled.
    tbb::task_group_context own(tbb::task_group_context::isolated);
    tbb::this_task_arena::isolate([&] {
        tbb::parallel_for(
            tbb::blocked_range<int>(work.rows.first, work.steps + 1, rowsPerTask),
            [&](const tbb::blocked_range<int>& range) {
                for (int i = range.begin(); i != range.end(); ++i) {
                    fillRow(work, i);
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

SeriesRows seriesRowsOf(const double* mean, const double* variance, const double* thresholdCdf,
                        int steps) {
    RowsUnderWay work{.mean = mean,
                      .variance = variance,
                      .steps = steps,
                      .rows = SeriesRows{.first = steps + 1,
                                         .nanBeforeFirst = std::vector<unsigned char>(
                                             static_cast<std::size_t>(steps) + 1, 0),
                                         .transitionCdf = nullptr},
                      .table = nullptr};
    work.rows.first = firstPossiblePassage(work, thresholdCdf);
    work.table = transitionTableOfThisThread(steps);
    work.rows.transitionCdf = work.table;
    fillRows(work);
    return std::move(work.rows);
}

double defaultProbability(CreditParams p, int steps) {
    return defaultProbabilityOf(p, steps);
}

double riskyZeroPrice(CreditParams p, int steps) {
    return claimOf(p, steps).riskyZeroPrice;
}

}  // namespace pricer_model
