#include <gtest/gtest.h>

#include <cmath>
#include <stop_token>
#include <vector>

#include "first_passage_closed_form.hpp"
#include "forward_probability_closed_form.hpp"
#include "pricer/model/term_structure.hpp"
#include "pricer/two_factor/two_factor.hpp"
#include "tests/support/initial_claim.hpp"
#include "tools/first_passage_monte_carlo/first_passage_simulation.hpp"

namespace {

using pricer_model::CreditParams;
using pricer_two_factor::ForwardEvent;
using pricer_two_factor::SolveOutcome;
using pricer_two_factor::twoFactorDefaultProbabilities;

// A constant rate: eta 0 and r at its level alpha / beta, where first
// passage has its closed form.
struct ConstantRateCase {
    double sigma;
    double X;
    double T;
};

CreditParams constantRateRecord(double sigma, double X, double T) {
    return {.rho = -0.25,
            .sigma = sigma,
            .eta = 0.0,
            .beta = 1.0,
            .alpha = 0.06,
            .r = 0.06,
            .T = T,
            .X = X,
            .omega = 0.3};
}

// The window's record maturing at T with a random rate of its own: the
// correlation and the rate's volatility set.
CreditParams randomRateRecord(double T, double rho, double eta) {
    CreditParams p = initialClaim(T);
    p.rho = rho;
    p.eta = eta;
    return p;
}

class ConstantRate : public testing::TestWithParam<ConstantRateCase> {};

TEST_P(ConstantRate, EveryProbabilityIsWithinTheToleranceOfTheClosedFormAndOfItsEstimate) {
    const ConstantRateCase c = GetParam();
    const CreditParams p = constantRateRecord(c.sigma, c.X, c.T);
    // A bond's dates, two a year, or four dates for the short ones.
    std::vector<double> maturities;
    const int dates = std::max(4, static_cast<int>(std::lround(2.0 * c.T)));
    for (int j = 1; j <= dates; ++j) {
        maturities.push_back(c.T * j / dates);
    }
    const auto solved = twoFactorDefaultProbabilities(p, maturities);
    ASSERT_TRUE(solved.has_value());
    EXPECT_EQ(solved->outcome, SolveOutcome::converged);
    for (std::size_t j = 0; j < maturities.size(); ++j) {
        const double exact = oracle::firstPassageAtConstantRate(c.sigma, p.r, maturities[j], c.X);
        const double error = std::fabs(solved->defaultProbability[j] - exact);
        EXPECT_LE(error, 1e-5) << "T " << maturities[j];
        EXPECT_LE(error, 3.0 * solved->errorEstimate[j]) << "T " << maturities[j];
        EXPECT_LE(solved->errorEstimate[j], 1e-5) << "T " << maturities[j];
    }
}

INSTANTIATE_TEST_SUITE_P(
    SigmaXAndMaturity, ConstantRate,
    testing::Values(ConstantRateCase{0.2, 1.4, 10.0},
                    // the series' hardest corner
                    ConstantRateCase{0.05, 1.05, 30.0}, ConstantRateCase{0.4, 3.0, 0.5},
                    ConstantRateCase{0.4, 1.05, 5.0}, ConstantRateCase{0.05, 3.0, 30.0},
                    ConstantRateCase{0.1, 1.2, 2.0},
                    // short maturities near the threshold,
                    // where its layer is a few sigma root(T)
                    ConstantRateCase{0.4, 1.05, 0.02}, ConstantRateCase{0.4, 1.1, 0.02},
                    ConstantRateCase{0.4, 1.2, 0.02}, ConstantRateCase{0.4, 1.05, 0.05},
                    ConstantRateCase{0.4, 1.1, 0.05}, ConstantRateCase{0.4, 1.2, 0.05},
                    ConstantRateCase{0.4, 1.05, 0.1}, ConstantRateCase{0.4, 1.1, 0.1},
                    ConstantRateCase{0.4, 1.2, 0.1}, ConstantRateCase{0.2, 1.05, 0.02},
                    ConstantRateCase{0.2, 1.1, 0.05}, ConstantRateCase{0.2, 1.2, 0.1},
                    ConstantRateCase{0.1, 1.05, 0.05}));

// The term-structure window's 120 maturities, crowded at the short end,
// from one solve: at a constant rate every one within the tolerance of the
// closed form and of three times its estimate.
class ConstantRateTermStructure : public testing::TestWithParam<double> {};

TEST_P(ConstantRateTermStructure, EveryMaturityIsWithinTheToleranceAndItsEstimate) {
    const double X = GetParam();
    const CreditParams p = constantRateRecord(0.2, X, 30.0);
    const std::vector<double> maturities = pricer_model::termStructureMaturities();
    const auto solved = twoFactorDefaultProbabilities(p, maturities);
    ASSERT_TRUE(solved.has_value());
    EXPECT_EQ(solved->outcome, SolveOutcome::converged);
    for (std::size_t j = 0; j < maturities.size(); ++j) {
        const double exact = oracle::firstPassageAtConstantRate(p.sigma, p.r, maturities[j], X);
        const double error = std::fabs(solved->defaultProbability[j] - exact);
        EXPECT_LE(error, 1e-5) << "T " << maturities[j];
        EXPECT_LE(error, 3.0 * solved->errorEstimate[j]) << "T " << maturities[j];
    }
}

INSTANTIATE_TEST_SUITE_P(LeverageRatio, ConstantRateTermStructure,
                         testing::Values(1.05, 1.2, 1.4, 2.0));

// The window's record with its other leverage ratio, X 1.2, over the
// window's maturities: the climb settles within the tolerance.
TEST(TwoFactorProbability, TheWindowsRecordAtX12SettlesOverTheWindowsMaturities) {
    CreditParams p = initialClaim(30.0);
    p.X = 1.2;
    const auto solved = twoFactorDefaultProbabilities(p, pricer_model::termStructureMaturities());
    ASSERT_TRUE(solved.has_value());
    EXPECT_EQ(solved->outcome, SolveOutcome::converged);
    for (const double estimate : solved->errorEstimate) {
        EXPECT_LE(estimate, 1e-5);
    }
}

// The dynamics' own variance, with 2 rho sigma eta B: the log ratio ends
// below 0 at T with the Gaussian law's probability. The series' S(t) has
// rho sigma eta B and gives 0.1031 here.
TEST(TwoFactorDynamics, TheForwardProbabilityOfEndingBelowTheThresholdIsTheGaussianOne) {
    const CreditParams p = randomRateRecord(10.0, -0.5, 0.05);
    const std::vector<double> maturities{1.0, 5.0, 10.0};
    const auto coarse = pricer_two_factor::forwardProbabilitiesOnGrid(
        p, maturities, {.logRatioIntervals = 283, .rateIntervals = 40, .timeSteps = 102},
        ForwardEvent::endsBelowThreshold);
    const auto fine = pricer_two_factor::forwardProbabilitiesOnGrid(
        p, maturities, {.logRatioIntervals = 400, .rateIntervals = 56, .timeSteps = 144},
        ForwardEvent::endsBelowThreshold);
    for (std::size_t j = 0; j < maturities.size(); ++j) {
        const double extrapolated = 2.0 * fine[j] - coarse[j];
        EXPECT_NEAR(extrapolated,
                    oracle::forwardProbabilityOfEndingBelowThreshold(p, maturities[j]), 2e-5)
            << "T " << maturities[j];
    }
    EXPECT_NEAR(oracle::forwardProbabilityOfEndingBelowThreshold(p, 10.0), 0.0890, 5e-5);
}

TEST(TwoFactorProbability, MaturitiesInAnyOrderShareOneSolveAndTheInvalidOnesAreNaN) {
    const CreditParams p = randomRateRecord(5.0, 0.5, 0.03);
    const std::vector<double> asked{5.0, 1.0, 5.0, -1.0, std::nan(""), 0.0};
    const std::vector<double> sorted{1.0, 5.0};
    const auto mixed = twoFactorDefaultProbabilities(p, asked);
    const auto plain = twoFactorDefaultProbabilities(p, sorted);
    ASSERT_TRUE(mixed && plain);
    EXPECT_EQ(mixed->defaultProbability[0], plain->defaultProbability[1]);
    EXPECT_EQ(mixed->defaultProbability[2], plain->defaultProbability[1]);
    EXPECT_EQ(mixed->defaultProbability[1], plain->defaultProbability[0]);
    EXPECT_EQ(mixed->errorEstimate[1], plain->errorEstimate[0]);
    for (const std::size_t invalid : {3u, 4u, 5u}) {
        EXPECT_TRUE(std::isnan(mixed->defaultProbability[invalid]));
        EXPECT_TRUE(std::isnan(mixed->errorEstimate[invalid]));
    }
}

TEST(TwoFactorProbability, ARecordWithoutTheEquationGivesNaNAndSaysSo) {
    const CreditParams good = randomRateRecord(5.0, 0.5, 0.03);
    std::vector<CreditParams> records(6, good);
    records[0].sigma = 0.0;
    records[1].X = 1.0;
    records[2].beta = 0.0;
    records[3].rho = 1.5;
    records[4].eta = -0.01;
    records[5].alpha = std::nan("");
    const std::vector<double> maturities{5.0};
    for (const CreditParams& record : records) {
        const auto solved = twoFactorDefaultProbabilities(record, maturities);
        ASSERT_TRUE(solved.has_value());
        EXPECT_EQ(solved->outcome, SolveOutcome::outsideEquation);
        EXPECT_TRUE(std::isnan(solved->defaultProbability[0]));
    }
}

TEST(TwoFactorProbability, AToleranceBeyondTheFinestGridIsToldAndAStoppedSolveGivesNothing) {
    const CreditParams p = randomRateRecord(0.5, 0.5, 0.03);
    const std::vector<double> maturities{0.5};
    const auto strict = twoFactorDefaultProbabilities(p, maturities, 1e-12);
    ASSERT_TRUE(strict.has_value());
    EXPECT_EQ(strict->outcome, SolveOutcome::toleranceNotMet);
    EXPECT_GT(strict->errorEstimate[0], 1e-12);
    EXPECT_TRUE(std::isfinite(strict->defaultProbability[0]));

    std::stop_source source;
    source.request_stop();
    EXPECT_FALSE(
        twoFactorDefaultProbabilities(p, maturities, 1e-5, source.get_token()).has_value());
}

// Risk and sensitivities choose the base's grids before each nudged record's
// solve; a Ctrl-C there must not wait out the base's climb.
TEST(TwoFactorGridChoice, AStoppedChoiceGivesNothingWhetherOrNotItsSolveIsRemembered) {
    // Near the threshold, where the climb takes longest.
    CreditParams nearThreshold = initialClaim(5.0);
    nearThreshold.X = 1.01;
    const std::vector<double> maturities{1.0, 5.0};
    std::stop_source source;
    source.request_stop();
    EXPECT_FALSE(pricer_two_factor::twoFactorGridChoice(nearThreshold, maturities,
                                                        pricer_two_factor::defaultTolerance,
                                                        source.get_token())
                     .has_value());

    const auto chosen = pricer_two_factor::twoFactorGridChoice(nearThreshold, maturities);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_GT(chosen->grids, 0);
    EXPECT_FALSE(pricer_two_factor::twoFactorGridChoice(nearThreshold, maturities,
                                                        pricer_two_factor::defaultTolerance,
                                                        source.get_token())
                     .has_value());
}

}  // namespace

namespace {

// The slopes by differences on the base's grids, against the derivatives of
// the closed form at a constant rate, where rho does not enter at all.
TEST(TwoFactorSlopes, MatchTheClosedFormsDerivativesInSigmaAndX) {
    const CreditParams p = constantRateRecord(0.2, 1.4, 10.0);
    const std::vector<double> maturities{1.0, 5.0, 10.0};
    const auto slopes = pricer_two_factor::twoFactorSlopes(p, maturities);
    ASSERT_TRUE(slopes.has_value());
    for (std::size_t j = 0; j < maturities.size(); ++j) {
        const auto closedForm = [&](double sigma, double X) {
            return oracle::firstPassageAtConstantRate(sigma, p.r, maturities[j], X);
        };
        const double h = 1e-5;
        const double bySigma =
            (closedForm(p.sigma + h, p.X) - closedForm(p.sigma - h, p.X)) / (2 * h);
        const double byX = (closedForm(p.sigma, p.X + h) - closedForm(p.sigma, p.X - h)) / (2 * h);
        using pricer_two_factor::SlopeInput;
        const auto slope = [&](SlopeInput input) {
            return slopes->slope[static_cast<std::size_t>(input)][j];
        };
        EXPECT_NEAR(slope(SlopeInput::sigma), bySigma, 1e-4 * std::fabs(bySigma));
        EXPECT_NEAR(slope(SlopeInput::X), byX, 1e-4 * std::fabs(byX));
        EXPECT_EQ(slope(SlopeInput::rho), 0.0);
        EXPECT_TRUE(std::isfinite(slope(SlopeInput::eta)));  // one-sided at eta 0
    }
}

}  // namespace

namespace {

// The model's own dynamics simulated: the two-factor Q within three
// standard errors of the Monte Carlo on records with a random rate of
// either correlation, where the series' limit stands well apart (its
// variance has rho sigma eta B where the dynamics have 2 rho sigma eta B,
// and its recursion treats the log ratio as Markov on its own).
TEST(TwoFactorDynamics, TheSolveMeetsTheMonteCarloOfTheDynamics) {
    // rho, sigma, eta, beta, alpha, r, T, X, omega
    const CreditParams records[] = {
        {-0.5, 0.2, 0.05, 1.0, 0.06, 0.075, 5.0, 1.4, 0.3},
        {0.5, 0.2, 0.05, 1.0, 0.06, 0.075, 5.0, 1.4, 0.3},
        {0.0, 0.2, 0.03, 0.5, 0.03, 0.05, 5.0, 1.6, 0.3},
        {-0.5, 0.1, 0.01, 2.0, 0.1, 0.05, 5.0, 1.2, 0.3},
        {0.5, 0.3, 0.02, 2.0, 0.1, 0.05, 5.0, 2.0, 0.3},
        {0.5, 0.15, 0.05, 1.0, 0.05, 0.05, 2.0, 1.5, 0.3},
    };
    // Steps fine enough that the simulation's own step bias is well within
    // its standard error.
    const first_passage_monte_carlo::SimulationSettings settings{.paths = 100'000,
                                                                 .stepsPerYear = 400};
    for (const CreditParams& p : records) {
        const std::vector<double> maturity{p.T};
        const auto solved = twoFactorDefaultProbabilities(p, maturity);
        ASSERT_TRUE(solved.has_value());
        const auto simulated = first_passage_monte_carlo::simulateFirstPassage({.rho = p.rho,
                                                                                .sigma = p.sigma,
                                                                                .eta = p.eta,
                                                                                .beta = p.beta,
                                                                                .alpha = p.alpha,
                                                                                .r = p.r,
                                                                                .T = p.T,
                                                                                .X = p.X},
                                                                               settings);
        EXPECT_LE(std::fabs(solved->defaultProbability[0] - simulated.defaultProbability),
                  3.0 * simulated.standardError)
            << "rho " << p.rho << " eta " << p.eta << " T " << p.T << ": two-factor "
            << solved->defaultProbability[0] << ", simulated " << simulated.defaultProbability
            << " +- " << simulated.standardError;
    }
}

}  // namespace
