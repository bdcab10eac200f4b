#pragma once

// The risky zero-coupon claim written once over any kind of number: a plain
// double gives the engine's bits, a Tangent or SecondOrder the same value
// with its derivatives. Every formula keeps the engine's order of
// operations; only the derivative parts are added.

#include <cmath>
#include <cstddef>
#include <vector>

#include "analytics/transition_row.hpp"
#include "pricer/sensitivities/normal_cdf_slopes.hpp"
#include "pricer/sensitivities/tangent_number.hpp"

namespace pricer_sensitivities {

// The claim's inputs; the maturity is never a direction of differentiation.
template <typename Number>
struct ClaimInputs {
    Number rho{};
    Number sigma{};
    Number eta{};
    Number beta{};
    Number alpha{};
    Number r{};
    double T = 0.0;
    Number X{};
    Number omega{};
    int steps = 200;  // of the default-probability series, as the record's
};

template <typename Number>
struct ClaimOutcome {
    Number discountFactor{};      // D
    Number defaultProbability{};  // Q
    Number riskyZeroPrice{};      // D - Q D omega
};

template <typename Number>
Number discountFactorOf(const ClaimInputs<Number>& p) {
    const double T = p.T;
    const Number etaSquared = pow(p.eta, 2);
    const Number betaSquared = pow(p.beta, 2);
    const Number betaCubed = pow(p.beta, 3);
    const Number A = (exp(-p.beta * T) - 1.0) * (etaSquared / betaCubed - p.alpha / betaSquared) +
                     T * (0.5 * etaSquared / betaSquared - p.alpha / p.beta) -
                     (exp(p.beta * T * -2.0) - 1.0) * (0.25 * etaSquared / betaCubed);
    const Number B = (1.0 - exp(-p.beta * T)) / p.beta;
    return exp(A - B * p.r);
}

namespace series_detail {

// 1 / steps multiplied in, as the engine forms its grid.
inline double gridTime(int i, double T, int steps) {
    return (static_cast<double>(i) * T) * (1.0 / steps);
}

// Whether rise / spread^0.5 is NaN, judged without the root.
inline bool isNaNTransition(double rise, double spread) {
    return std::isnan(rise) || !(spread >= 0.0) || (rise == 0.0 && spread == 0.0) ||
           (std::isinf(rise) && std::isinf(spread));
}

template <typename Number>
struct Grid {
    std::vector<Number> mean;
    std::vector<Number> variance;
};

// M(t_i, T) and S(t_i) at the grid points 1 ... steps, their record-wide factors
// formed once as the formulas group them.
template <typename Number>
void fillGrid(Grid<Number>& grid, const ClaimInputs<Number>& p) {
    const Number sigmaSquared = pow(p.sigma, 2);
    const Number etaSquared = pow(p.eta, 2);
    const Number betaSquared = pow(p.beta, 2);
    const Number betaCubed = pow(p.beta, 3);
    const Number h = 0.5 * etaSquared / betaCubed;
    const Number u = 1.0 / p.beta;
    const Number E = exp(-p.beta * p.T);
    const Number varianceSlope =
        sigmaSquared + p.rho / p.beta * p.sigma * p.eta + etaSquared / betaSquared;
    const Number varianceDecay =
        p.rho * p.sigma * p.eta / betaSquared + 2.0 * etaSquared / betaCubed;
    const Number varianceDoubleDecay = 0.5 * etaSquared / betaCubed;
    const Number meanSlope =
        (p.alpha - p.rho * p.sigma * p.eta) * u - etaSquared / betaSquared - 0.5 * sigmaSquared;
    const Number meanGrowth = p.rho * p.sigma * p.eta / betaSquared + h;
    const Number meanDecay = u * p.r - p.alpha / betaSquared + etaSquared / betaCubed;
    grid.mean.assign(static_cast<std::size_t>(p.steps) + 1, Number{});
    grid.variance.assign(static_cast<std::size_t>(p.steps) + 1, Number{});
    for (int i = 1; i <= p.steps; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        const double t = gridTime(i, p.T, p.steps);
        const Number decay = 1.0 - exp(-p.beta * t);
        grid.variance[ui] = t * varianceSlope - decay * varianceDecay +
                            (1.0 - exp(-2.0 * p.beta * t)) * varianceDoubleDecay;
        grid.mean[ui] = t * meanSlope + (exp(p.beta * t) - 1.0) * meanGrowth * E +
                        decay * meanDecay - decay * E * h;
    }
}

template <typename Number>
bool isNaNTransitionAt(const Grid<Number>& grid, std::size_t i, std::size_t j) {
    return isNaNTransition(valueOf(grid.mean[j]) - valueOf(grid.mean[i]),
                           valueOf(grid.variance[i]) - valueOf(grid.variance[j]));
}

// The first grid point whose q can be nonzero: a nonzero threshold value or
// a NaN transition from an earlier point.
template <typename Number>
std::size_t firstPossiblePassage(const Grid<Number>& grid,
                                 const std::vector<Number>& thresholdCdf) {
    const std::size_t steps = thresholdCdf.size() - 1;
    for (std::size_t i = 1; i <= steps; ++i) {
        if (valueOf(thresholdCdf[i]) != 0.0) {
            return i;
        }
        for (std::size_t j = 1; j < i; ++j) {
            if (isNaNTransitionAt(grid, i, j)) {
                return i;
            }
        }
    }
    return steps + 1;
}

template <typename Number>
Number transitionCdf(const Grid<Number>& grid, std::size_t i, std::size_t j) {
    return normalCdf((grid.mean[j] - grid.mean[i]) / pow(grid.variance[i] - grid.variance[j], 0.5));
}

// The same with its value from the row the engine forms, to the bit; the
// transition itself is then read only for its derivatives.
template <typename Number>
Number transitionCdf(const Grid<Number>& grid, std::size_t i, std::size_t j, double value) {
    return normalCdfWithValue(
        (grid.mean[j] - grid.mean[i]) / sqrt(grid.variance[i] - grid.variance[j]), value);
}

}  // namespace series_detail

// Q: the steps passage probabilities summed in ascending order. The rows
// before the first nonzero threshold value are +0 with zero derivatives, and
// add to later rows only through a NaN transition; they are left out as the
// engine leaves them out, which changes no bit.
template <typename Number>
Number defaultProbabilityOf(const ClaimInputs<Number>& p) {
    using namespace series_detail;
    Grid<Number> grid;
    fillGrid(grid, p);
    const Number logX = log(p.X);
    const auto steps = static_cast<std::size_t>(p.steps);
    std::vector<Number> thresholdCdf(steps + 1, Number{});
    for (std::size_t i = 1; i <= steps; ++i) {
        thresholdCdf[i] = normalCdf((-logX - grid.mean[i]) / pow(grid.variance[i], 0.5));
    }
    const std::size_t first = firstPossiblePassage(grid, thresholdCdf);
    std::vector<double> meanValue(steps + 1);
    std::vector<double> varianceValue(steps + 1);
    for (std::size_t i = 1; i <= steps; ++i) {
        meanValue[i] = valueOf(grid.mean[i]);
        varianceValue[i] = valueOf(grid.variance[i]);
    }
    std::vector<double> rowCdf(steps + 1);
    std::vector<Number> passage(steps + 1, Number{});
    Number sum{};
    for (std::size_t i = 1; i <= steps; ++i) {
        Number s{};
        for (std::size_t j = 1; j < i && j < first && i >= first; ++j) {
            if (isNaNTransitionAt(grid, i, j)) {
                s = transitionCdf(grid, i, j) * passage[j] + s;
            }
        }
        if (i > first) {
            analytics::transitionCdfRow(meanValue[i], varianceValue[i], &meanValue[first],
                                        &varianceValue[first], i - first, &rowCdf[first]);
        }
        for (std::size_t j = first; j < i; ++j) {
            s = transitionCdf(grid, i, j, rowCdf[j]) * passage[j] + s;
        }
        const Number q = i == 1 ? thresholdCdf[i] : thresholdCdf[i] - s;
        passage[i] = q;
        sum = q + sum;
    }
    return sum;
}

template <typename Number>
ClaimOutcome<Number> claimOf(const ClaimInputs<Number>& p) {
    ClaimOutcome<Number> claim;
    claim.discountFactor = discountFactorOf(p);
    claim.defaultProbability = defaultProbabilityOf(p);
    claim.riskyZeroPrice =
        claim.discountFactor - claim.defaultProbability * claim.discountFactor * p.omega;
    return claim;
}

// -10^4 ln(risky / D) / T; adding 0 turns -0 into 0.
template <typename Number>
Number spreadBasisPointsOf(const ClaimOutcome<Number>& claim, double T) {
    return -1e4 * log(claim.riskyZeroPrice / claim.discountFactor) / T + 0.0;
}

}  // namespace pricer_sensitivities
