/*
 * Draws arguments from a seed, computes each result in a fast and a literal form, and counts those
 * that differ in any bit. compare is the way in: it sends functions with vector paths to the row
 * comparison, which works on whole arrays, and the others to the scalar one, which goes value by
 * value, then files the totals under the argument kind. Both read the calling thread's counter of
 * pow calls before and after, so one call of compare must stay on one thread. add then merges the
 * results of separate calls.
 */
#include "tools/exact_bits/comparison.hpp"

#include <bit>
#include <cmath>
#include <cstdio>

#include "analytics/exact_powers.hpp"
#include "analytics/libm_calls.hpp"
#include "analytics/normal_cdf.hpp"
#include "analytics/transition_row.hpp"

namespace exact_bits {

namespace {

// Applies both while counting and while merging, so a form that fails everywhere does not pile up
// records.
constexpr std::size_t keptMismatches = 5;

std::uint64_t bitsOf(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

void count(Counts& counts, double first, double second, double literal, double fast) {
    ++counts.arguments;
    // Bits are compared because == would accept 0.0 for -0.0 and would reject two identical NaNs.
    // Here a NaN agrees only when sign and payload match too.
    if (bitsOf(literal) != bitsOf(fast)) {
        ++counts.mismatches;
        if (counts.firstMismatches.size() < keptMismatches) {
            counts.firstMismatches.push_back(
                {bitsOf(first), bitsOf(second), bitsOf(literal), bitsOf(fast)});
        }
    }
}

// pow with 0.5 is not the same as sqrt: for -0.0 it gives +0.0 and for -infinity +infinity, where
// sqrt gives -0.0 and NaN. A rise of 1 over a spread of -0.0 is therefore +infinity.
double literalTransition(double rise, double spread) {
    return rise / std::pow(spread, 0.5);
}

Counts compareScalar(ComparedFunction function, ArgumentKind kind, Random& random,
                     std::size_t size) {
    Counts counts;
    // The literal std::pow calls lie between the two readings as well, so the difference counts
    // the fast forms alone only while the counter leaves direct calls out.
    const unsigned long long callsBefore = analytics::libm_calls::powCallsOnThisThread();
    for (std::size_t i = 0; i < size; ++i) {
        switch (function) {
            case ComparedFunction::root: {
                const double v = rootSpread(kind, random);
                count(counts, v, 0.0, std::pow(v, 0.5), analytics::exactRoot(v));
                break;
            }
            case ComparedFunction::cube: {
                const double k = powerBase(kind, random);
                count(counts, k, 0.0, std::pow(k, 3), analytics::exactCube(k));
                break;
            }
            case ComparedFunction::fourthPower: {
                const double k = powerBase(kind, random);
                count(counts, k, 0.0, std::pow(k, 4), analytics::exactFourthPower(k));
                break;
            }
            case ComparedFunction::fifthPower: {
                const double k = powerBase(kind, random);
                count(counts, k, 0.0, std::pow(k, 5), analytics::exactFifthPower(k));
                break;
            }
            // Row functions do not come here, because compare sends them to compareRows.
            default:
                break;
        }
    }
    counts.libmPowCalls = analytics::libm_calls::powCallsOnThisThread() - callsBefore;
    return counts;
}

// Rows are given rise and spread directly: laterMean 0 and laterVariance -0
// turn earlierMean = rise and earlierVariance = -spread back into them, signed
// zeros included. The literal form reads the same arrays.
Counts compareRows(ComparedFunction function, analytics::VectorPath path, ArgumentKind kind,
                   Random& random, std::size_t size) {
    // Read at run time, as the series reads its grid: a constant -0 - v would
    // be folded into -v, which flips a NaN's sign where the subtraction
    // keeps it.
    static volatile double zero = 0.0;
    static volatile double negativeZero = -0.0;
    const double laterMean = zero;
    const double laterVariance = negativeZero;
    std::vector<double> first(size);
    std::vector<double> second(size, 0.0);
    std::vector<double> fast(size);
    const unsigned long long callsBefore = analytics::libm_calls::powCallsOnThisThread();
    if (function == ComparedFunction::normalCdfRow) {
        // The row takes x as it is, and second stays at zero.
        for (double& x : first) {
            x = cdfArgument(kind, random);
        }
        analytics::normalCdfRow(path, first.data(), size, fast.data());
    } else {
        for (std::size_t i = 0; i < size; ++i) {
            // A spread of 0.25 is stored as -0.25, and -0.0 - (-0.25) gives 0.25 again. A spread
            // of -0.0 is stored as 0.0, and -0.0 - 0.0 is -0.0; with a laterVariance of +0.0 the
            // sign would be lost.
            first[i] = -rootSpread(kind, random);
            second[i] = transitionRise(kind, random);
        }
        if (function == ComparedFunction::transitionRow) {
            analytics::transitionRow(path, laterMean, laterVariance, second.data(), first.data(),
                                     size, fast.data());
        } else {
            analytics::transitionCdfRow(path, laterMean, laterVariance, second.data(), first.data(),
                                        size, fast.data());
        }
    }
    Counts counts;
    // Read before the loop below, so that pow calls made by the literal normalCdf do not enter the
    // count.
    counts.libmPowCalls = analytics::libm_calls::powCallsOnThisThread() - callsBefore;
    for (std::size_t i = 0; i < size; ++i) {
        if (function == ComparedFunction::normalCdfRow) {
            count(counts, first[i], 0.0, analytics::normalCdf(first[i]), fast[i]);
            continue;
        }
        const double rise = second[i] - laterMean;
        const double spread = laterVariance - first[i];
        const double transition = literalTransition(rise, spread);
        if (function == ComparedFunction::transitionRow) {
            // The spread recorded is the recomputed one, not the negated value held in first, so a
            // reported mismatch shows the argument of the root itself.
            count(counts, spread, rise, transition, fast[i]);
        } else {
            count(counts, spread, rise, analytics::normalCdf(transition), fast[i]);
        }
    }
    return counts;
}

}  // namespace

std::string_view nameOf(ComparedFunction function) {
    switch (function) {
        case ComparedFunction::root:
            return "pow(v, 0.5)";
        case ComparedFunction::cube:
            return "pow(k, 3)";
        case ComparedFunction::fourthPower:
            return "pow(k, 4)";
        case ComparedFunction::fifthPower:
            return "pow(k, 5)";
        case ComparedFunction::transitionRow:
            return "transition row";
        case ComparedFunction::normalCdfRow:
            return "normalCdf row";
        case ComparedFunction::transitionCdfRow:
            return "transition cdf row";
    }
    return "";
}

// Decides both which comparison compare uses and whether a function is run once or for each path,
// so a new row function must be listed here.
bool hasPaths(ComparedFunction function) {
    return function == ComparedFunction::transitionRow ||
           function == ComparedFunction::normalCdfRow ||
           function == ComparedFunction::transitionCdfRow;
}

// Changes total without a lock, so callers that share one between threads must take turns. The
// kept mismatches are those of the parts merged first.
void add(Counts& total, const Counts& part) {
    total.arguments += part.arguments;
    total.mismatches += part.mismatches;
    total.libmPowCalls += part.libmPowCalls;
    for (std::size_t kind = 0; kind < std::size(argumentKinds); ++kind) {
        total.argumentsOfKind[kind] += part.argumentsOfKind[kind];
        total.libmPowCallsOfKind[kind] += part.libmPowCallsOfKind[kind];
    }
    for (const Mismatch& mismatch : part.firstMismatches) {
        if (total.firstMismatches.size() < keptMismatches) {
            total.firstMismatches.push_back(mismatch);
        }
    }
}

Counts compare(ComparedFunction function, analytics::VectorPath path, ArgumentKind kind,
               std::uint64_t seed, std::size_t count) {
    Random random(seed);
    Counts counts = hasPaths(function) ? compareRows(function, path, kind, random, count)
                                       : compareScalar(function, kind, random, count);
    // The kind's numeric value is the index, so argumentKinds must list the kinds in the order of
    // the enum for the printed names to match.
    const auto index = static_cast<std::size_t>(kind);
    // One call draws a single kind, so its totals are that kind's counts and the other slots stay
    // zero.
    counts.argumentsOfKind[index] = counts.arguments;
    counts.libmPowCallsOfKind[index] = counts.libmPowCalls;
    return counts;
}

std::string describe(const Mismatch& mismatch) {
    // The text needs 91 characters and the terminator: four numbers of 16 digits and 27 characters
    // around them. Hexadecimal bits keep signed zeros and NaN payloads visible; 1.0 appears as
    // 3ff0000000000000.
    char text[160];
    std::snprintf(text, sizeof text, "argument %016llx %016llx: literal %016llx, fast %016llx",
                  static_cast<unsigned long long>(mismatch.first),
                  static_cast<unsigned long long>(mismatch.second),
                  static_cast<unsigned long long>(mismatch.literal),
                  static_cast<unsigned long long>(mismatch.fast));
    return text;
}

}  // namespace exact_bits
