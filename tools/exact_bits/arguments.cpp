/*
 * Draws test arguments of a chosen kind and measures where exact powers and roots fall between
 * neighbouring doubles. Small helpers build doubles from raw bit fields or move them by single
 * ULPs; the public draws choose among them by kind, each with its own ranges and table of special
 * values. The measuring side also steers the drawing: near-midpoint bases and distribution
 * arguments are redrawn until offsetOfPower finds a power close to a midpoint. State lives in the
 * caller's generator alone, so the same seed repeats the same arguments.
 */
#include "tools/exact_bits/arguments.hpp"

#include <bit>
#include <cmath>
#include <limits>

namespace exact_bits {

namespace {

double uniform(Random& random, double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
}

bool coin(Random& random) {
    return (random() & 1) != 0;
}

// A magnitude log-uniform over every finite positive double, subnormals
// included, with a random sign.
double logUniformSigned(Random& random) {
    // The remainder runs from 0 to 0x7fe, which leaves out 0x7ff, the exponent field of infinities
    // and NaNs. Field 0 gives the subnormals, and 0x3ff with a zero fraction gives 1.0.
    const std::uint64_t exponent = random() % 0x7ff;
    const std::uint64_t fraction = random() & 0x000fffffffffffff;
    const std::uint64_t sign = coin(random) ? 0x8000000000000000 : 0;
    return std::bit_cast<double>(sign | exponent << 52 | fraction);
}

// One pattern in 2048 has an exponent field of all ones, so NaNs turn up here but rarely.
double anyBits(Random& random) {
    return std::bit_cast<double>(static_cast<std::uint64_t>(random()));
}

double nanWithPayload(Random& random) {
    // The mask leaves out the top fraction bit, which tells quiet from signalling and is chosen
    // separately. With that bit clear and a zero payload the pattern would be infinity, so the
    // lowest bit is set in that case.
    const std::uint64_t payload = random() & 0x0007ffffffffffff;
    const std::uint64_t sign = coin(random) ? 0x8000000000000000 : 0;
    // Quiet or signalling, never infinity.
    const std::uint64_t quiet = coin(random) ? 0x0008000000000000 : (payload == 0 ? 1 : 0);
    return std::bit_cast<double>(sign | 0x7ff0000000000000 | quiet | payload);
}

double subnormal(Random& random) {
    // The forced low bit keeps the result from being zero. It is always positive; specialOf
    // supplies the sign.
    const std::uint64_t fraction = (random() & 0x000fffffffffffff) | 1;
    return std::bit_cast<double>(fraction);
}

// A few ULPs either side of value.
double near(double value, Random& random) {
    // Between -3 and 3 steps, so at most one of the two loops runs. Stepping up from the largest
    // double gives infinity, and stepping down from infinity gives the largest double.
    const auto steps = static_cast<int>(random() % 7) - 3;
    for (int i = 0; i < steps; ++i) {
        value = std::nextafter(value, std::numeric_limits<double>::infinity());
    }
    for (int i = 0; i > steps; --i) {
        value = std::nextafter(value, -std::numeric_limits<double>::infinity());
    }
    return value;
}

// A quarter of the draws are NaNs, a quarter subnormals of either sign, and half lie at or beside
// a table entry.
double specialOf(const double* table, std::size_t size, Random& random) {
    switch (random() % 4) {
        case 0:
            return nanWithPayload(random);
        case 1:
            return coin(random) ? subnormal(random) : -subnormal(random);
        default:
            return near(table[random() % size], random);
    }
}

// An offset of 0.45 or more means within 0.05 ULP of a midpoint. With offsets spread evenly that
// holds for about one power in ten, so the loops that redraw until this is true end after a few
// rounds.
bool hasPowerNearMidpoint(double k) {
    for (int n = 3; n <= 5; ++n) {
        if (std::fabs(offsetOfPower(k, n)) >= 0.45) {
            return true;
        }
    }
    return false;
}

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double largest = std::numeric_limits<double>::max();

// frexp puts the value in [0.5, 1) times 2^exponent, and 53 bits of precision make the last one
// worth 2^(exponent - 53). For 1.0 the exponent is 1 and the result 2^-52. This holds for normal
// values only.
double ulpOf(double value) {
    int exponent = 0;
    std::frexp(value, &exponent);
    return std::ldexp(1.0, exponent - 53);
}

}  // namespace

// 113 bits leave the error of five products far below 2^-50 ULP.
double offsetOfPower(double k, int n) {
    __float128 power = 1;
    for (int i = 0; i < n; ++i) {
        power *= static_cast<__float128>(k);
    }
    // The conversion rounds to nearest, so the difference is at most half a ULP, and its sign
    // tells on which side of the double the exact power lies.
    const auto rounded = static_cast<double>(power);
    return static_cast<double>((power - static_cast<__float128>(rounded)) /
                               static_cast<__float128>(ulpOf(rounded)));
}

// sqrt(v) - s = (v - s^2) / (sqrt(v) + s), with s^2 exact in 113 bits and
// sqrt(v) + s taken as 2 s + (sqrt(v) - s) from a first estimate: well within
// 2^-50 ULP.
double offsetOfRoot(double v) {
    const double s = std::sqrt(v);
    // v must be positive, since a zero root would make the division below 0 / 0. For v = 4 the
    // root is 2, the residual 0 and the offset 0.
    const __float128 residual =
        static_cast<__float128>(v) - static_cast<__float128>(s) * static_cast<__float128>(s);
    const __float128 estimate = residual / (2 * static_cast<__float128>(s));
    const __float128 offset = residual / (2 * static_cast<__float128>(s) + estimate);
    return static_cast<double>(offset / static_cast<__float128>(ulpOf(s)));
}

std::string_view nameOf(ArgumentKind kind) {
    switch (kind) {
        case ArgumentKind::uniform:
            return "uniform";
        case ArgumentKind::logUniform:
            return "log-uniform";
        case ArgumentKind::nearMidpoint:
            return "near midpoint";
        case ArgumentKind::special:
            return "special";
        case ArgumentKind::anyBits:
            return "any bits";
    }
    return "";
}

double powerBase(ArgumentKind kind, Random& random) {
    // Some entries have powers that leave the range of doubles: 2^300 cubed is 2^900, still
    // finite, but its fourth power overflows; in the same way 2^-300 cubed is normal and its
    // fourth power underflows to zero.
    static constexpr double specials[] = {0.0,  -0.0,    infinity,  -infinity, 1.0,
                                          0.25, 1.0 / 3, 0.5,       2.0,       -1.0,
                                          -0.5, largest, 0x1p-1022, 0x1p-300,  0x1p300};
    switch (kind) {
        case ArgumentKind::uniform:
            return uniform(random, 1.0 / 3, 1.0);
        case ArgumentKind::logUniform:
            return logUniformSigned(random);
        case ArgumentKind::nearMidpoint:
            for (;;) {
                const double k = uniform(random, 0.25, 1.0);
                if (hasPowerNearMidpoint(k)) {
                    return k;
                }
            }
        case ArgumentKind::special:
            return specialOf(specials, std::size(specials), random);
        case ArgumentKind::anyBits:
            return anyBits(random);
    }
    return 0.0;
}

double rootSpread(ArgumentKind kind, Random& random) {
    static constexpr double specials[] = {0.0,  -0.0,    infinity,  -infinity, 1.0,
                                          4.0,  0x1p-64, 0x1p64,    0x1p-63,   0x1p63,
                                          -1.0, largest, 0x1p-1022, 2.0,       0.5};
    switch (kind) {
        case ArgumentKind::uniform:
            return uniform(random, 0.0, 1.0);
        case ArgumentKind::logUniform:
            return logUniformSigned(random);
        case ArgumentKind::nearMidpoint: {
            // s^2 + s ulp(s), rounded, has its root within a few 2^-53 ULP of
            // s + ulp(s) / 2; a few ULPs of the square either side move it
            // across the margin both ways.
            const double s =
                std::ldexp(uniform(random, 1.0, 2.0), static_cast<int>(random() % 68) - 34);
            int exponent = 0;
            std::frexp(s, &exponent);
            const double ulp = std::ldexp(1.0, exponent - 53);
            // The product s * ulp is exact because ulp is a power of two, so the fma rounds only
            // once.
            return near(std::fma(s, s, s * ulp), random);
        }
        case ArgumentKind::special:
            return specialOf(specials, std::size(specials), random);
        case ArgumentKind::anyBits:
            return anyBits(random);
    }
    return 0.0;
}

double cdfArgument(ArgumentKind kind, Random& random) {
    static constexpr double specials[] = {0.0,     -0.0,     infinity, -infinity, 8.5,    -8.5,
                                          8.2937,  -8.2937,  8.29,     -8.29,     1e-300, -1e-300,
                                          largest, -largest, 1.0,      -1.0};
    switch (kind) {
        case ArgumentKind::uniform:
            return uniform(random, -9.0, 9.0);
        case ArgumentKind::logUniform:
            return logUniformSigned(random);
        case ArgumentKind::nearMidpoint:
            for (;;) {
                // The powers tested are those of k = 1 / (1 + 0.2316419 |x|), which stays between
                // about 0.337 and 1 here, while the x returned keeps its sign.
                const double x = uniform(random, -8.5, 8.5);
                const double y = std::fabs(x);
                if (hasPowerNearMidpoint(1.0 / (1.0 + 0.2316419 * y))) {
                    return x;
                }
            }
        case ArgumentKind::special:
            return specialOf(specials, std::size(specials), random);
        case ArgumentKind::anyBits:
            return anyBits(random);
    }
    return 0.0;
}

double transitionRise(ArgumentKind kind, Random& random) {
    static constexpr double specials[] = {0.0, -0.0, infinity, -infinity, 1.0, -1.0, largest};
    switch (kind) {
        case ArgumentKind::uniform:
        // A rise is only divided by a root, never raised to a power, so it has no midpoints of its
        // own to seek; those come from the spread.
        case ArgumentKind::nearMidpoint:
            return uniform(random, -3.0, 3.0);
        case ArgumentKind::logUniform:
            return logUniformSigned(random);
        case ArgumentKind::special:
            return specialOf(specials, std::size(specials), random);
        case ArgumentKind::anyBits:
            return anyBits(random);
    }
    return 0.0;
}

}  // namespace exact_bits
