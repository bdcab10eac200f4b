#pragma once

// The maturities of brevant-cli --term-structure: "T1,T2,..." in the order
// given, or "FROM:TO:COUNT", COUNT maturities evenly spaced from FROM to TO,
// both included. Every maturity is a finite positive number.

#include <string>
#include <string_view>
#include <vector>

namespace cli {

inline constexpr int maxMaturityCount = 1000000;

struct MaturityList {
    std::vector<double> maturities;
    std::string problem;  // empty when the text was a list; otherwise why not
};

[[nodiscard]] MaturityList parseMaturityList(std::string_view text);

}  // namespace cli
