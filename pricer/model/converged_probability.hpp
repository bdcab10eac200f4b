#pragma once

#include <vector>

#include "pricer/model/credit_params.hpp"

namespace pricer_model {

// The series' continuum limit: Q extrapolated over a ladder of step counts,
// with an estimate of how far it still is from the limit.
//
// The series' error in the step h = T / N is a smooth function of N with the
// expansion c_1 h + c_3/2 h^(3/2) + c_2 h^2 + ...: the whole powers come from
// the last step (its transition kernel is 1 where the continuous kernel is
// 1/2), the half powers from the kernel's square-root shape next to the
// diagonal, N(b) - 1/2 being odd in b ~ (t_i - t_j)^(1/2). The expansion only
// holds once the grid resolves the start of passage, h well below
// (ln X)^2 / sigma^2; before that (X near 1 with a long T) the terms turn and
// two extrapolations can agree by chance. So the estimate is the larger of
// the last two changes of the extrapolated value, it counts only once the
// coarsest count of the extrapolation steps at most half that time, and the
// ladder climbs by a factor of 2^(1/2), the highest order (h, h^(3/2) and
// h^2 removed) taking the last four counts.
//
// The limit is the series' own: its distribution function is the
// fifth-degree polynomial, so at eta 0 the limit stands up to about 1e-6
// from the exact first-passage probability, a share the estimate does not
// count.

inline constexpr double defaultSeriesTolerance = 1e-5;
inline constexpr double leastSeriesTolerance = 1e-8;
inline constexpr double mostSeriesTolerance = 1e-2;

// One step count of an extrapolation and its weight: the limit is the sum of
// weight x Q(steps), so derivatives carry through with the same weights.
struct SeriesLevel {
    int steps;
    double weight;
};

struct ConvergedProbability {
    double defaultProbability = 0.0;  // the extrapolated Q
    // The estimate of |Q - limit|; infinite when the last extrapolation's steps
    // do not resolve the start of passage, which leaves no evidence of it.
    double error = 0.0;
    bool converged = false;  // error <= tolerance within mostSeriesSteps
    // Whether the coarsest count of the last extrapolation steps within half
    // the time to cover ln X: otherwise converged is false.
    bool startResolved = false;
    int finestSteps = 0;              // the last step count the series took
    std::vector<SeriesLevel> levels;  // what defaultProbability is the sum of
};

// The step count that asks for the series' limit in place of a count.
inline constexpr int autoSeriesSteps = 0;

// Q as a front end asks for it: the series of steps steps, or its limit to
// tolerance when steps is autoSeriesSteps.
struct SeriesProbability {
    double defaultProbability = 0.0;
    double error = 0.0;         // the estimate at autoSeriesSteps, else 0
    bool settled = true;        // false only at autoSeriesSteps, when not converged
    bool startResolved = true;  // ConvergedProbability's, at autoSeriesSteps
};
[[nodiscard]] SeriesProbability seriesDefaultProbability(CreditParams p, int steps,
                                                         double tolerance);

// D - (Q D) omega with Q of seriesDefaultProbability: riskyZeroPrice's bits
// at a step count.
[[nodiscard]] double seriesRiskyZeroPrice(CreditParams p, int steps, double tolerance);

// What a valuation's Q is the weighted sum of: the one count at a step
// count, the converged levels of p at autoSeriesSteps. Derivatives and
// differences of Q take these levels of the record as they stand, so that a
// nearby input never moves Q by a change of ladder.
[[nodiscard]] std::vector<SeriesLevel> seriesLevelsOf(CreditParams p, int steps, double tolerance);

// sum weight x Q(steps) over levels, added in their order from 0 as the
// extrapolation adds them: the bits of convergedDefaultProbability for its
// own levels.
[[nodiscard]] double defaultProbabilityAtLevels(CreditParams p,
                                                const std::vector<SeriesLevel>& levels);

// The ladder of step counts, from the coarsest to mostSeriesSteps.
[[nodiscard]] const std::vector<int>& seriesStepLadder();

// Q of p to within tolerance of the series' limit: the ladder is climbed
// until the estimate is within tolerance, or to its end (converged false,
// the last extrapolation and its estimate kept). The same bits with any
// number of threads. The last 1,024 claims are remembered (omega aside), so
// the dates of a schedule checked before it is valued are climbed once.
[[nodiscard]] ConvergedProbability convergedDefaultProbability(
    CreditParams p, double tolerance = defaultSeriesTolerance);

// Whether the ladder's last extrapolation resolves the start of passage: if
// not, no tolerance is met within mostSeriesSteps, which is known without a
// climb.
[[nodiscard]] bool startResolvedByMostSteps(const CreditParams& p);

// The same climb, never remembered nor looked up.
[[nodiscard]] ConvergedProbability climbSeriesLadder(CreditParams p,
                                                     double tolerance = defaultSeriesTolerance);

}  // namespace pricer_model
