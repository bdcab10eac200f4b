/*
 * Turns two-factor default probabilities into risky zero-coupon prices and remembers recent
 * solves, so a record asked for again need not be solved again. twoFactorClaims has two routes:
 * given a grid choice it climbs those grids directly and leaves the memory alone, otherwise it
 * goes through rememberedSolve, which searches the memory and on a miss solves and stores.
 * twoFactorGridChoice draws on the same memory, so a choice followed by plain claims for the same
 * key costs one solve while the entry lasts. The memory is shared by all threads of the process
 * under a mutex, which is not held during a solve.
 */
#include "pricer/two_factor/two_factor_claims.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>

#include "analytics/discount_bond.hpp"
#include "pricer/two_factor/grid_ladder.hpp"

namespace pricer_two_factor {

namespace {

using pricer_model::ClaimValue;
using pricer_model::CreditParams;

// What one solve of a record gives, as its key and answer.
struct RememberedSolve {
    CreditParams params;  // omega and T set to 0: Q depends on neither
    std::vector<double> maturities;
    double tolerance = 0.0;
    TwoFactorProbabilities probabilities;
};

// Compares representations, not values: 0.0 and -0.0 differ, while a NaN matches a NaN of the same
// bits, which == would never allow. A remembered answer thus belongs to exactly the input it was
// solved for.
bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// omega and T are left out because Q depends on neither. Maturities must agree in number and
// order, so {1, 2} and {2, 1} are different keys: the stored answers line up entry by entry with
// the maturities asked.
bool sameKey(const RememberedSolve& solve, const CreditParams& p,
             std::span<const double> maturities, double tolerance) {
    const CreditParams& q = solve.params;
    return sameBits(q.rho, p.rho) && sameBits(q.sigma, p.sigma) && sameBits(q.eta, p.eta) &&
           sameBits(q.beta, p.beta) && sameBits(q.alpha, p.alpha) && sameBits(q.r, p.r) &&
           sameBits(q.X, p.X) && sameBits(solve.tolerance, tolerance) &&
           std::equal(solve.maturities.begin(), solve.maturities.end(), maturities.begin(),
                      maturities.end(), sameBits);
}

// A few solves are enough for a check and the valuation after it, and for
// the portfolio rows valued side by side on every core.
constexpr std::size_t rememberedSolves = 64;

class SolveMemory {
  public:
    // Hands back a copy made under the lock, since another thread's keep may evict the entry as
    // soon as the lock is released.
    std::optional<TwoFactorProbabilities> find(const CreditParams& p,
                                               std::span<const double> maturities,
                                               double tolerance) {
        const std::lock_guard hold(mutex_);
        for (const RememberedSolve& solve : solves_) {
            if (sameKey(solve, p, maturities, tolerance)) {
                return solve.probabilities;
            }
        }
        return std::nullopt;
    }

    void keep(const CreditParams& p, std::span<const double> maturities, double tolerance,
              const TwoFactorProbabilities& probabilities) {
        RememberedSolve solve{p, std::vector<double>(maturities.begin(), maturities.end()),
                              tolerance, probabilities};
        solve.params.T = 0.0;
        solve.params.omega = 0.0;
        // The entry is built before the lock is taken, so copying its vectors holds up no other
        // thread. The 65th entry pushes out the oldest; a hit does not move an entry forward, so
        // age decides and not use. Threads that miss the same key together each store it, which
        // costs room but does not change the answer found.
        const std::lock_guard hold(mutex_);
        solves_.push_front(std::move(solve));
        if (solves_.size() > rememberedSolves) {
            solves_.pop_back();
        }
    }

  private:
    std::mutex mutex_;
    std::deque<RememberedSolve> solves_;
};

SolveMemory& memory() {
    static SolveMemory instance;
    return instance;
}

std::optional<TwoFactorProbabilities> rememberedSolve(const CreditParams& params,
                                                      std::span<const double> maturities,
                                                      double tolerance, std::stop_token stop) {
    if (auto known = memory().find(params, maturities, tolerance)) {
        return known;
    }
    auto solved = twoFactorDefaultProbabilities(params, maturities, tolerance, stop);
    // A stopped solve is not stored, so a later call starts afresh. Answers that missed the
    // tolerance or lie outside the equation are stored like the others.
    if (solved) {
        memory().keep(params, maturities, tolerance, *solved);
    }
    return solved;
}

}  // namespace

std::optional<GridChoice> twoFactorGridChoice(const CreditParams& params,
                                              std::span<const double> maturities, double tolerance,
                                              std::stop_token stop) {
    // Even a remembered solve chooses nothing for a caller that has stopped.
    if (stop.stop_requested()) {
        return std::nullopt;
    }
    const std::vector<double> solved = solvedMaturities(maturities);
    const auto probabilities = rememberedSolve(params, maturities, tolerance, stop);
    // The test for no usable maturity is needed on its own: such a solve returns NaN values with
    // the outcome still at converged, and solved.back() below needs an element.
    if (!probabilities || probabilities->outcome == SolveOutcome::outsideEquation ||
        solved.empty()) {
        return std::nullopt;
    }
    // Recomputes the frame with the same call and longest maturity as the solve behind the
    // remembered answer, so frame and grid count belong together.
    return GridChoice{gridFrameFor(params, solved.back()), probabilities->grids};
}

std::optional<TwoFactorClaims> twoFactorClaims(const CreditParams& params,
                                               std::span<const double> maturities, double tolerance,
                                               std::stop_token stop,
                                               const std::optional<GridChoice>& gridsOf) {
    TwoFactorProbabilities probabilities;
    // A record outside the equation takes the other branch even with a grid choice, and gets its
    // NaN answer there. Claims on chosen grids are not stored, because the key does not say which
    // grids were used.
    if (gridsOf && hasSurvivalEquation(params)) {
        const std::vector<double> solved = solvedMaturities(maturities);
        const auto climb = climbGridLadder(params, solved, frameAbout(gridsOf->frame, params),
                                           tolerance, gridsOf->grids, stop);
        if (!climb) {
            return std::nullopt;
        }
        probabilities = probabilitiesOfClimb(maturities, solved, *climb);
    } else {
        auto solved = rememberedSolve(params, maturities, tolerance, stop);
        if (!solved) {
            return std::nullopt;
        }
        probabilities = std::move(*solved);
    }
    TwoFactorClaims result;
    result.outcome = probabilities.outcome;
    result.grids = probabilities.grids;
    result.claims.resize(maturities.size());
    for (std::size_t i = 0; i < maturities.size(); ++i) {
        ClaimValue& claim = result.claims[i];
        claim.T = maturities[i];
        claim.discountFactor =
            analytics::discountFactor(pricer_model::shortRateOf(params), maturities[i]);
        // omega enters here and not in the solve. With D = 0.95, Q = 0.02 and omega = 0.6 the
        // price is 0.95 - 0.02 * 0.95 * 0.6 = 0.9386; a NaN probability makes the price NaN too.
        claim.defaultProbability = probabilities.defaultProbability[i];
        claim.riskyZeroPrice =
            claim.discountFactor - claim.defaultProbability * claim.discountFactor * params.omega;
        claim.defaultProbabilityError = probabilities.errorEstimate[i];
        claim.settled = probabilities.outcome == SolveOutcome::converged;
    }
    return result;
}

}  // namespace pricer_two_factor
