#include "pricer/two_factor/two_factor_probability.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "pricer/two_factor/survival_equation.hpp"

namespace pricer_two_factor {

namespace {

using pricer_model::CreditParams;

// The coarsest grid: enough for a few 1e-4 on its own, and a fifth of a
// millisecond per year of maturity.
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
// error does not, so each maturity takes the largest change of itself and
// its two neighbours.
std::vector<double> changeEstimates(const std::vector<double>& latest,
                                    const std::vector<double>& before) {
    const std::size_t count = latest.size();
    std::vector<double> change(count);
    for (std::size_t j = 0; j < count; ++j) {
        change[j] = std::fabs(latest[j] - before[j]);
    }
    std::vector<double> estimates(count);
    for (std::size_t j = 0; j < count; ++j) {
        const std::size_t from = j == 0 ? 0 : j - 1;
        const std::size_t to = std::min(count - 1, j + 1);
        estimates[j] = *std::max_element(change.begin() + static_cast<std::ptrdiff_t>(from),
                                         change.begin() + static_cast<std::ptrdiff_t>(to) + 1);
    }
    return estimates;
}

}  // namespace

bool hasSurvivalEquation(const CreditParams& p) {
    const std::array<double, 7> fields{p.rho, p.sigma, p.eta, p.beta, p.alpha, p.r, p.X};
    if (!std::all_of(fields.begin(), fields.end(), [](double v) { return std::isfinite(v); })) {
        return false;
    }
    return p.sigma > 0.0 && p.beta > 0.0 && p.eta >= 0.0 && std::fabs(p.rho) <= 1.0 && p.X > 1.0;
}

std::optional<TwoFactorProbabilities> twoFactorDefaultProbabilities(
    const CreditParams& params, std::span<const double> maturities, double tolerance,
    std::stop_token stop) {
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    TwoFactorProbabilities result;
    result.defaultProbability.assign(maturities.size(), notANumber);
    result.errorEstimate.assign(maturities.size(), notANumber);
    if (!hasSurvivalEquation(params)) {
        result.outcome = SolveOutcome::outsideEquation;
        return result;
    }
    // One solve serves every maturity: the distinct ones, ascending.
    std::vector<double> solved;
    for (const double maturity : maturities) {
        if (maturity > 0.0 && std::isfinite(maturity)) {
            solved.push_back(maturity);
        }
    }
    std::sort(solved.begin(), solved.end());
    solved.erase(std::unique(solved.begin(), solved.end()), solved.end());
    if (solved.empty()) {
        return result;
    }

    std::vector<double> previousGrid;
    std::vector<double> previousExtrapolation;
    std::vector<double> values;
    std::vector<double> estimates;
    for (int level = 0; level < mostGrids; ++level) {
        std::vector<double> grid = forwardProbabilitiesOnGrid(params, solved, gridNumber(level),
                                                              ForwardEvent::firstPassage, stop);
        if (grid.empty()) {
            return std::nullopt;
        }
        result.grids = level + 1;
        if (level == 0) {
            previousGrid = std::move(grid);
            continue;
        }
        std::vector<double> extrapolation = extrapolated(grid, previousGrid);
        if (level >= 2) {
            values = extrapolation;
            estimates = changeEstimates(extrapolation, previousExtrapolation);
            const double largest = *std::max_element(estimates.begin(), estimates.end());
            if (largest <= tolerance) {
                result.outcome = SolveOutcome::converged;
                break;
            }
            result.outcome = SolveOutcome::toleranceNotMet;
        }
        previousGrid = std::move(grid);
        previousExtrapolation = std::move(extrapolation);
    }

    for (std::size_t i = 0; i < maturities.size(); ++i) {
        const auto found = std::lower_bound(solved.begin(), solved.end(), maturities[i]);
        if (found != solved.end() && *found == maturities[i]) {
            const auto j = static_cast<std::size_t>(found - solved.begin());
            // The extrapolation may overshoot 0 or 1 by rounding's few units,
            // well within its estimate: a probability is told as one.
            result.defaultProbability[i] = std::clamp(values[j], 0.0, 1.0);
            result.errorEstimate[i] = estimates[j];
        }
    }
    return result;
}

}  // namespace pricer_two_factor
