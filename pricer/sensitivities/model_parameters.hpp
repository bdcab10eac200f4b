#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "pricer/engine/pricer_record.hpp"

namespace sensitivities {

// An input of the model that the quantities are differentiated by, named as
// the command line's rows and Python's fields name it.
struct ModelParameter {
    std::string_view name;
    double pricer::PricerRecord::*member;
};

inline constexpr std::size_t modelParameterCount = 8;

// r, alpha, beta, eta, sigma, rho, X, omega: the rows' order.
inline constexpr std::array<ModelParameter, modelParameterCount> modelParameters{{
    {"r", &pricer::PricerRecord::r},
    {"alpha", &pricer::PricerRecord::alpha},
    {"beta", &pricer::PricerRecord::beta},
    {"eta", &pricer::PricerRecord::eta},
    {"sigma", &pricer::PricerRecord::sigma},
    {"rho", &pricer::PricerRecord::rho},
    {"X", &pricer::PricerRecord::X},
    {"omega", &pricer::PricerRecord::omega},
}};

// The position of the parameter held in member, or nothing for an input
// that is not differentiated (T, paymentsPerYear, C).
[[nodiscard]] constexpr std::optional<std::size_t> parameterIndexOf(
    double pricer::PricerRecord::*member) {
    for (std::size_t k = 0; k < modelParameterCount; ++k) {
        if (modelParameters[k].member == member) {
            return k;
        }
    }
    return std::nullopt;
}

}  // namespace sensitivities
