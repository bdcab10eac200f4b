// Arguments of every range for the exact fast forms, and the comparison of
// those forms, bit for bit, against libm's pow and the literal normalCdf.
// Shared by the long-running tool and the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

namespace exact_bits {

enum class ArgumentKind {
    uniform,       // the range the series meets: k in (1/3, 1], x in [-9, 9], spreads in (0, 1)
    logUniform,    // magnitudes log-uniform over the whole double range, either sign
    nearMidpoint,  // exact value near a midpoint, inside and outside the margin: powers
                   // within 0.05 ULP, roots within 0.25 ULP (roots come no nearer often)
    special,       // zeros, infinities, NaNs with payloads, subnormals, negatives, range edges
    anyBits,       // every 64-bit pattern alike
};

inline constexpr ArgumentKind argumentKinds[] = {ArgumentKind::uniform, ArgumentKind::logUniform,
                                                 ArgumentKind::nearMidpoint, ArgumentKind::special,
                                                 ArgumentKind::anyBits};

std::string_view nameOf(ArgumentKind kind);

using Random = std::mt19937_64;

// Bases k of the powers, spreads of the root, arguments x of the
// distribution function, rises of the transitions.
double powerBase(ArgumentKind kind, Random& random);
double rootSpread(ArgumentKind kind, Random& random);
double cdfArgument(ArgumentKind kind, Random& random);
double transitionRise(ArgumentKind kind, Random& random);

// Where the exact k^n or sqrt(v) lies between two doubles, in ULPs of the
// double nearest to it: from -0.5 to 0.5, +-0.5 at a midpoint. Formed in
// binary128, independently of the forms under test, to within 2^-50 ULP;
// for positive normal arguments.
double offsetOfPower(double k, int n);
double offsetOfRoot(double v);

}  // namespace exact_bits
