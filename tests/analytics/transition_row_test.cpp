// The row evaluation on every vector path this machine has against the
// literal normalCdf and transition, bit for bit.
#include "analytics/transition_row.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "analytics/normal_cdf.hpp"
#include "literal_pricer.hpp"
#include "tests/support/bits.hpp"
#include "tests/support/initial_claim.hpp"
#include "tools/exact_bits/comparison.hpp"

using namespace analytics;

namespace {

// A path takes part in these tests only by standing in this list. An entry the machine cannot run
// is passed over or skipped, so a machine with fewer paths makes fewer comparisons and does not
// fail.
constexpr VectorPath paths[] = {VectorPath::baseline, VectorPath::avx2, VectorPath::avx512};

struct RowCase {
    VectorPath path;
    exact_bits::ComparedFunction function;
    exact_bits::ArgumentKind kind;
};

class RowsOfEveryKind : public testing::TestWithParam<RowCase> {};

// One case compares one row function on one path with one kind of argument. The work is done by
// exact_bits::compare; the test judges its counts.
TEST_P(RowsOfEveryKind, GiveTheLiteralBits) {
    const auto [path, function, kind] = GetParam();
    if (!isSupported(path)) {
        // GTEST_SKIP returns from the test here, so compare is not called with a path the machine
        // cannot execute, and the case shows as skipped rather than passed.
        GTEST_SKIP() << "no " << nameOf(path) << " here";
    }
    // The count asked for is checked again below, because a comparison that looked at fewer
    // arguments could report no mismatches and prove little.
    const exact_bits::Counts counts = exact_bits::compare(function, path, kind, 20261225, 60000);
    EXPECT_EQ(counts.arguments, 60000u);
    EXPECT_EQ(counts.mismatches, 0u);
    // ADD_FAILURE does not end the test, so every mismatch kept in the list is printed with its
    // description, not just the first.
    for (const exact_bits::Mismatch& mismatch : counts.firstMismatches) {
        ADD_FAILURE() << exact_bits::describe(mismatch);
    }
}

// The full product of paths, functions and argument kinds. Paths are not filtered by support here,
// so the list of cases is the same on each machine and the test body decides what to skip.
std::vector<RowCase> rowCases() {
    std::vector<RowCase> cases;
    for (VectorPath path : paths) {
        for (auto function : {exact_bits::ComparedFunction::transitionRow,
                              exact_bits::ComparedFunction::normalCdfRow,
                              exact_bits::ComparedFunction::transitionCdfRow}) {
            for (exact_bits::ArgumentKind kind : exact_bits::argumentKinds) {
                cases.push_back({path, function, kind});
            }
        }
    }
    return cases;
}

// GoogleTest needs a unique name for each case, which the three parts together give, since no two
// cases share all three.
std::string nameOfCase(const testing::TestParamInfo<RowCase>& info) {
    std::string name = std::string(nameOf(info.param.path)) + "_" +
                       std::string(exact_bits::nameOf(info.param.function)) + "_" +
                       std::string(exact_bits::nameOf(info.param.kind));
    for (char& c : name) {
        // GoogleTest takes letters, digits and underscores in a case name, so other characters are
        // replaced. The cast matters because isalnum is undefined for a negative char.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Random, RowsOfEveryKind, testing::ValuesIn(rowCases()), nameOfCase);

// Rows of every length across the block of 64 and the vector widths, with
// zeros, NaNs, infinities and tails at every position: each entry is its own
// literal value, wherever it falls.
TEST(TransitionRow, EveryLengthAndPositionGivesTheLiteralBits) {
    const double specials[] = {
        0.0,    -0.0, std::numeric_limits<double>::infinity(), -std::nan("0x77"), 9.0, -8.5,
        1e-300, 0.3};
    for (VectorPath path : paths) {
        if (!isSupported(path)) {
            continue;
        }
        // 140 is two blocks of 64 and 12 more, so the lengths cover no block, part of one, exact
        // blocks and remainders after them. Length 0 must be accepted with empty vectors, whose
        // data() may be null.
        for (std::size_t length = 0; length <= 140; ++length) {
            std::vector<double> x(length);
            std::vector<double> earlierMean(length);
            std::vector<double> earlierVariance(length);
            for (std::size_t j = 0; j < length; ++j) {
                // Every fifth entry is special, and adding length to the index moves the choice
                // along as rows grow. In a row of 10, entry 0 takes index 10 % 8 = 2, infinity,
                // and entry 5 takes 15 % 8 = 7, which is 0.3. The others lie between -4 and 4.
                x[j] = j % 5 == 0 ? specials[(j + length) % std::size(specials)]
                                  : std::sin(static_cast<double>(j * 7 + length)) * 4.0;
                earlierMean[j] = std::cos(static_cast<double>(j + length));
                // Ordinary variances stay under 0.8, so 0.9 less the variance is positive. The
                // specials break that: entry 52 takes 9.0, and the power of -8.1 is NaN.
                earlierVariance[j] =
                    j % 7 == 3 ? specials[j % std::size(specials)]
                               : 0.8 * static_cast<double>(j) / static_cast<double>(length + 1);
            }
            const double laterMean = 0.125;
            const double laterVariance = 0.9;
            std::vector<double> cdf(length);
            std::vector<double> transition(length);
            std::vector<double> transitionCdf(length);
            normalCdfRow(path, x.data(), length, cdf.data());
            transitionRow(path, laterMean, laterVariance, earlierMean.data(),
                          earlierVariance.data(), length, transition.data());
            transitionCdfRow(path, laterMean, laterVariance, earlierMean.data(),
                             earlierVariance.data(), length, transitionCdf.data());
            for (std::size_t j = 0; j < length; ++j) {
                SCOPED_TRACE(testing::Message()
                             << nameOf(path) << " length " << length << " entry " << j);
                EXPECT_EQ(bitsOf(cdf[j]), bitsOf(normalCdf(x[j])));
                // The power is written with pow and not sqrt because the two differ at the edges.
                // Entry 10 has infinite variance: pow(-inf, 0.5) is +inf and the quotient a zero,
                // where sqrt would give NaN.
                const double literal = (earlierMean[j] - laterMean) /
                                       std::pow(laterVariance - earlierVariance[j], 0.5);
                EXPECT_EQ(bitsOf(transition[j]), bitsOf(literal));
                EXPECT_EQ(bitsOf(transitionCdf[j]), bitsOf(normalCdf(literal)));
            }
        }
    }
}

// The rows the series meets, from the literal M and S of records near and
// far from the threshold, short and long.
TEST(TransitionRow, SeriesRowsGiveTheLiteralBits) {
    for (const double T : {0.05, 1.0, 10.0, 30.0}) {
        for (const double rho : {-0.9, -0.25, 0.6}) {
            pricer_model::CreditParams p = initialClaim(T);
            p.rho = rho;
            // One slot more than the 200 steps, so step i sits at index i. Slot 0 is never handed
            // to the row function.
            std::vector<double> mean(201);
            std::vector<double> variance(201);
            for (int i = 1; i <= 200; ++i) {
                // The order of the products is part of the expected bits; multiplying T by 0.005
                // first could round differently.
                const double t = (static_cast<double>(i) * T) * 0.005;
                mean[static_cast<std::size_t>(i)] = literal::meanTerm(t, p);
                variance[static_cast<std::size_t>(i)] = literal::varianceTerm(t, p);
            }
            for (VectorPath path : paths) {
                if (!isSupported(path)) {
                    continue;
                }
                std::size_t mismatches = 0;
                std::vector<double> cdf(200);
                // Row i pairs step i with the steps before it, so it has i - 1 entries: one for i
                // = 2 and 199 for i = 200. Step 1 has none before it.
                for (std::size_t i = 2; i <= 200; ++i) {
                    transitionCdfRow(path, mean[i], variance[i], mean.data() + 1,
                                     variance.data() + 1, i - 1, cdf.data());
                    for (std::size_t j = 1; j < i; ++j) {
                        const double literal = normalCdf((mean[j] - mean[i]) /
                                                         std::pow(variance[i] - variance[j], 0.5));
                        // The row starts at step 1, so step j is entry j - 1. Mismatches are
                        // counted because a path has 19,900 pairs here, and one failure with the
                        // count is easier to read.
                        mismatches += bitsOf(cdf[j - 1]) == bitsOf(literal) ? 0 : 1;
                    }
                }
                EXPECT_EQ(mismatches, 0u) << nameOf(path) << " T " << T << " rho " << rho;
            }
        }
    }
}

TEST(VectorPath, NamesReadBack) {
    for (VectorPath path : paths) {
        EXPECT_EQ(vectorPathNamed(nameOf(path)), path);
    }
    // A name outside the list gives an empty optional, not a fallback path.
    EXPECT_FALSE(vectorPathNamed("native").has_value());
    // With baseline supported, the loops above compare at least one path on any machine.
    EXPECT_TRUE(isSupported(VectorPath::baseline));
    EXPECT_TRUE(isSupported(activeVectorPath()));
}

}  // namespace
