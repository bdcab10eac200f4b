// First passage of the issuer's log asset ratio under the random short rate,
// by Monte Carlo of the model's own dynamics, as an independent check of the
// default-probability series:
//
//     dr     = (alpha - beta r) dt + eta dZ
//     d ln V = (r - sigma^2 / 2) dt + sigma dW,   dW dZ = rho dt
//
// default at the first time ln V falls to the threshold (ln X today). The
// short rate, its integral and the asset's shock over a step are drawn
// exactly from their joint normal law; passage between two steps is the
// Brownian bridge's, exp(-2 y0 y1 / (sigma^2 h)) (the rate's part of the
// log ratio has no quadratic variation). Q is the forward measure's,
// E[exp(-int r) 1{tau <= T}] / E[exp(-int r)], as a claim's price
// D (1 - omega Q) needs it.
//
// Paths go in blocks, each block its own generator seeded from the seed and
// the block's number, and blocks are added in their order: the same bits on
// any number of threads.
#pragma once

#include <cstdint>

namespace first_passage_monte_carlo {

struct SimulatedRecord {
    double rho = 0.0;
    double sigma = 0.0;
    double eta = 0.0;
    double beta = 0.0;  // > 0
    double alpha = 0.0;
    double r = 0.0;
    double T = 0.0;
    double X = 0.0;
};

struct SimulationSettings {
    std::uint64_t paths = 1'000'000;
    int stepsPerYear = 100;
    std::uint64_t seed = 20270103;
};

struct SimulatedProbability {
    double defaultProbability = 0.0;  // Q
    double standardError = 0.0;       // of Q, by the delta method for a ratio
    double discountFactor = 0.0;      // E[exp(-int r)]
    double discountStandardError = 0.0;
    int steps = 0;  // per path
};

// The paths in blocks of this many; the last may be shorter.
inline constexpr std::uint64_t pathsPerBlock = 4096;

[[nodiscard]] SimulatedProbability simulateFirstPassage(const SimulatedRecord& record,
                                                        const SimulationSettings& settings);

}  // namespace first_passage_monte_carlo
