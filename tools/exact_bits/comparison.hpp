#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/vector_path.hpp"
#include "tools/exact_bits/arguments.hpp"

namespace exact_bits {

// The functions compared: the scalar powers and root against libm's pow, and
// each path's rows against the literal normalCdf and transition.
enum class ComparedFunction {
    root,
    cube,
    fourthPower,
    fifthPower,
    transitionRow,
    normalCdfRow,
    transitionCdfRow
};

inline constexpr ComparedFunction comparedFunctions[] = {ComparedFunction::root,
                                                         ComparedFunction::cube,
                                                         ComparedFunction::fourthPower,
                                                         ComparedFunction::fifthPower,
                                                         ComparedFunction::transitionRow,
                                                         ComparedFunction::normalCdfRow,
                                                         ComparedFunction::transitionCdfRow};

std::string_view nameOf(ComparedFunction function);
// Whether it has one copy per vector path; the scalar forms have one.
bool hasPaths(ComparedFunction function);

struct Mismatch {
    std::uint64_t first;   // argument bits: the x, k or spread
    std::uint64_t second;  // the rise of a transition, else 0
    std::uint64_t literal;
    std::uint64_t fast;
};

struct Counts {
    std::uint64_t arguments = 0;
    std::uint64_t mismatches = 0;
    // Calls of libm's pow by the fast forms; NaNs handed whole to the literal
    // normalCdf are not among them.
    std::uint64_t libmPowCalls = 0;
    std::vector<Mismatch> firstMismatches;  // at most a few
    // The same two counts by kind of argument.
    std::uint64_t argumentsOfKind[std::size(argumentKinds)] = {};
    std::uint64_t libmPowCallsOfKind[std::size(argumentKinds)] = {};
};

void add(Counts& total, const Counts& part);

// Compares count arguments of one kind, drawn from seed, on one path.
Counts compare(ComparedFunction function, analytics::VectorPath path, ArgumentKind kind,
               std::uint64_t seed, std::size_t count);

std::string describe(const Mismatch& mismatch);

}  // namespace exact_bits
