// The exact fast powers and root against libm's pow, bit for bit: the edges
// one by one, then random arguments of every kind.
#include "analytics/exact_powers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "tests/support/bits.hpp"
#include "tools/exact_bits/arguments.hpp"
#include "tools/exact_bits/comparison.hpp"

using namespace analytics;

namespace {

bool isPowerOfTwo(double value) {
    int exponent = 0;
    return std::frexp(value, &exponent) == 0.5;
}

constexpr double infinity = std::numeric_limits<double>::infinity();
const double quietNaN = std::nan("");
const double negativeNaN = -std::nan("0x5a5a");

TEST(ExactRoot, EdgesGiveLibmsBits) {
    for (double v :
         {0.0, -0.0, infinity, -infinity, quietNaN, negativeNaN, -1.0, 0x1p-1074, 0x1p-1022,
          std::nextafter(0x1p-64, 0.0), 0x1p-64, 0x1p64, std::nextafter(0x1p64, infinity), 1.0, 4.0,
          2.0, 0.5, std::numeric_limits<double>::max()}) {
        EXPECT_EQ(bitsOf(exactRoot(v)), bitsOf(std::pow(v, 0.5))) << v;
    }
    // pow(-0, 0.5) is +0 where sqrt(-0) is -0; pow(-inf, 0.5) is +inf.
    EXPECT_EQ(bitsOf(exactRoot(-0.0)), bitsOf(0.0));
    EXPECT_EQ(exactRoot(-infinity), infinity);
}

TEST(ExactPowers, EdgesGiveLibmsBits) {
    for (double k : {0.0, -0.0, infinity, -infinity, quietNaN, negativeNaN, 1.0, 0.25,
                     std::nextafter(0.25, 0.0), std::nextafter(1.0, 2.0), std::nextafter(1.0, 0.0),
                     1.0 / 3, 0.5, -0.5, 2.0, 0x1p-1074, 0x1p-1022, 0x1p-300}) {
        EXPECT_EQ(bitsOf(exactCube(k)), bitsOf(std::pow(k, 3))) << k;
        EXPECT_EQ(bitsOf(exactFourthPower(k)), bitsOf(std::pow(k, 4))) << k;
        EXPECT_EQ(bitsOf(exactFifthPower(k)), bitsOf(std::pow(k, 5))) << k;
    }
}

// The margin itself: a power or root is taken from libm exactly where its
// exact value lies more than 15/32 ULP from the nearest double (within 1/32
// ULP of a midpoint), or next to a power of two. The offsets come from
// binary128; arguments within 2^-40 ULP of the line are not judged.
TEST(ExactForms, TakeLibmExactlyWithinTheMarginOfAMidpoint) {
    std::mt19937_64 random(20261226);
    std::uniform_real_distribution<double> base(1.0 / 3, 1.0);
    std::uniform_real_distribution<double> exponent(-64.0, 64.0);
    const auto expected = [](double offset) -> std::optional<bool> {
        const double distance = std::fabs(offset) - 15.0 / 32.0;
        if (std::fabs(distance) < 0x1p-40) {
            return std::nullopt;
        }
        return distance > 0;
    };
    int unclearRoots = 0;
    int unclearCubes = 0;
    for (int i = 0; i < 200000; ++i) {
        const double k = base(random);
        const double v = std::exp2(exponent(random));
        if (const auto libm = expected(exact_bits::offsetOfRoot(v));
            libm && !isPowerOfTwo(std::sqrt(v))) {
            EXPECT_EQ(rootTakesLibm(v), *libm) << v;
            unclearRoots += *libm ? 1 : 0;
        }
        const bool powerTakesLibm[] = {cubeTakesLibm(k), fourthPowerTakesLibm(k),
                                       fifthPowerTakesLibm(k)};
        for (int n = 3; n <= 5; ++n) {
            const double power = std::pow(k, n);
            if (const auto libm = expected(exact_bits::offsetOfPower(k, n));
                libm && !isPowerOfTwo(power)) {
                EXPECT_EQ(powerTakesLibm[n - 3], *libm) << k << "^" << n;
                unclearCubes += n == 3 && *libm ? 1 : 0;
            }
        }
    }
    // About 1/16 of each: the band of 1/32 ULP either side of a midpoint.
    EXPECT_NEAR(unclearRoots / 200000.0, 1.0 / 16, 0.005);
    EXPECT_NEAR(unclearCubes / 200000.0, 1.0 / 16, 0.005);
}

struct ScalarCase {
    exact_bits::ComparedFunction function;
    exact_bits::ArgumentKind kind;
};

class ExactFormsOfEveryKind : public testing::TestWithParam<ScalarCase> {};

TEST_P(ExactFormsOfEveryKind, GiveLibmsBits) {
    const auto [function, kind] = GetParam();
    const exact_bits::Counts counts =
        exact_bits::compare(function, VectorPath::baseline, kind, 20261224, 100000);
    EXPECT_EQ(counts.arguments, 100000u);
    EXPECT_EQ(counts.mismatches, 0u);
    for (const exact_bits::Mismatch& mismatch : counts.firstMismatches) {
        ADD_FAILURE() << exact_bits::describe(mismatch);
    }
}

std::vector<ScalarCase> scalarCases() {
    std::vector<ScalarCase> cases;
    for (auto function :
         {exact_bits::ComparedFunction::root, exact_bits::ComparedFunction::cube,
          exact_bits::ComparedFunction::fourthPower, exact_bits::ComparedFunction::fifthPower}) {
        for (exact_bits::ArgumentKind kind : exact_bits::argumentKinds) {
            cases.push_back({function, kind});
        }
    }
    return cases;
}

std::string nameOfCase(const testing::TestParamInfo<ScalarCase>& info) {
    std::string name = std::string(exact_bits::nameOf(info.param.function)) + "_" +
                       std::string(exact_bits::nameOf(info.param.kind));
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Random, ExactFormsOfEveryKind, testing::ValuesIn(scalarCases()),
                         nameOfCase);

}  // namespace
