/*
 * Checks the engine's derivatives and bond risk, on records that leave the literal forms, against
 * finite differences of a separate binary128 valuation. Each reference moves one input of a
 * record, revalues it on both sides, and extrapolates from two step sizes before rounding to
 * double. The slopes in r are kept from the parameter loop and reused for the duration, while the
 * convexity takes its own second difference. A second test compares bit patterns between one
 * thread and all of them.
 */
#include <gtest/gtest.h>

#include <quadmath.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "literal_forms.hpp"
#include "pricer/sensitivities/sensitivities.hpp"
#include "quad_valuation.hpp"
#include "tests/support/bits.hpp"
#include "tests/support/thread_counts.hpp"

using namespace pricer_sensitivities;
using pricer_bond::BondInputs;
using quad_valuation::Quad;

namespace {

// Records where the engine leaves the literal forms; few dates and short
// series, so that the binary128 reference stays quick.
struct EdgeCase {
    std::string name;
    BondInputs record;
};

// The order matters at the end of the list: the thread test takes the last record.
std::vector<EdgeCase> edgeCases() {
    BondInputs still = pricer_bond::initialBondInputs();
    still.sigma = 0.0;
    still.paymentsPerYear = 4.0;  // 2 dates to T = 0.5
    still.seriesSteps = 50;
    BondInputs slow = pricer_bond::initialBondInputs();
    slow.beta = 0.01;
    slow.T = 1.0;
    slow.paymentsPerYear = 1.0;
    slow.seriesSteps = 200;
    BondInputs slowest = slow;
    slowest.beta = 1e-6;
    slowest.seriesSteps = 50;
    // beta T is 20 * 36 = 720, and e^720 overflows a double, whose limit is near e^709.78, while
    // binary128 still holds it. Two dates a year give 72 dates, hence the very short series.
    BondInputs fast = pricer_bond::initialBondInputs();
    fast.beta = 20.0;
    fast.T = 36.0;
    fast.paymentsPerYear = 2.0;
    fast.seriesSteps = 6;
    return {{"sigma 0, two quarterly dates", still},
            {"beta 0.01, one yearly date", slow},
            {"beta 1e-6, one yearly date", slowest},
            {"beta 20 to T 36, two dates a year", fast}};
}

// The reference's own steps, apart from the engine's: 1e-3 of the
// parameter's size (1e-2 for a curvature), h and h/2 extrapolated. The
// divisors are the doubles' exact distances, so that no rounding of x +/- h
// enters; beta's forms in binary128 hold below 0 too.
double stepOf(double x, double fraction) {
    // The floor of 0.05 keeps the step above zero for a parameter at 0. For sigma 0 the slope step
    // is 1e-3 * 0.05 = 5e-5, so the reference is also valued at sigma -5e-5; beta 1e-6 likewise
    // moves down to -4.9e-5.
    return fraction * std::max(std::fabs(x), 0.05);
}

BondInputs movedTo(const BondInputs& record, double BondInputs::*member, double x) {
    BondInputs moved = record;
    moved.*member = x;
    return moved;
}

using Triple = std::array<Quad, 3>;  // bond price, spread, Q

// The order here must match the figures array in the test, which pairs the two by index.
Triple quantitiesAt(const BondInputs& record) {
    const quad_valuation::Quantities found = quad_valuation::quantitiesOf(record);
    return {found.bondPrice, found.spreadBasisPoints, found.defaultProbability};
}

Triple centralSlope(const BondInputs& record, double BondInputs::*member, double h) {
    const double x = record.*member;
    const double upper = x + h;
    const double lower = x - h;
    const Triple above = quantitiesAt(movedTo(record, member, upper));
    const Triple below = quantitiesAt(movedTo(record, member, lower));
    Triple slope{};
    for (std::size_t i = 0; i < slope.size(); ++i) {
        slope[i] = (above[i] - below[i]) / (Quad(upper) - Quad(lower));
    }
    return slope;
}

// A central difference errs by a term in h squared, which halving h cuts to a quarter, so (4 *
// fine - coarse) / 3 cancels it. For x cubed at 1 with h 0.1: coarse 3.01, fine 3.0025, result 3.
std::array<double, 3> referenceSlopes(const BondInputs& record, double BondInputs::*member) {
    const double h = stepOf(record.*member, 1e-3);
    const Triple coarse = centralSlope(record, member, h);
    const Triple fine = centralSlope(record, member, h / 2);
    std::array<double, 3> slopes{};
    for (std::size_t i = 0; i < slopes.size(); ++i) {
        slopes[i] = static_cast<double>((4 * fine[i] - coarse[i]) / 3);
    }
    return slopes;
}

Quad bondPriceOf(const BondInputs& record) {
    return quad_valuation::quantitiesOf(record).bondPrice;
}

// The difference of the two one-sided slopes is divided by half the full width, which allows for
// slightly unequal distances after rounding. For x squared at 1 with h 0.1: slopes 2.1 and 1.9, so
// 2 * 0.2 / 0.2 = 2.
Quad threePointCurvature(const BondInputs& record, double h, Quad f0) {
    const double x = record.r;
    const double upper = x + h;
    const double lower = x - h;
    const Quad above =
        (bondPriceOf(movedTo(record, &BondInputs::r, upper)) - f0) / (Quad(upper) - x);
    const Quad below =
        (f0 - bondPriceOf(movedTo(record, &BondInputs::r, lower))) / (x - Quad(lower));
    return 2 * (above - below) / (Quad(upper) - Quad(lower));
}

double referenceCurvature(const BondInputs& record, Quad f0) {
    const double h = stepOf(record.r, 1e-2);
    const Quad coarse = threePointCurvature(record, h, f0);
    const Quad fine = threePointCurvature(record, h / 2, f0);
    return static_cast<double>((4 * fine - coarse) / 3);
}

// Below 1e-12 the reference no longer scales the gap, so a zero reference under the 1e-6 limit
// lets a figure stray by 1e-18 at most. A NaN figure fails the comparison.
double relativeGap(double found, double reference) {
    return std::fabs(found - reference) / std::max(std::fabs(reference), 1e-12);
}

}  // namespace

TEST(EdgeRecords, TheFiguresAgreeWithBinary128Differences) {
    for (const EdgeCase& edge : edgeCases()) {
        SCOPED_TRACE(edge.name);
        ASSERT_FALSE(keepsLiteralFormsThroughout(edge.record));
        const ModelSensitivities found = modelSensitivities(edge.record);
        double worst = 0.0;
        std::array<double, 3> rSlopes{};
        for (std::size_t k = 0; k < modelParameterCount; ++k) {
            const auto member = modelParameters[k].member;
            const QuantityValues& row = found.byParameter[k];
            std::array<double, 3> reference = referenceSlopes(edge.record, member);
            if (member == &BondInputs::omega) {
                reference[2] = 0.0;  // Q has no omega in it
            }
            if (member == &BondInputs::r) {
                rSlopes = reference;
            }
            const std::array<double, 3> figures{row.bondPrice, row.spreadBasisPoints,
                                                row.defaultProbability};
            for (std::size_t i = 0; i < figures.size(); ++i) {
                EXPECT_LE(relativeGap(figures[i], reference[i]), 1e-6)
                    << modelParameters[k].name << " " << i << ": " << figures[i] << " against "
                    << reference[i];
                worst = std::max(worst, relativeGap(figures[i], reference[i]));
            }
        }
        // Exactly zero is asked here, more than the gap test demands. The check goes by position,
        // so reordering modelParameters would point it at another parameter.
        EXPECT_EQ(found.byParameter[modelParameterCount - 1].defaultProbability, 0.0);

        const BondRisk risk = bondRisk(edge.record);
        const Quad V = bondPriceOf(edge.record);
        // Duration is minus the slope in r over the price, so the loop above must have met r and
        // filled rSlopes first.
        const double duration = -rSlopes[0] / static_cast<double>(V);
        const double convexity = referenceCurvature(edge.record, V) / static_cast<double>(V);
        EXPECT_LE(relativeGap(risk.shortRateDuration, duration), 1e-6)
            << risk.shortRateDuration << " against " << duration;
        EXPECT_LE(relativeGap(risk.shortRateConvexity, convexity), 1e-6)
            << risk.shortRateConvexity << " against " << convexity;
        worst = std::max({worst, relativeGap(risk.shortRateDuration, duration),
                          relativeGap(risk.shortRateConvexity, convexity)});
        std::printf("%s: worst relative gap %.2e\n", edge.name.c_str(), worst);
    }
}

TEST(EdgeRecords, OneThreadAndAllGiveTheSameBits) {
    const BondInputs record = edgeCases().back().record;
    std::vector<std::vector<std::uint64_t>> runs;
    withOneThreadAndWithAll([&] {
        const ModelSensitivities found = modelSensitivities(record);
        const BondRisk risk = bondRisk(record);
        // Bit patterns are stricter than comparing doubles: 0 and -0 count as different, and a NaN
        // equals itself only with the same bits.
        std::vector<std::uint64_t> figures;
        for (const QuantityValues& row : found.byParameter) {
            for (const double value :
                 {row.bondPrice, row.spreadBasisPoints, row.defaultProbability}) {
                figures.push_back(bitsOf(value));
            }
        }
        for (const double value :
             {risk.bondPrice, risk.shortRateDv01, risk.cs01, risk.shortRateDuration,
              risk.spreadDuration, risk.shortRateConvexity}) {
            figures.push_back(bitsOf(value));
        }
        runs.push_back(figures);
    });
    // Both runs must exist before they are indexed, so this one stops the test.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], runs[1]);
}
