#pragma once

#include <vector>

namespace pricer_bond {

// The ladder sum of one pass, the same bits as the chain of additions
//
//     m = 0
//     for j = 1 ... n:
//         for i = 1 ... j:  m = m + couponTerms[i]
//         m = m + principalTerms[j]
//
// (entries 0 unused) taken one after the other, without walking the n^2 / 2
// additions: while m stays in one binade, adding a non-negative term rounds
// to a whole number of that binade's spacing that does not depend on m, so a
// run of terms is added at once from prefix sums of those whole numbers.
// Terms where that does not hold (ties, negative or non-finite terms) and the
// additions that carry m into another binade are made one by one. Inputs far
// from the usual, where m is not a positive normal number, take the chain as
// it stands.
[[nodiscard]] double ladderSum(const std::vector<double>& couponTerms,
                               const std::vector<double>& principalTerms);

}  // namespace pricer_bond
