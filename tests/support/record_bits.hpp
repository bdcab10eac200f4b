/*
 * Compares two pricer records bit by bit and words the differences as text, so that a test can
 * expect an empty string and have a failure print which fields went wrong. A table pairs a field's
 * name with its pointer to member, and one loop reads both records through it.
 */
#pragma once

#include <sstream>
#include <string>

#include "pricer/commands/pricer_record.hpp"
#include "tests/support/bits.hpp"

using namespace analytics;
using namespace pricer_bond;
using namespace pricer_commands;

// The fields of two records whose bits differ, named; empty when none does.
inline std::string recordDifference(const PricerRecord& actual, const PricerRecord& expected) {
    struct Field {
        const char* name;
        double PricerRecord::*member;
    };
    // A field without a row here is not compared, so a double added to PricerRecord needs one too.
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
        // Bits tell 0.0 from -0.0 and let a NaN match itself, which == would not.
        if (!sameBits(actual.*field.member, expected.*field.member)) {
            difference << field.name << ": " << actual.*field.member
                       << " != " << expected.*field.member << "; ";
        }
    }
    return difference.str();
}
