#include "pricer/checks/model_input_ranges.hpp"

#include <array>
#include <cmath>
#include <limits>

namespace pricer_checks {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// X <= 1: the issuer is at or below its threshold today and the passage
// series gives probabilities above 1. A correlation lies in [-1, 1], a
// fraction lost in [0, 1]; volatilities and the payment count are not
// negative (no payments at all leave no bond to value); the short rate
// reverts (beta > 0: at 0 the closed forms divide by zero, below it the rate
// drifts away without bound).
constexpr std::array<ModelInputRange, 7> ranges = {{
    {"X", &pricer_bond::PricerRecord::X, 1.0, false, infinity, true, "X > 1"},
    {"rho", &pricer_bond::PricerRecord::rho, -1.0, true, 1.0, true, "-1 <= rho <= 1"},
    {"omega", &pricer_bond::PricerRecord::omega, 0.0, true, 1.0, true, "0 <= omega <= 1"},
    {"sigma", &pricer_bond::PricerRecord::sigma, 0.0, true, infinity, true, "sigma >= 0"},
    {"eta", &pricer_bond::PricerRecord::eta, 0.0, true, infinity, true, "eta >= 0"},
    {"paymentsPerYear", &pricer_bond::PricerRecord::paymentsPerYear, 0.0, false, infinity, true,
     "paymentsPerYear > 0"},
    {"beta", &pricer_bond::PricerRecord::beta, 0.0, false, infinity, true, "beta > 0"},
}};

constexpr ModelInputRange claimMaturity = {
    "T", &pricer_bond::PricerRecord::T, 0.0, false, infinity, false, "0 < T < inf"};

bool inside(const ModelInputRange& range, double value) {
    const bool aboveLowest = range.lowestIncluded ? value >= range.lowest : value > range.lowest;
    const bool belowHighest =
        range.highestIncluded ? value <= range.highest : value < range.highest;
    return aboveLowest && belowHighest;
}

}  // namespace

std::span<const ModelInputRange> modelInputRanges() {
    return ranges;
}

const ModelInputRange& claimMaturityRange() {
    return claimMaturity;
}

std::vector<InputOutOfRange> inputsOutOfRange(const pricer_bond::PricerRecord& record) {
    std::vector<InputOutOfRange> outside;
    for (const ModelInputRange& range : ranges) {
        const double value = record.*range.member;
        if (!inside(range, value)) {
            outside.push_back(InputOutOfRange{.range = &range, .value = value});
        }
    }
    return outside;
}

std::optional<ProbabilityOutOfRange> firstProbabilityOutOfRange(
    std::span<const pricer_model::ClaimValue> claims) {
    for (const pricer_model::ClaimValue& claim : claims) {
        const double Q = claim.defaultProbability;
        if (std::isfinite(Q) && (Q < 0.0 || Q > 1.0)) {
            return ProbabilityOutOfRange{.Q = Q, .T = claim.T};
        }
    }
    return std::nullopt;
}

}  // namespace pricer_checks
