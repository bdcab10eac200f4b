// The model's closed forms in quadruple precision, as references for the
// double forms at the edges of their range: 113 bits leave the literal
// differences 60 bits more than double has, and exp(beta t) does not
// overflow before beta t = 11,356. Below beta = 1e-6 even that cancels, and
// the forms are taken as integrals over B(s) = -expm1(-beta s) / beta by
// 20-point Gauss-Legendre, exact for their near-polynomial integrands there.
#pragma once

#include <quadmath.h>

#include <array>
#include <cmath>
#include <functional>

#include "analytics/short_rate_params.hpp"
#include "pricer/model/credit_params.hpp"

namespace quad_reference {

using Quad = __float128;

inline constexpr double integralBelowBeta = 1e-6;

// The 20 nodes and weights of Gauss-Legendre on [-1, 1], by Newton's method
// on the Legendre polynomial from the cosine estimates.
inline const std::array<std::array<Quad, 2>, 20>& gaussLegendreRule() {
    static const std::array<std::array<Quad, 2>, 20> rule = [] {
        constexpr int n = 20;
        std::array<std::array<Quad, 2>, 20> nodes{};
        for (int i = 0; i < n; ++i) {
            Quad x = cosq(acosq(Quad(-1)) * (i + Quad(3) / 4) / (n + Quad(1) / 2));
            Quad derivative = 0;
            for (int step = 0; step < 100; ++step) {
                Quad previous = 1, current = x;
                for (int k = 2; k <= n; ++k) {
                    const Quad next = ((2 * k - 1) * x * current - (k - 1) * previous) / k;
                    previous = current;
                    current = next;
                }
                derivative = n * (x * current - previous) / (x * x - 1);
                const Quad move = current / derivative;
                x -= move;
                if (fabsq(move) < Quad(1e-33)) {
                    break;
                }
            }
            nodes[static_cast<std::size_t>(i)] = {x, 2 / ((1 - x * x) * derivative * derivative)};
        }
        return nodes;
    }();
    return rule;
}

inline Quad integral(const std::function<Quad(Quad)>& f, Quad to) {
    const Quad half = to / 2;
    Quad sum = 0;
    for (const auto& [node, weight] : gaussLegendreRule()) {
        sum += weight * f(half + half * node);
    }
    return sum * half;
}

// At beta = 0, its limit t.
inline Quad bondB(Quad beta, Quad t) {
    return beta == 0 ? t : -expm1q(-beta * t) / beta;
}

// A(T) - B(T) r, so D = exp of it; integrated, the integral form whatever
// beta is (it holds for any beta, and is exact while beta T is small).
inline Quad discountExponent(analytics::ShortRateParams p, double Tin, bool integrated) {
    const Quad beta = p.beta, alpha = p.alpha, eta2 = Quad(p.eta) * p.eta, T = Tin;
    if (!integrated) {
        const Quad A =
            (expq(-beta * T) - 1) * (eta2 / (beta * beta * beta) - alpha / (beta * beta)) +
            T * (eta2 / (2 * beta * beta) - alpha / beta) -
            (expq(-2 * beta * T) - 1) * (eta2 / (4 * beta * beta * beta));
        return A - bondB(beta, T) * p.r;
    }
    const Quad A = integral(
        [&](Quad s) {
            const Quad B = bondB(beta, s);
            return -alpha * B + eta2 * B * B / 2;
        },
        T);
    return A - bondB(beta, T) * p.r;
}

inline Quad discountExponent(analytics::ShortRateParams p, double T) {
    return discountExponent(p, T, p.beta < integralBelowBeta);
}

inline double discountFactor(analytics::ShortRateParams p, double T) {
    return static_cast<double>(expq(discountExponent(p, T)));
}

inline Quad varianceQuad(const pricer_model::CreditParams& p, double tin, bool integrated) {
    const Quad beta = p.beta, sigma = p.sigma, eta = p.eta, rho = p.rho, t = tin;
    if (!integrated) {
        const Quad b2 = beta * beta, b3 = b2 * beta;
        return t * (sigma * sigma + rho / beta * sigma * eta + eta * eta / b2) -
               (1 - expq(-beta * t)) * (rho * sigma * eta / b2 + 2 * eta * eta / b3) +
               (1 - expq(-2 * beta * t)) * (eta * eta / (2 * b3));
    }
    return integral(
        [&](Quad s) {
            const Quad B = bondB(beta, s);
            return sigma * sigma + rho * sigma * eta * B + eta * eta * B * B;
        },
        t);
}

inline double variance(const pricer_model::CreditParams& p, double t) {
    return static_cast<double>(varianceQuad(p, t, p.beta < integralBelowBeta));
}

// M(t, T): the drift -sigma^2 / 2 and the rate's mean under the T-forward
// measure, r e^(-beta s) + alpha B(s) - (eta^2 / beta) (B(s) - e^(-beta T)
// sinh(beta s) / beta), less rho sigma eta B(T - s), integrated to t.
inline Quad meanQuad(const pricer_model::CreditParams& p, double tin, bool integrated) {
    const Quad beta = p.beta, sigma = p.sigma, eta = p.eta, rho = p.rho, alpha = p.alpha, r = p.r,
               t = tin, T = p.T;
    if (!integrated) {
        const Quad b2 = beta * beta, b3 = b2 * beta, h = eta * eta / (2 * b3);
        return t * ((alpha - rho * sigma * eta) / beta - eta * eta / b2 - sigma * sigma / 2) +
               (expq(beta * t) - 1) * (rho * sigma * eta / b2 + h) * expq(-beta * T) +
               (1 - expq(-beta * t)) * (r / beta - alpha / b2 + eta * eta / b3) -
               (1 - expq(-beta * t)) * expq(-beta * T) * h;
    }
    return -sigma * sigma / 2 * t +
           integral(
               [&](Quad s) {
                   const Quad B = bondB(beta, s);
                   // As beta T -> 0 the bracket over beta tends to T s - s^2 / 2,
                   // within beta T of itself; below 1e-30 even 113 bits
                   // lose the bracket, and the limit is exact to them.
                   const Quad rateTerm =
                       fabsq(beta * T) < Quad(1e-30)
                           ? T * s - s * s / 2
                           : (B - expq(-beta * T) * sinhq(beta * s) / beta) / beta;
                   const Quad forwardMean = r * expq(-beta * s) + alpha * B - eta * eta * rateTerm;
                   return forwardMean - rho * sigma * eta * bondB(beta, T - s);
               },
               t);
}

inline double mean(const pricer_model::CreditParams& p, double t) {
    return static_cast<double>(meanQuad(p, t, p.beta < integralBelowBeta));
}

}  // namespace quad_reference
