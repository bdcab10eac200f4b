#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "discount_sum/engine/discount_curve.hpp"
#include "discount_sum/engine/rate_curves.hpp"
#include "number_text/field_number.hpp"
#include "pricer/model/risky_zero_price.hpp"
#include "pricer/model/term_structure.hpp"
#include "tests/curves/csv_lines.hpp"
#include "tests/support/child_program.hpp"
#include "tests/support/record_bits.hpp"

using namespace pricer_model;

namespace {

using Arguments = std::vector<std::string>;

// Bit equality holds only while the program prints enough digits for each double to read back
// unchanged, and while a run without record options starts from initialPricerRecord().
TEST(TermStructureCommandLine, PrintsTheEnginesClaimsBitForBit) {
    const ProgramRun result = runProgram(BREVANT_CLI, {"--term-structure", "0.5,1,5"});
    ASSERT_EQ(result.exitStatus, 0);
    const std::vector<std::string> lines = splitLines(result.out);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "T,default_probability,discount_factor,risky_zero_price,spread_bp");
    const double maturities[] = {0.5, 1.0, 5.0};
    for (std::size_t i = 0; i < 3; ++i) {
        CreditParams claim = creditParamsOf(initialPricerRecord());
        claim.T = maturities[i];
        const std::vector<double> numbers = numbersOf(lines[i + 1]);
        // An assertion, not an expectation: the columns indexed below must exist.
        ASSERT_EQ(numbers.size(), 5u) << lines[i + 1];
        EXPECT_TRUE(sameBits(numbers[0], maturities[i]));
        EXPECT_TRUE(sameBits(numbers[1], defaultProbability(claim))) << lines[i + 1];
        EXPECT_TRUE(sameBits(numbers[3], riskyZeroPrice(claim))) << lines[i + 1];
    }
    // The published figures, to 11 digits.
    EXPECT_NEAR(numbersOf(lines[1])[3], 0.96169802786, 0.5e-11);
    EXPECT_NEAR(numbersOf(lines[3])[1], 0.28542952782, 0.5e-11);
}

// A range is first:last:count with both ends included: 0.5:5:3 steps by (5 - 0.5) / 2 = 2.25,
// giving 0.5, 2.75 and 5, and 4 lines with the header. The second case swaps the order of the
// options and joins each value with an equals sign.
TEST(TermStructureCommandLine, RangesAndOptionsGiveTheSameLinesAsLists) {
    const struct {
        Arguments arguments;
        Arguments sameAs;
        std::size_t lines;  // with the header
    } cases[] = {
        {{"--term-structure", "0.5:5:3"}, {"--term-structure", "0.5,2.75,5"}, 4},
        {{"--X", "2", "--term-structure", "1"}, {"--term-structure=1", "--X=2"}, 2},
    };
    for (const auto& known : cases) {
        const ProgramRun result = runProgram(BREVANT_CLI, known.arguments);
        EXPECT_EQ(result.exitStatus, 0) << argumentLine(known.arguments);
        // Without the count, two runs that both printed nothing would compare equal below.
        EXPECT_EQ(splitLines(result.out).size(), known.lines) << argumentLine(known.arguments);
        EXPECT_EQ(result.out, runProgram(BREVANT_CLI, known.sameAs).out)
            << argumentLine(known.arguments);
    }
    // In the order given, not sorted.
    const auto lines = splitLines(runProgram(BREVANT_CLI, {"--term-structure", "2,1"}).out);
    ASSERT_EQ(lines.size(), 3u);
    // The comma ends the field, so a maturity such as 2.5 would not match.
    EXPECT_EQ(lines[1].substr(0, 2), "2,");
    EXPECT_EQ(lines[2].substr(0, 2), "1,");
}

TEST(TermStructureCommandLine, AMaturityThatIsNotAPositiveNumberIsAUsageError) {
    // Besides single bad numbers, the list holds empty items, ranges with two or four parts, and
    // counts that are 1, fractional or no number. 0:1:3 starts at zero, and 1:-2:3 would run
    // through 1, -0.5 and -2.
    for (const char* list : {"abc", "0", "-1", "1,,2", "1,", "nan", "inf", "", "1:2", "1:2:1",
                             "1:2:x", "1:2:2.5", "1:2:3:4", "0:1:3", "1:-2:3"}) {
        const ProgramRun result = runProgram(BREVANT_CLI, {"--term-structure", list});
        EXPECT_EQ(result.exitStatus, 2) << list;
        EXPECT_TRUE(result.out.empty()) << list;
    }
    // A valid maturity, so the refusal comes from combining the two modes.
    EXPECT_EQ(runProgram(BREVANT_CLI, {"--term-structure", "1", "--file", "data.txt"}).exitStatus,
              2);
}

TEST(CurveCommandLine, PrintsTheRateCurvesOfTheRecordGiven) {
    const struct {
        Arguments arguments;
        ShortRateParams params;
    } cases[] = {
        {{"--curve"}, discount_sum::initialDiscountSumParams()},
        {{"--r", "0.05", "--zeros", "--curve"},
         discount_sum::withZerosPreset({.r = 0.05, .alpha = 0.06, .beta = 1.0, .eta = 0.0})},
    };
    // The second case expects the zeros preset applied on top of r = 0.05. The whole text is
    // compared, so a change of format in rateCurvesCsv must reach the program too.
    for (const auto& known : cases) {
        const ProgramRun result = runProgram(ONDRELLE_CLI, known.arguments);
        EXPECT_EQ(result.exitStatus, 0) << argumentLine(known.arguments);
        EXPECT_EQ(result.out, discount_sum::rateCurvesCsv(discount_sum::rateCurvesOf(known.params)))
            << argumentLine(known.arguments);
    }
    EXPECT_EQ(runProgram(ONDRELLE_CLI, {"--curve", "--report", "-"}).exitStatus, 2);
}

}  // namespace

namespace probability_range {

// Close to its threshold with a small sigma the series sums past 1: the
// values stay as valued, the finding is told once, the run succeeds.
TEST(TermStructureCommandLine, TellsADefaultProbabilityOutsideZeroToOne) {
    const std::vector<std::string> record = {"--sigma", "0.001", "--X",     "1.0001",
                                             "--eta",   "0",     "--r",     "-0.01",
                                             "--alpha", "0.005", "--omega", "1"};
    std::vector<std::string> arguments = record;
    arguments.insert(arguments.end(), {"--term-structure", "10,20,40"});
    const ProgramRun result = runProgram(BREVANT_CLI, arguments);
    EXPECT_EQ(result.exitStatus, 0);
    // The entire error text is compared, so a second message for T = 20 or 40 would fail; the one
    // line names the first maturity of the list.
    EXPECT_EQ(result.err,
              "brevant-cli: the default probability left [0, 1] (Q = 2.35 at T = 10)\n");
    // The same maturities with the default record print no message, which ties the finding to the
    // record and not to the long maturities.
    const ProgramRun inRange = runProgram(BREVANT_CLI, {"--term-structure", "10,20,40"});
    EXPECT_EQ(inRange.err, "");
}

}  // namespace probability_range

namespace series_steps {

TEST(StepsCommandLine, TwoHundredStepsAreTheDefaultsBits) {
    EXPECT_EQ(runProgram(BREVANT_CLI, {"--steps", "200", "--term-structure", "0.5,1,5"}).out,
              runProgram(BREVANT_CLI, {"--term-structure", "0.5,1,5"}).out);
    EXPECT_EQ(runProgram(BREVANT_CLI, {"--steps=200", "--T", "1"}).out,
              runProgram(BREVANT_CLI, {"--T", "1"}).out);
    // The equalities above would also hold if --steps were ignored; a different curve at 400 steps
    // shows that the count reaches the calculation.
    const ProgramRun finer = runProgram(BREVANT_CLI, {"--steps", "400", "--term-structure", "5"});
    EXPECT_EQ(finer.exitStatus, 0);
    EXPECT_NE(finer.out, runProgram(BREVANT_CLI, {"--term-structure", "5"}).out);
}

TEST(StepsCommandLine, AStepCountOutOfRangeIsAUsageError) {
    // 0 and 4001 stand just outside the two ends of the range.
    for (const char* count : {"0", "-1", "2.5", "4001", "nan", "x", ""}) {
        const ProgramRun result = runProgram(BREVANT_CLI, {"--steps", count});
        EXPECT_EQ(result.exitStatus, 2) << count;
        // The message quotes the argument as typed, so the empty one appears as a bare pair of
        // quotes.
        EXPECT_EQ(result.err, "brevant-cli: --steps: \"" + std::string(count) +
                                  "\" is not a whole number from 1 to 4000, nor auto\n");
    }
}

}  // namespace series_steps
