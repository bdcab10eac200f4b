#include "pricer/model/converged_probability.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "pricer/model/risky_zero_price.hpp"

namespace pricer_model {

namespace {

// The powers of h removed, in order; an extrapolation over k + 1 counts
// removes the first k.
constexpr std::array<double, 3> errorPowers = {1.0, 1.5, 2.0};
constexpr std::size_t highestOrder = errorPowers.size();

// Weights w with sum w_l = 1 and sum w_l h_l^e = 0 for the first
// steps.size() - 1 powers: Gaussian elimination with partial pivoting on the
// transposed system, in a fixed order, so the weights are the same bits at
// every call.
std::vector<double> extrapolationWeights(const std::vector<int>& steps) {
    const std::size_t n = steps.size();
    // Row r of the system: sum_l a[r][l] w_l = (r == 0).
    std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0.0));
    for (std::size_t l = 0; l < n; ++l) {
        a[0][l] = 1.0;
        const double h = 1.0 / steps[l];
        for (std::size_t r = 1; r < n; ++r) {
            a[r][l] = std::pow(h, errorPowers[r - 1]);
        }
    }
    a[0][n] = 1.0;
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t pivot = c;
        for (std::size_t r = c + 1; r < n; ++r) {
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) {
                pivot = r;
            }
        }
        std::swap(a[c], a[pivot]);
        for (std::size_t r = c + 1; r < n; ++r) {
            const double factor = a[r][c] / a[c][c];
            for (std::size_t k = c; k <= n; ++k) {
                a[r][k] -= factor * a[c][k];
            }
        }
    }
    std::vector<double> w(n, 0.0);
    for (std::size_t c = n; c-- > 0;) {
        double s = a[c][n];
        for (std::size_t k = c + 1; k < n; ++k) {
            s -= a[c][k] * w[k];
        }
        w[c] = s / a[c][c];
    }
    return w;
}

// How far the grid is from resolving the start of passage: the first step
// against the time the log ratio's diffusion takes to cover ln X, its
// variance rising at sigma^2 a year at the start whatever the rate does.
// Past resolvedStart the step is so long that most early passage falls in
// its first few steps, the expansion does not hold yet, and an estimate is
// no evidence.
constexpr double resolvedStart = 0.5;

double startResolution(const CreditParams& p, int steps) {
    const double logX = std::log(p.X);
    return (p.T / steps) * (p.sigma * p.sigma) / (logX * logX);
}

}  // namespace

const std::vector<int>& seriesStepLadder() {
    // 100 2^(k/2) rounded, ending at the most steps a series takes.
    static const std::vector<int> ladder = {100, 141,  200,  283,  400,  566,
                                            800, 1131, 1600, 2263, 3200, mostSeriesSteps};
    return ladder;
}

ConvergedProbability convergedDefaultProbability(CreditParams p, double tolerance) {
    const std::vector<int>& ladder = seriesStepLadder();
    std::vector<double> values;
    std::vector<double> extrapolated;
    ConvergedProbability result;
    for (std::size_t k = 0; k < ladder.size(); ++k) {
        values.push_back(defaultProbability(p, ladder[k]));
        const std::size_t order = std::min(k, highestOrder);
        const std::vector<int> window(ladder.begin() + static_cast<std::ptrdiff_t>(k - order),
                                      ladder.begin() + static_cast<std::ptrdiff_t>(k + 1));
        const std::vector<double> weights = extrapolationWeights(window);
        double limit = 0.0;
        result.levels.clear();
        for (std::size_t l = 0; l < window.size(); ++l) {
            limit = weights[l] * values[k - order + l] + limit;
            result.levels.push_back({.steps = window[l], .weight = weights[l]});
        }
        extrapolated.push_back(limit);
        result.defaultProbability = limit;
        result.finestSteps = ladder[k];
        if (k < 2) {
            continue;
        }
        // A NaN anywhere stays NaN in the estimate, and never counts as met.
        const double last = std::fabs(extrapolated[k] - extrapolated[k - 1]);
        const double before = std::fabs(extrapolated[k - 1] - extrapolated[k - 2]);
        result.error =
            std::isnan(last) || std::isnan(before) ? last + before : std::max(last, before);
        result.startResolved = startResolution(p, window.front()) <= resolvedStart;
        if (result.error <= tolerance && result.startResolved) {
            result.converged = true;
            return result;
        }
        if (std::isnan(result.error)) {
            return result;
        }
    }
    return result;
}

}  // namespace pricer_model
