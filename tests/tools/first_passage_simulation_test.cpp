#include "tools/first_passage_monte_carlo/first_passage_simulation.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "first_passage_closed_form.hpp"
#include "tests/support/bits.hpp"
#include "tests/support/thread_counts.hpp"

using namespace first_passage_monte_carlo;

namespace {

SimulatedRecord atConstantRate(double sigma, double X, double T) {
    return SimulatedRecord{.rho = 0.5,
                           .sigma = sigma,
                           .eta = 0.0,
                           .beta = 1.0,
                           .alpha = 0.06,
                           .r = 0.06,
                           .T = T,
                           .X = X};
}

}  // namespace

// At a constant rate the simulation meets the closed form within three
// standard errors, the hard corner's included, and its discount factor is
// e^(-r T) with no error.
TEST(FirstPassageSimulation, MeetsTheClosedFormAtAConstantRate) {
    const SimulationSettings settings{.paths = 40'000, .stepsPerYear = 50, .seed = 7};
    for (const auto& [sigma, X, T] :
         {std::array<double, 3>{0.2, 1.4, 2.0}, std::array<double, 3>{0.05, 1.05, 30.0},
          std::array<double, 3>{0.4, 2.0, 5.0}}) {
        SCOPED_TRACE(testing::Message() << "sigma " << sigma << ", X " << X << ", T " << T);
        const SimulatedProbability simulated =
            simulateFirstPassage(atConstantRate(sigma, X, T), settings);
        const double exact = oracle::firstPassageAtConstantRate(sigma, 0.06, T, X);
        EXPECT_GT(simulated.standardError, 0.0);
        EXPECT_LT(simulated.standardError, 0.01);
        EXPECT_LE(std::fabs(simulated.defaultProbability - exact), 3.0 * simulated.standardError);
        EXPECT_NEAR(simulated.discountFactor, std::exp(-0.06 * T), 1e-12);
    }
}

// With a random rate the discount factor is the short-rate model's own
// zero-coupon bond, within three of its standard errors.
TEST(FirstPassageSimulation, DiscountsAtTheModelsBondPrice) {
    const SimulatedRecord record{.rho = -0.5,
                                 .sigma = 0.2,
                                 .eta = 0.05,
                                 .beta = 0.5,
                                 .alpha = 0.03,
                                 .r = 0.04,
                                 .T = 10.0,
                                 .X = 1.4};
    const SimulatedProbability simulated =
        simulateFirstPassage(record, {.paths = 40'000, .stepsPerYear = 10, .seed = 11});
    // exp(A - B r) with B = (1 - e^-beta T) / beta and
    // A = (B - T)(alpha beta - eta^2 / 2) / beta^2 - eta^2 B^2 / (4 beta).
    const double beta = record.beta;
    const double eta = record.eta;
    const double B = (1.0 - std::exp(-beta * record.T)) / beta;
    const double A = (B - record.T) * (record.alpha * beta - 0.5 * eta * eta) / (beta * beta) -
                     eta * eta * B * B / (4.0 * beta);
    const double bond = std::exp(A - B * record.r);
    EXPECT_GT(simulated.discountStandardError, 0.0);
    EXPECT_LE(std::fabs(simulated.discountFactor - bond), 3.0 * simulated.discountStandardError);
}

TEST(FirstPassageSimulation, SameBitsWithOneThreadAndWithAll) {
    const SimulatedRecord record{.rho = 0.5,
                                 .sigma = 0.2,
                                 .eta = 0.03,
                                 .beta = 1.0,
                                 .alpha = 0.06,
                                 .r = 0.05,
                                 .T = 3.0,
                                 .X = 1.3};
    // Not a whole number of blocks, so the last block is short.
    const SimulationSettings settings{.paths = 3 * pathsPerBlock + 17, .stepsPerYear = 20};
    std::vector<SimulatedProbability> seen;
    withOneThreadAndWithAll([&] { seen.push_back(simulateFirstPassage(record, settings)); });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(sameBits(seen[0].defaultProbability, seen[1].defaultProbability));
    EXPECT_TRUE(sameBits(seen[0].standardError, seen[1].standardError));
    EXPECT_TRUE(sameBits(seen[0].discountFactor, seen[1].discountFactor));
}
