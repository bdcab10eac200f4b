#include "pricer/model/converged_probability.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>

#include "analytics/discount_bond.hpp"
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

// The claims converged lately, whatever their omega: a front end that checks
// a schedule's dates before valuing it, or values the same dates again, finds
// them here instead of climbing the ladder twice. A result depends on its
// inputs alone, so a remembered one is the same bits as a new one.
class RecentConvergence {
  public:
    std::optional<ConvergedProbability> find(const CreditParams& p, double tolerance) {
        const Key key = keyOf(p, tolerance);
        const std::lock_guard<std::mutex> lock(guard_);
        for (const Entry& entry : entries_) {
            if (entry.key == key) {
                return entry.value;
            }
        }
        return std::nullopt;
    }

    void keep(const CreditParams& p, double tolerance, const ConvergedProbability& value) {
        const Key key = keyOf(p, tolerance);
        const std::lock_guard<std::mutex> lock(guard_);
        if (entries_.size() < capacity) {
            entries_.push_back({key, value});
        } else {
            entries_[next_] = {key, value};
            next_ = (next_ + 1) % capacity;
        }
    }

  private:
    // A weekly schedule of ten years and a term structure's curves fit.
    static constexpr std::size_t capacity = 1024;
    using Key = std::array<std::uint64_t, 9>;
    struct Entry {
        Key key;
        ConvergedProbability value;
    };

    static Key keyOf(const CreditParams& p, double tolerance) {
        return {std::bit_cast<std::uint64_t>(p.rho),    std::bit_cast<std::uint64_t>(p.sigma),
                std::bit_cast<std::uint64_t>(p.eta),    std::bit_cast<std::uint64_t>(p.beta),
                std::bit_cast<std::uint64_t>(p.alpha),  std::bit_cast<std::uint64_t>(p.r),
                std::bit_cast<std::uint64_t>(p.T),      std::bit_cast<std::uint64_t>(p.X),
                std::bit_cast<std::uint64_t>(tolerance)};
    }

    std::mutex guard_;
    std::vector<Entry> entries_;
    std::size_t next_ = 0;
};

RecentConvergence& recentConvergence() {
    static RecentConvergence recent;
    return recent;
}

}  // namespace

const std::vector<int>& seriesStepLadder() {
    // 100 2^(k/2) rounded, ending at the most steps a series takes.
    static const std::vector<int> ladder = {100, 141,  200,  283,  400,  566,
                                            800, 1131, 1600, 2263, 3200, mostSeriesSteps};
    return ladder;
}

bool startResolvedByMostSteps(const CreditParams& p) {
    const std::vector<int>& ladder = seriesStepLadder();
    return startResolution(p, ladder[ladder.size() - 1 - highestOrder]) <= resolvedStart;
}

ConvergedProbability convergedDefaultProbability(CreditParams p, double tolerance) {
    if (auto known = recentConvergence().find(p, tolerance)) {
        return *std::move(known);
    }
    ConvergedProbability result = climbSeriesLadder(p, tolerance);
    recentConvergence().keep(p, tolerance, result);
    return result;
}

ConvergedProbability climbSeriesLadder(CreditParams p, double tolerance) {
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
    // Steps that do not resolve the start give no evidence of the error.
    if (!result.startResolved) {
        result.error = std::numeric_limits<double>::infinity();
    }
    return result;
}

SeriesProbability seriesDefaultProbability(CreditParams p, int steps, double tolerance) {
    if (steps != autoSeriesSteps) {
        return SeriesProbability{.defaultProbability = defaultProbability(p, steps)};
    }
    const ConvergedProbability converged = convergedDefaultProbability(p, tolerance);
    return SeriesProbability{.defaultProbability = converged.defaultProbability,
                             .error = converged.error,
                             .settled = converged.converged,
                             .startResolved = converged.startResolved};
}

double seriesRiskyZeroPrice(CreditParams p, int steps, double tolerance) {
    if (steps != autoSeriesSteps) {
        return riskyZeroPrice(p, steps);
    }
    const double D = analytics::discountFactor(shortRateOf(p), p.T);
    const double Q = convergedDefaultProbability(p, tolerance).defaultProbability;
    return D - Q * D * p.omega;
}

std::vector<SeriesLevel> seriesLevelsOf(CreditParams p, int steps, double tolerance) {
    if (steps != autoSeriesSteps) {
        return {SeriesLevel{.steps = steps, .weight = 1.0}};
    }
    return convergedDefaultProbability(p, tolerance).levels;
}

double defaultProbabilityAtLevels(CreditParams p, const std::vector<SeriesLevel>& levels) {
    double limit = 0.0;
    for (const SeriesLevel& level : levels) {
        limit = level.weight * defaultProbability(p, level.steps) + limit;
    }
    return limit;
}

}  // namespace pricer_model
