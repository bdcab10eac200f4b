/*
 * Estimates a first-passage probability as a ratio of two averages over random paths.
 * simulateFirstPassage picks the number of steps, has exactStepOf work out the constants of one
 * step and runs simulateBlock over the blocks in parallel; the record and the step are shared by
 * the tasks and not changed. A block returns sums, and the ratio and both standard errors come
 * from their totals, so no path is stored. Beta and sigma must be above zero, since both are
 * divided by.
 */
#include "tools/first_passage_monte_carlo/first_passage_simulation.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <boost/random/mersenne_twister.hpp>
#include <boost/random/normal_distribution.hpp>

namespace first_passage_monte_carlo {

namespace {

// One step of length h: the mean parts of r and of its integral, and the
// Cholesky factor of the law of (int e^{-beta (h-u)} dZ, int B(h-u) dZ, dZ)
// over the step, B(u) = (1 - e^{-beta u}) / beta.
struct ExactStep {
    double h;
    double decay;                    // e^{-beta h}
    double B;                        // B(h)
    double longRun;                  // alpha / beta
    std::array<double, 6> cholesky;  // lower triangle, row by row
};

// The v's are the variances and covariances of the three integrals, each an integral over the step
// of a product of two of the weights e^{-beta u}, B(u) and 1. expm1 keeps the digits that 1 - exp
// would lose when beta h is small.
ExactStep exactStepOf(const SimulatedRecord& record, double h) {
    const double beta = record.beta;
    const double decay = std::exp(-beta * h);
    const double B = -std::expm1(-beta * h) / beta;
    const double v11 = -std::expm1(-2.0 * beta * h) / (2.0 * beta);
    // A small remainder of larger terms: with beta 1 and h 0.01 they are near 0.01 and the result
    // is about 3.3e-7, close to h^3 / 3.
    const double v22 = (h - 2.0 * B + v11) / (beta * beta);
    const double v12 = (B - v11) / beta;
    const double v13 = B;
    const double v23 = (h - B) / beta;
    const double v33 = h;
    const double l11 = std::sqrt(v11);
    const double l21 = v12 / l11;
    // Rounding can take the remainder below zero, so it is cut off at zero before the root. A zero
    // l22 then gives l32 = 0 instead of a division by zero.
    const double l22 = std::sqrt(std::max(v22 - l21 * l21, 0.0));
    const double l31 = v13 / l11;
    const double l32 = l22 > 0.0 ? (v23 - l31 * l21) / l22 : 0.0;
    const double l33 = std::sqrt(std::max(v33 - l31 * l31 - l32 * l32, 0.0));
    return ExactStep{.h = h,
                     .decay = decay,
                     .B = B,
                     .longRun = record.alpha / beta,
                     .cholesky = {l11, l21, l22, l31, l32, l33}};
}

// Sums over the paths of one block.
struct BlockSums {
    double discount = 0.0;
    double defaulted = 0.0;  // discount x (1 - survival)
    double discountSquared = 0.0;
    double defaultedSquared = 0.0;
    // Sum of discount x defaulted, the cross term in the ratio's error.
    double product = 0.0;
};

// Spreads nearby inputs over all 64 bits. Every step can be inverted, so different inputs give
// different results; the sums and products wrap modulo 2^64.
std::uint64_t splitMix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

BlockSums simulateBlock(const SimulatedRecord& record, const ExactStep& step, int steps,
                        std::uint64_t seed, std::uint64_t block, std::uint64_t paths) {
    // The block number is mixed before it meets the seed. With a plain seed ^ block, seed 1 block
    // 0 and seed 0 block 1 would draw the same paths.
    boost::random::mt19937_64 generator(splitMix(seed ^ splitMix(block)));
    boost::random::normal_distribution<double> normal;
    const auto& L = step.cholesky;
    const double sigma = record.sigma;
    const double independent = std::sqrt(std::max(1.0 - record.rho * record.rho, 0.0));
    const double rootH = std::sqrt(step.h);
    const double bridgeScale = -2.0 / (sigma * sigma * step.h);
    const double drift = -0.5 * sigma * sigma * step.h;
    BlockSums sums;
    for (std::uint64_t path = 0; path < paths; ++path) {
        double r = record.r;
        double y = std::log(record.X);
        double integral = 0.0;
        // With X at or below 1 the path starts in default: survival stays 0 and its whole discount
        // counts as defaulted.
        double survival = y > 0.0 ? 1.0 : 0.0;
        for (int k = 0; k < steps; ++k) {
            // All four normals are drawn even after default, so a path always takes the same
            // number of them.
            const double z1 = normal(generator);
            const double z2 = normal(generator);
            const double z3 = normal(generator);
            const double z4 = normal(generator);
            const double x1 = L[0] * z1;
            const double x2 = L[1] * z1 + L[2] * z2;
            const double x3 = L[3] * z1 + L[4] * z2 + L[5] * z3;
            // Uses r as it stood at the start of the step, so it must come before r is moved on
            // below. x1 and x2 come from the same normals, which ties the new rate to its
            // integral.
            const double stepIntegral =
                r * step.B + step.longRun * (step.h - step.B) + record.eta * x2;
            r = r * step.decay + step.longRun * (1.0 - step.decay) + record.eta * x1;
            integral += stepIntegral;
            if (survival > 0.0) {
                // rho x3 has variance rho^2 h and the independent part (1 - rho^2) h, so the
                // asset's shock has variance h.
                const double next =
                    y + stepIntegral + drift + sigma * (record.rho * x3 + independent * rootH * z4);
                // Survival is the running product of the chances of not touching zero within a
                // step. While it is positive y is too, so the exponent is negative. With sigma 0.2
                // and h 0.01 bridgeScale is -5000; y = next = 0.02 gives 1 - e^{-2}, about 0.865.
                survival = next <= 0.0 ? 0.0 : survival * -std::expm1(bridgeScale * y * next);
                y = next;
            }
        }
        // The rate runs on to T after a default as well, because the denominator needs the full
        // discount of every path.
        const double discount = std::exp(-integral);
        const double defaulted = discount * (1.0 - survival);
        sums.discount += discount;
        sums.defaulted += defaulted;
        sums.discountSquared += discount * discount;
        sums.defaultedSquared += defaulted * defaulted;
        sums.product += discount * defaulted;
    }
    return sums;
}

}  // namespace

SimulatedProbability simulateFirstPassage(const SimulatedRecord& record,
                                          const SimulationSettings& settings) {
    // Rounded up, then h is fitted so that the steps end at T: T 0.505 at 100 a year gives 51
    // steps of about 0.0099.
    const int steps = std::max(1, static_cast<int>(std::ceil(record.T * settings.stepsPerYear)));
    const ExactStep step = exactStepOf(record, record.T / steps);
    // Rounded up: 1,000,000 paths make 245 blocks, the last of 576.
    const std::uint64_t blocks = (settings.paths + pathsPerBlock - 1) / pathsPerBlock;
    std::vector<BlockSums> sums(blocks);
    tbb::parallel_for(tbb::blocked_range<std::uint64_t>(0, blocks, 1),
                      [&](const tbb::blocked_range<std::uint64_t>& range) {
                          for (std::uint64_t b = range.begin(); b != range.end(); ++b) {
                              const std::uint64_t paths =
                                  std::min(pathsPerBlock, settings.paths - b * pathsPerBlock);
                              // A block writes to its own slot alone, so the tasks need no lock.
                              sums[b] = simulateBlock(record, step, steps, settings.seed, b, paths);
                          }
                      });
    BlockSums total;
    for (const BlockSums& block : sums) {
        total.discount += block.discount;
        total.defaulted += block.defaulted;
        total.discountSquared += block.discountSquared;
        total.defaultedSquared += block.defaultedSquared;
        total.product += block.product;
    }
    const double n = static_cast<double>(settings.paths);
    const double meanDiscount = total.discount / n;
    const double meanDefaulted = total.defaulted / n;
    // This Q makes the mean of defaulted - Q discount zero, so residualSquares is already its
    // variance with no mean to subtract.
    const double Q = meanDefaulted / meanDiscount;
    // The ratio's error is that of the mean of defaulted - Q discount.
    const double residualSquares = total.defaultedSquared / n - 2.0 * Q * total.product / n +
                                   Q * Q * total.discountSquared / n;
    const double discountVariance = total.discountSquared / n - meanDiscount * meanDiscount;
    return SimulatedProbability{
        .defaultProbability = Q,
        .standardError = std::sqrt(std::max(residualSquares, 0.0) / (n - 1.0)) / meanDiscount,
        .discountFactor = meanDiscount,
        .discountStandardError = std::sqrt(std::max(discountVariance, 0.0) / (n - 1.0)),
        .steps = steps};
}

}  // namespace first_passage_monte_carlo
