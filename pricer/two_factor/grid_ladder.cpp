#include "pricer/two_factor/grid_ladder.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pricer_two_factor {

using pricer_model::CreditParams;

namespace {

// The coarsest grid: enough for a few 1e-4 on its own.
constexpr GridResolution coarsestGrid{
    .logRatioIntervals = 100, .rateIntervals = 14, .timeSteps = 36};

// sqrt 2 per grid: each costs 2.8 times the one before, so all the grids
// before the last cost about half of it.
constexpr int mostGrids = 7;

GridResolution gridNumber(int level) {
    const double scale = std::pow(2.0, 0.5 * level);
    return {
        .logRatioIntervals = static_cast<int>(std::lround(coarsestGrid.logRatioIntervals * scale)),
        .rateIntervals = static_cast<int>(std::lround(coarsestGrid.rateIntervals * scale)),
        .timeSteps = static_cast<int>(std::lround(coarsestGrid.timeSteps * scale))};
}

std::vector<double> extrapolated(const std::vector<double>& fine,
                                 const std::vector<double>& coarse) {
    // (fine - coarse) / (2 - 1): the error of a second-order scheme falls by
    // the square of sqrt 2 from one grid to the next.
    std::vector<double> result(fine.size());
    for (std::size_t j = 0; j < fine.size(); ++j) {
        result[j] = fine[j] + (fine[j] - coarse[j]);
    }
    return result;
}

// The change between two extrapolations in a row at each maturity. The
// change varies smoothly with the maturity and may cross zero where the
// error does not, over a stretch as long as the error's own variation: so
// each maturity takes the largest change among its two neighbours and the
// maturities within two of the coarsest grid's steps of it on the clock.
std::vector<double> changeEstimates(const std::vector<double>& latest,
                                    const std::vector<double>& before,
                                    std::span<const double> solved) {
    const double band = 2.0 * clockLength / coarsestGrid.timeSteps;
    const TimeMap map = timeMapFor(solved);
    const std::size_t count = latest.size();
    std::vector<double> change(count);
    std::vector<double> position(count);
    for (std::size_t j = 0; j < count; ++j) {
        change[j] = std::fabs(latest[j] - before[j]);
        position[j] = clockPosition(map, solved[j]);
    }
    std::vector<double> estimates(count);
    for (std::size_t j = 0; j < count; ++j) {
        std::size_t from = j == 0 ? 0 : j - 1;
        std::size_t to = std::min(count - 1, j + 1);
        while (from > 0 && position[j] - position[from - 1] <= band) {
            --from;
        }
        while (to + 1 < count && position[to + 1] - position[j] <= band) {
            ++to;
        }
        estimates[j] = *std::max_element(change.begin() + static_cast<std::ptrdiff_t>(from),
                                         change.begin() + static_cast<std::ptrdiff_t>(to) + 1);
    }
    return estimates;
}

}  // namespace

std::vector<double> solvedMaturities(std::span<const double> maturities) {
    std::vector<double> solved;
    for (const double maturity : maturities) {
        if (maturity > 0.0 && std::isfinite(maturity)) {
            solved.push_back(maturity);
        }
    }
    std::sort(solved.begin(), solved.end());
    solved.erase(std::unique(solved.begin(), solved.end()), solved.end());
    return solved;
}

std::optional<LadderClimb> climbGridLadder(const CreditParams& params,
                                           std::span<const double> solved, const GridFrame& frame,
                                           double tolerance, int grids, std::stop_token stop) {
    LadderClimb climb;
    std::vector<double> previousGrid;
    std::vector<double> previousExtrapolation;
    const int last = grids > 0 ? grids : mostGrids;
    for (int level = 0; level < last; ++level) {
        std::vector<double> grid = forwardProbabilitiesOnGrid(
            params, solved, gridNumber(level), frame, ForwardEvent::firstPassage, stop);
        if (grid.empty()) {
            return std::nullopt;
        }
        climb.grids = level + 1;
        if (level == 0) {
            previousGrid = std::move(grid);
            continue;
        }
        std::vector<double> extrapolation = extrapolated(grid, previousGrid);
        if (level >= 2) {
            climb.values = extrapolation;
            climb.estimates = changeEstimates(extrapolation, previousExtrapolation, solved);
            const double largest =
                *std::max_element(climb.estimates.begin(), climb.estimates.end());
            climb.converged = largest <= tolerance;
            if (climb.converged && grids == 0) {
                break;
            }
        }
        previousGrid = std::move(grid);
        previousExtrapolation = std::move(extrapolation);
    }
    return climb;
}

std::vector<double> valuesAtAsked(std::span<const double> asked, std::span<const double> solved,
                                  const std::vector<double>& values) {
    std::vector<double> result(asked.size(), std::numeric_limits<double>::quiet_NaN());
    for (std::size_t i = 0; i < asked.size(); ++i) {
        const auto found = std::lower_bound(solved.begin(), solved.end(), asked[i]);
        if (found != solved.end() && *found == asked[i]) {
            result[i] = values[static_cast<std::size_t>(found - solved.begin())];
        }
    }
    return result;
}

}  // namespace pricer_two_factor
