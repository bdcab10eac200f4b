#pragma once

#include <bit>
#include <cstdint>
#include <sstream>
#include <string>

#include "pricer/engine/pricer_inputs.hpp"

// Equal as bit patterns: NaN equals NaN of the same bits, 0 differs from -0.
inline bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The fields of two records whose bits differ, named; empty when none does.
inline std::string recordDifference(const PricerInputs& actual, const PricerInputs& expected) {
    struct Field {
        const char* name;
        double PricerInputs::*member;
    };
    static constexpr Field fields[] = {
        {"rho", &PricerInputs::rho},     {"sigma", &PricerInputs::sigma},
        {"eta", &PricerInputs::eta},     {"beta", &PricerInputs::beta},
        {"alpha", &PricerInputs::alpha}, {"r", &PricerInputs::r},
        {"T", &PricerInputs::T},         {"X", &PricerInputs::X},
        {"omega", &PricerInputs::omega}, {"paymentsPerYear", &PricerInputs::paymentsPerYear},
        {"C", &PricerInputs::C},         {"P", &PricerInputs::P},
        {"d", &PricerInputs::d}};
    std::ostringstream difference;
    for (const Field& field : fields) {
        if (!sameBits(actual.*field.member, expected.*field.member)) {
            difference << field.name << ": " << actual.*field.member
                       << " != " << expected.*field.member << "; ";
        }
    }
    return difference.str();
}
