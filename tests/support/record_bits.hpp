#pragma once

#include <bit>
#include <cstdint>
#include <sstream>
#include <string>

#include "pricer/engine/pricer_record.hpp"

using namespace analytics;
using namespace pricer;

// Equal as bit patterns: NaN equals NaN of the same bits, 0 differs from -0.
inline bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The fields of two records whose bits differ, named; empty when none does.
inline std::string recordDifference(const PricerRecord& actual, const PricerRecord& expected) {
    struct Field {
        const char* name;
        double PricerRecord::*member;
    };
    static constexpr Field fields[] = {
        {"rho", &PricerRecord::rho},     {"sigma", &PricerRecord::sigma},
        {"eta", &PricerRecord::eta},     {"beta", &PricerRecord::beta},
        {"alpha", &PricerRecord::alpha}, {"r", &PricerRecord::r},
        {"T", &PricerRecord::T},         {"X", &PricerRecord::X},
        {"omega", &PricerRecord::omega}, {"paymentsPerYear", &PricerRecord::paymentsPerYear},
        {"C", &PricerRecord::C},         {"P", &PricerRecord::P},
        {"d", &PricerRecord::d}};
    std::ostringstream difference;
    for (const Field& field : fields) {
        if (!sameBits(actual.*field.member, expected.*field.member)) {
            difference << field.name << ": " << actual.*field.member
                       << " != " << expected.*field.member << "; ";
        }
    }
    return difference.str();
}
