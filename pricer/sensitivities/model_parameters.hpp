#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "pricer/bond/bond_inputs.hpp"

namespace pricer_sensitivities {

// An input of the model that the quantities are differentiated by, named as
// the command line's rows and Python's fields name it.
struct ModelParameter {
    std::string_view name;
    double pricer_bond::BondInputs::*member;
};

inline constexpr std::size_t modelParameterCount = 8;

// r, alpha, beta, eta, sigma, rho, X, omega: the rows' order.
inline constexpr std::array<ModelParameter, modelParameterCount> modelParameters{{
    {"r", &pricer_bond::BondInputs::r},
    {"alpha", &pricer_bond::BondInputs::alpha},
    {"beta", &pricer_bond::BondInputs::beta},
    {"eta", &pricer_bond::BondInputs::eta},
    {"sigma", &pricer_bond::BondInputs::sigma},
    {"rho", &pricer_bond::BondInputs::rho},
    {"X", &pricer_bond::BondInputs::X},
    {"omega", &pricer_bond::BondInputs::omega},
}};

// The position of the parameter held in member, or nothing for an input
// that is not differentiated (T, paymentsPerYear, C).
[[nodiscard]] constexpr std::optional<std::size_t> parameterIndexOf(
    double pricer_bond::BondInputs::*member) {
    for (std::size_t k = 0; k < modelParameterCount; ++k) {
        if (modelParameters[k].member == member) {
            return k;
        }
    }
    return std::nullopt;
}

}  // namespace pricer_sensitivities
