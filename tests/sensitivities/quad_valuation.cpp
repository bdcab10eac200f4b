/*
 * Values a bond in binary128 by summing its risky zero prices. The default probability at maturity
 * is found first and gives the spread; then each payment date gets its own discount factor and
 * default probability, and principal is added only where a date falls on maturity. Each
 * probability is solved on a fresh grid up to its date, with work growing as the square of the
 * step count. Model constants and times are formed in double first, as the engine has them, so
 * that a comparison shows arithmetic error and not different inputs.
 */
#include "quad_valuation.hpp"

#include <cmath>
#include <cstddef>
#include <vector>

#include "pricer/bond/bond_inputs.hpp"
#include "tests/support/quad_closed_forms.hpp"

namespace quad_valuation {

namespace {

// The model's polynomial distribution, its constants the doubles it has.
Quad polynomialNormalCdf(Quad x) {
    // The polynomial is evaluated at the absolute value, and a negative x is reflected at the end
    // through 1 - w.
    const Quad y = fabsq(x);
    const Quad k = 1 / (1 + Quad(0.2316419) * y);
    const Quad g = expq(-y * y / 2);
    const Quad poly = Quad(1.781477937) * k * k * k + Quad(1.330274429) * k * k * k * k * k +
                      Quad(0.31938153) * k - Quad(0.356563782) * k * k -
                      Quad(1.821255978) * k * k * k * k;
    const Quad w = 1 - g * (poly / sqrtq(Quad(6.283185307178)));
    return x < 0 ? 1 - w : w;
}

// Below beta T = 0.01 the closed forms cancel even in 113 bits; the
// integrals are exact there.
bool integratedAt(const pricer_model::CreditParams& p) {
    // The date's own T decides, so one bond can use both forms: beta = 0.1 gives 0.005 at T = 0.05
    // and 0.05 at T = 0.5.
    return p.beta * p.T < 0.01;
}

Quad defaultProbabilityAt(const pricer_model::CreditParams& p, int steps) {
    const bool integrated = integratedAt(p);
    // Index 0 stays unused, so that index i matches grid time i.
    std::vector<Quad> M(static_cast<std::size_t>(steps) + 1);
    std::vector<Quad> S(M.size());
    std::vector<Quad> q(M.size());
    for (int i = 1; i <= steps; ++i) {
        // The engine's grid times, in double.
        const double t = (static_cast<double>(i) * p.T) * (1.0 / steps);
        M[static_cast<std::size_t>(i)] = quad_reference::meanQuad(p, t, integrated);
        S[static_cast<std::size_t>(i)] = quad_reference::varianceQuad(p, t, integrated);
    }
    const Quad barrier = -logq(Quad(p.X));
    Quad Q = 0;
    for (std::size_t i = 1; i < M.size(); ++i) {
        Quad crossedBefore = 0;
        for (std::size_t j = 1; j < i; ++j) {
            // Takes away the paths that first crossed at j and are below the barrier again at i,
            // leaving first crossings in q[i]. S must grow strictly along the grid, or the square
            // root has no valid divisor.
            crossedBefore += polynomialNormalCdf((M[j] - M[i]) / sqrtq(S[i] - S[j])) * q[j];
        }
        q[i] = polynomialNormalCdf((barrier - M[i]) / sqrtq(S[i])) - crossedBefore;
        Q += q[i];
    }
    return Q;
}

Quad discountFactorAt(const pricer_model::CreditParams& p) {
    return expq(
        quad_reference::discountExponent(pricer_model::shortRateOf(p), p.T, integratedAt(p)));
}

}  // namespace

Quantities quantitiesOf(const pricer_bond::BondInputs& record) {
    Quantities found;
    const pricer_model::CreditParams atT = pricer_bond::creditParamsOf(record);
    found.defaultProbability = defaultProbabilityAt(atT, record.seriesSteps);
    // log1pq keeps its digits when the loss is tiny. With omega = 0.5, Q = 0.02 and T = 1 the
    // spread is -10000 ln 0.99, about 100.5.
    found.spreadBasisPoints =
        -10000 * log1pq(-Quad(record.omega) * found.defaultProbability) / Quad(record.T);
    for (int j = 1; j <= record.paymentsPerYear * record.T; ++j) {
        pricer_model::CreditParams p = atT;
        p.T = j / record.paymentsPerYear;
        const Quad Q = p.T == record.T ? found.defaultProbability
                                       : defaultProbabilityAt(p, record.seriesSteps);
        const Quad price = discountFactorAt(p) * (1 - Quad(record.omega) * Q);
        found.bondPrice += price * Quad(record.C) / Quad(record.paymentsPerYear);
        // At 2 payments a year and T = 0.7 the product is 1.4, so the loop stops after j = 1 and
        // no principal is paid.
        if (record.paymentsPerYear * record.T == j) {
            found.bondPrice += price * 100;
        }
    }
    return found;
}

}  // namespace quad_valuation
