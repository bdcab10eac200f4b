// The ladder sum against its chain of additions, taken one by one, for term
// patterns that exercise every way of adding: runs within a binade, runs that
// leave it, ties, negative and non-finite terms, zeros and subnormals.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
#include <vector>

#include "pricer/bond/ladder_sum.hpp"

namespace {

using pricer_bond::ladderSum;

// Row j adds coupon terms 1 to j and then principal term j, so two dates give c1 + p1 + c1 + c2 +
// p2. Each addition rounds, so regrouping them, or multiplying a coupon term by its number of
// uses, could change the last bits that the test compares. Index 0 is never read, and
// principalTerms must be at least as long as couponTerms. With 3000 dates this takes 4,504,500
// additions.
double chain(const std::vector<double>& couponTerms, const std::vector<double>& principalTerms) {
    double m = 0.0;
    for (std::size_t j = 1; j < couponTerms.size(); ++j) {
        for (std::size_t i = 1; i <= j; ++i) {
            m = m + couponTerms[i];
        }
        m = m + principalTerms[j];
    }
    return m;
}

// Both functions receive the 1-based date index and the shared generator; n counts dates, so the
// vectors hold n + 1 entries.
struct Pattern {
    const char* name;
    std::size_t n;
    std::function<double(std::size_t, std::mt19937_64&)> coupon;
    std::function<double(std::size_t, std::mt19937_64&)> principal;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Pattern.
void PrintTo(const Pattern& pattern, std::ostream* out) {
    *out << pattern.name;
}

// The distribution is built anew on each call and carries no state over; the result depends on the
// generator and the bounds alone.
double uniform(std::mt19937_64& random, double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
// 1.5 units of the binade [1, 2): a tie whenever m is there.
constexpr double tie = 3 * 0x1p-53;

class LadderSum : public testing::TestWithParam<Pattern> {};

TEST_P(LadderSum, SameBitsAsTheChain) {
    const Pattern& pattern = GetParam();
    // The fixed seed makes a failure repeatable. Coupon and principal draws alternate on this one
    // generator, so swapping them or adding a draw changes the later random terms.
    std::mt19937_64 random(20261222);
    std::vector<double> couponTerms(pattern.n + 1);
    std::vector<double> principalTerms(pattern.n + 1);
    for (std::size_t i = 1; i <= pattern.n; ++i) {
        couponTerms[i] = pattern.coupon(i, random);
        principalTerms[i] = pattern.principal(i, random);
    }
    const double expected = chain(couponTerms, principalTerms);
    const double actual = ladderSum(couponTerms, principalTerms);
    // Comparing bit patterns lets a NaN match itself, which == would refuse, and tells 0.0 from
    // -0.0, which == would not.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(actual), std::bit_cast<std::uint64_t>(expected))
        << actual << " vs " << expected;
}

// In the ties pattern the first row brings m to just above 1, where doubles are 2^-52 apart.
// Adding 1.5 such units then rounds to even: an even m moves up by 2 units, an odd one by 1, so
// the result depends on every addition before it. In the subnormal pattern single terms lie below
// the smallest normal double, about 2.2e-308, while their sum grows past it.
INSTANTIATE_TEST_SUITE_P(
    Patterns, LadderSum,
    testing::Values(
        // A bond's terms: small coupon terms, a larger principal term per row.
        Pattern{"BondLike", 3000,
                [](std::size_t, std::mt19937_64& r) { return uniform(r, 0.9, 1.0) * 5e-7; },
                [](std::size_t, std::mt19937_64& r) { return uniform(r, 0.9, 1.0) * 1e-2; }},
        Pattern{"TermsAcrossMagnitudes", 1500,
                [](std::size_t, std::mt19937_64& r) {
                    // The exponent runs from -60 to 9. Without the cast, -60 would be converted to
                    // unsigned and wrap around.
                    return std::ldexp(uniform(r, 1, 2), -60 + static_cast<int>(r() % 70));
                },
                [](std::size_t, std::mt19937_64& r) {
                    return std::ldexp(uniform(r, 1, 2), -60 + static_cast<int>(r() % 70));
                }},
        Pattern{"TiesWhileMIsBetweenOneAndTwo", 800,
                [](std::size_t i, std::mt19937_64&) { return i % 3 == 0 ? tie : 0x1p-52; },
                [](std::size_t j, std::mt19937_64&) { return j == 1 ? 1.0 : 0.0; }},
        Pattern{"NegativePrincipal", 1000,
                [](std::size_t, std::mt19937_64& r) { return uniform(r, 0.5, 1.0) * 1e-3; },
                [](std::size_t, std::mt19937_64& r) { return -uniform(r, 0.0, 1.0); }},
        Pattern{"SignsMixed", 600,
                [](std::size_t, std::mt19937_64& r) { return uniform(r, -1.0, 1.0); },
                [](std::size_t, std::mt19937_64& r) { return uniform(r, -1.0, 1.0); }},
        Pattern{"NotANumberHalfWay", 500,
                [](std::size_t i, std::mt19937_64&) { return i == 250 ? nan : 1e-4; },
                [](std::size_t, std::mt19937_64&) { return 0.5; }},
        Pattern{"InfinityHalfWay", 500, [](std::size_t, std::mt19937_64&) { return 1e-4; },
                [](std::size_t j, std::mt19937_64&) { return j == 250 ? infinity : 0.5; }},
        Pattern{"ZeroCoupon", 700,
                [](std::size_t i, std::mt19937_64&) { return i % 2 == 0 ? 0.0 : -0.0; },
                [](std::size_t, std::mt19937_64& r) { return uniform(r, 0.0, 1.0); }},
        Pattern{"AllZero", 300, [](std::size_t, std::mt19937_64&) { return 0.0; },
                [](std::size_t, std::mt19937_64&) { return -0.0; }},
        Pattern{"Subnormal", 400,
                [](std::size_t, std::mt19937_64& r) { return uniform(r, 0.0, 1.0) * 1e-310; },
                [](std::size_t, std::mt19937_64& r) { return uniform(r, 0.0, 1.0) * 1e-308; }},
        Pattern{"HugeJumpsAndOverflow", 400,
                [](std::size_t i, std::mt19937_64&) { return i % 97 == 0 ? 1e300 : 1.0; },
                [](std::size_t j, std::mt19937_64&) { return j % 50 == 0 ? 1e20 : 0.0; }}),
    [](const testing::TestParamInfo<Pattern>& test) { return std::string(test.param.name); });

TEST(LadderSumEdges, NoDateAndOneDate) {
    // A lone index 0 entry means no dates, so the sum stays 0.
    EXPECT_EQ(ladderSum({0.0}, {0.0}), 0.0);
    // One date gives 0 + 0.25 + 0.5; these values are exact in binary, so plain equality holds.
    EXPECT_EQ(ladderSum({0.0, 0.25}, {0.0, 0.5}), 0.75);
}

}  // namespace
