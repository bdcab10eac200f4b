#include "pricer/engine/risky_zero_price.hpp"

#include <cmath>

#include "analytics/discount_bond.hpp"
#include "analytics/normal_cdf.hpp"

namespace pricer {

namespace {

double gridTime(int i, double T) {
    return (static_cast<double>(i) * T) * gridFactor;
}

// The 200 grid values of M and S of one record.
struct SeriesGrid {
    std::array<double, seriesSteps + 1> mean;
    std::array<double, seriesSteps + 1> variance;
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

void fillGrid(SeriesGrid& grid, const CreditParams& p) {
    const SeriesFactors factors = seriesFactorsOf(p);
    for (int i = 1; i <= seriesSteps; ++i) {
        const double t = gridTime(i, p.T);
        const double decay = decayAt(factors, t);
        grid.variance[static_cast<std::size_t>(i)] = varianceAt(factors, t, decay);
        grid.mean[static_cast<std::size_t>(i)] = meanAt(factors, t, decay);
    }
}

// The transitions b_ij of one row i that reach its sum, j ascending.
struct TransitionRow {
    std::array<std::size_t, seriesSteps> date;
    std::array<double, seriesSteps> transition;
};

// Whether rise / spread^0.5 may be NaN, without taking the root: the root is
// NaN for a NaN or negative spread (a negative one counts here however it
// comes out), 0 only for a zero spread and infinite only for an infinite one.
bool isNaNTransition(double rise, double spread) {
    return std::isnan(rise) || !(spread >= 0.0) || (rise == 0.0 && spread == 0.0) ||
           (std::isinf(rise) && std::isinf(spread));
}

}  // namespace

double defaultProbability(CreditParams p) {
    SeriesGrid grid;
    fillGrid(grid, p);
    std::array<double, seriesSteps + 1> passage;
    TransitionRow row;
    const double logX = std::log(p.X);
    double sum = 0.0;
    for (int i = 1; i <= seriesSteps; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        const double meanI = grid.mean[ui];
        const double varianceI = grid.variance[ui];
        const double threshold = (-logX - meanI) / std::pow(varianceI, 0.5);
        double q = 0.0;
        if (i == 1) {
            q = analytics::normalCdf(threshold);
        } else {
            // The transitions of row i are formed first and their distribution
            // values taken after, so that no evaluation of N waits for the
            // root before it: the same values, in less time.
            std::size_t terms = 0;
            for (std::size_t j = 1; j < ui; ++j) {
                const double rise = grid.mean[j] - meanI;
                const double spread = varianceI - grid.variance[j];
                // A passage probability of exactly zero times a finite
                // distribution value adds a zero, which leaves s as it is: s
                // starts at +0 and is never -0. Only a NaN transition must
                // still reach s.
                if (passage[j] == 0.0 && !isNaNTransition(rise, spread)) {
                    continue;
                }
                row.date[terms] = j;
                row.transition[terms] = rise / std::pow(spread, 0.5);
                ++terms;
            }
            double s = 0.0;
            for (std::size_t term = 0; term < terms; ++term) {
                s = analytics::normalCdf(row.transition[term]) * passage[row.date[term]] + s;
            }
            q = analytics::normalCdf(threshold) - s;
        }
        passage[ui] = q;
        sum = q + sum;
    }
    return sum;
}

double riskyZeroPrice(CreditParams p) {
    const double D = analytics::discountFactor(shortRateOf(p), p.T);
    const double Q = defaultProbability(p);
    return D - Q * D * p.omega;
}

}  // namespace pricer
