#include "pricer/bond/record_fields.hpp"

#include <algorithm>
#include <array>
#include <limits>

namespace pricer_bond {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// X <= 1: the issuer is at or below its threshold today and the passage
// series gives probabilities above 1. A correlation lies in [-1, 1], a
// fraction lost in [0, 1]; volatilities and the payment count are not
// negative (no payments at all leave no bond to value); the short rate
// reverts (beta > 0: at 0 the closed forms divide by zero, below it the rate
// drifts away without bound).
const std::array<RecordField, 11> fields = {{
    {"rho", &BondInputs::rho, "--rho", "correlation of asset-value and short-rate shocks", true,
     ModelRange{-1.0, true, 1.0, true, "-1 <= rho <= 1"}},
    {"sigma", &BondInputs::sigma, "--sigma", "volatility of the asset value", true,
     ModelRange{0.0, true, infinity, true, "sigma >= 0"}},
    {"eta", &BondInputs::eta, "--eta", "volatility of the short rate", true,
     ModelRange{0.0, true, infinity, true, "eta >= 0"}},
    {"beta", &BondInputs::beta, "--beta", "mean-reversion speed of the short rate", true,
     ModelRange{0.0, false, infinity, true, "beta > 0"}},
    {"alpha", &BondInputs::alpha, "--alpha", "drift constant of the short rate", true,
     std::nullopt},
    {"r", &BondInputs::r, "--r", "short rate today", true, std::nullopt},
    {"T", &BondInputs::T, "--T", "maturity in years", true, std::nullopt},
    {"X", &BondInputs::X, "--X", "ratio of asset value to default threshold", true,
     ModelRange{1.0, false, infinity, true, "X > 1"}},
    {"omega", &BondInputs::omega, "--omega", "fraction lost in default", true,
     ModelRange{0.0, true, 1.0, true, "0 <= omega <= 1"}},
    {"paymentsPerYear", &BondInputs::paymentsPerYear, "--payments-per-year",
     "coupon payments per year", false,
     ModelRange{0.0, false, infinity, true, "paymentsPerYear > 0"}},
    {"C", &BondInputs::C, "--C", "coupon per year", false, std::nullopt},
}};

}  // namespace

std::span<const RecordField> recordFields() {
    return fields;
}

const RecordField& recordField(double BondInputs::*member) {
    return *std::find_if(fields.begin(), fields.end(),
                         [&](const RecordField& field) { return field.member == member; });
}

const RecordField* findRecordField(std::string_view name) {
    const auto found = std::find_if(fields.begin(), fields.end(),
                                    [&](const RecordField& field) { return field.name == name; });
    return found == fields.end() ? nullptr : &*found;
}

}  // namespace pricer_bond
