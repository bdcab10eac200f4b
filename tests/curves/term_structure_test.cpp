/*
 * Tests the valuation of many claims along maturities, and the grids, spreads and CSV text that go
 * with it. Curves come back as one entry per leverage ratio, each with one claim value per
 * maturity, in the order given; a stopped run comes back empty. The single-claim functions serve
 * as the reference, compared bit for bit, so valuing in bulk may not change a result. Spreads are
 * checked against published figures instead.
 */
#include "pricer/model/term_structure.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stop_token>

#include "pricer/model/many_claims.hpp"
#include "pricer/model/risky_zero_price.hpp"
#include "tests/support/record_bits.hpp"

using namespace pricer_model;

namespace {

// rho -0.25, sigma 0.2, eta sqrt(0.001), beta 1, alpha 0.06, r 0.075, X 1.4,
// omega 0.3: the window's initial record.
CreditParams initialRecord() {
    // Tests that depend on one maturity set T on their own copy; this function returns a fresh
    // record on each call.
    return creditParamsOf(initialPricerRecord());
}

TEST(TermStructure, EveryPointIsTheEnginesOwnPriceAndProbability) {
    const double leverageRatios[] = {1.4, 1.2, 2.0, 3.0};
    const std::vector<double> maturities = {0.05, 0.5, 1.0, 5.0, 30.0};
    // The ratios are deliberately not sorted: 1.4 comes before 1.2, and the curves must keep that
    // order. T is taken from the list of maturities, not from the record.
    const auto curves = valueTermStructures(initialRecord(), leverageRatios, maturities);
    ASSERT_TRUE(curves.has_value());
    ASSERT_EQ(curves->size(), 4u);
    for (std::size_t c = 0; c < curves->size(); ++c) {
        const TermStructureCurve& curve = (*curves)[c];
        EXPECT_TRUE(sameBits(curve.X, leverageRatios[c]));
        ASSERT_EQ(curve.claims.size(), maturities.size());
        for (std::size_t i = 0; i < maturities.size(); ++i) {
            // Rebuilds the claim from scratch for the reference, so no value carries over from the
            // previous point.
            CreditParams claim = initialRecord();
            claim.X = leverageRatios[c];
            claim.T = maturities[i];
            const ClaimValue& value = curve.claims[i];
            EXPECT_TRUE(sameBits(value.T, maturities[i]));
            EXPECT_TRUE(sameBits(value.riskyZeroPrice, riskyZeroPrice(claim)))
                << "X " << claim.X << ", T " << claim.T;
            EXPECT_TRUE(sameBits(value.defaultProbability, defaultProbability(claim)))
                << "X " << claim.X << ", T " << claim.T;
        }
    }
}

TEST(TermStructure, SpreadInBasisPointsOfTheKnownPrices) {
    // -1e4 ln(P / D) / T of the published D and P (11 digits) at T 0.5 and 5.
    const struct {
        double T;
        double spread;
    } cases[] = {{0.5, 63.34597291634635}, {5.0, 179.0374537411595}};
    for (const auto& known : cases) {
        CreditParams claim = initialRecord();
        claim.T = known.T;
        // The 11-digit inputs leave an error of roughly 1e4 * 1e-11 / 0.5 = 2e-7 basis points at T
        // = 0.5, well inside the tolerance of 1e-6.
        EXPECT_NEAR(creditSpreadBasisPoints(valueClaim(claim)), known.spread, 1e-6)
            << "T " << known.T;
    }
    // Nothing lost in default: D itself, a spread of exactly +0.
    CreditParams riskless = initialRecord();
    riskless.omega = 0.0;
    // Comparing bits also rejects -0, which an ordinary == would accept as equal to 0.
    EXPECT_TRUE(sameBits(creditSpreadBasisPoints(valueClaim(riskless)), 0.0));
}

TEST(TermStructure, ChartGridCrowdsTheShortEndAndHoldsBothEnds) {
    const std::vector<double> grid = termStructureMaturities();
    ASSERT_GE(grid.size(), 120u);
    // The ends are compared exactly, so they may not be the rounded result of a spacing formula.
    EXPECT_EQ(grid.front(), 0.05);
    EXPECT_EQ(grid.back(), 30.0);
    EXPECT_TRUE(std::is_sorted(grid.begin(), grid.end()));
    // adjacent_find returns the end when no two neighbours are equal; together with the sort check
    // this makes the grid strictly increasing.
    EXPECT_EQ(std::adjacent_find(grid.begin(), grid.end()), grid.end());
    // In the first year, where the curves bend, five times the points an
    // even spacing over 30 years would put there.
    const auto firstYear = std::count_if(grid.begin(), grid.end(), [](double T) { return T <= 1; });
    // For a grid of 120 points this asks for at least 5 * 120 / 30 = 20 in the first year, where
    // even spacing would put about 4.
    EXPECT_GE(firstYear, static_cast<long>(5 * grid.size() / 30));
}

TEST(TermStructure, EvenlySpacedMaturitiesIncludeBothEnds) {
    EXPECT_EQ(evenlySpacedMaturities(0.5, 5.0, 3), (std::vector<double>{0.5, 2.75, 5.0}));
    // A start above the end is allowed and counts downwards.
    EXPECT_EQ(evenlySpacedMaturities(3.0, 1.0, 3), (std::vector<double>{3.0, 2.0, 1.0}));
    const std::vector<double> tenths = evenlySpacedMaturities(0.1, 0.7, 7);
    // The last point must be the end itself: adding up steps of 0.1 in binary could miss 0.7 by a
    // rounding error.
    EXPECT_EQ(tenths.back(), 0.7);
    EXPECT_EQ(tenths.size(), 7u);
}

TEST(TermStructure, ARunStoppedBeforeItStartsValuesNothing) {
    std::stop_source stop;
    // The stop is requested before the token is handed over, so the outcome doesn't depend on
    // timing.
    stop.request_stop();
    const double leverageRatios[] = {1.4};
    const std::vector<double> maturities = termStructureMaturities();
    EXPECT_FALSE(
        valueTermStructures(initialRecord(), leverageRatios, maturities, stop.get_token()));
    // The plain list of claims has to obey the token in the same way as the curves do.
    const std::vector<CreditParams> claims(3, initialRecord());
    EXPECT_FALSE(valueClaims(claims, stop.get_token()));
    // A default token can never be stopped. The same claims now give a result, so the empty one
    // above was due to the stop.
    EXPECT_TRUE(valueClaims(claims, std::stop_token()));
}

TEST(TermStructure, CsvHeaderThenOneShortestRoundTripLinePerClaim) {
    CreditParams first = initialRecord();
    first.T = 0.5;
    CreditParams second = initialRecord();
    second.T = 5.0;
    const std::vector<ClaimValue> claims = {valueClaim(first), valueClaim(second)};
    const std::string csv = termStructureCsv(claims);
    const std::string header = "T,default_probability,discount_factor,risky_zero_price,spread_bp\n";
    ASSERT_EQ(csv.substr(0, header.size()), header);
    std::vector<std::string> lines;
    // Starts behind the header and demands a newline for each line, so a cut-off last line fails
    // instead of being accepted.
    for (std::size_t at = header.size(); at < csv.size();) {
        const std::size_t end = csv.find('\n', at);
        ASSERT_NE(end, std::string::npos) << "every line ends with \\n";
        lines.push_back(csv.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), 2u);
    // The maturity appears in its shortest form, "0.5" and "5", without padding zeros.
    EXPECT_EQ(lines[0].substr(0, 4), "0.5,");
    EXPECT_EQ(lines[1].substr(0, 2), "5,");
    // Each number reads back as the same bits.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::vector<double> numbers;
        std::size_t start = 0;
        // Uses <= so that an empty last field would still be visited; stod would then throw and
        // fail the test.
        while (start <= lines[i].size()) {
            const std::size_t comma = std::min(lines[i].find(',', start), lines[i].size());
            numbers.push_back(std::stod(lines[i].substr(start, comma - start)));
            start = comma + 1;
        }
        // Column 0 was checked as text above; the four others are compared below with the claim's
        // values and its spread.
        ASSERT_EQ(numbers.size(), 5u);
        EXPECT_TRUE(sameBits(numbers[1], claims[i].defaultProbability));
        EXPECT_TRUE(sameBits(numbers[2], claims[i].discountFactor));
        EXPECT_TRUE(sameBits(numbers[3], claims[i].riskyZeroPrice));
        EXPECT_TRUE(sameBits(numbers[4], creditSpreadBasisPoints(claims[i])));
    }
}

}  // namespace
