#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "first_passage_closed_form.hpp"
#include "number_text/field_number.hpp"
#include "tests/curves/closed_form_bond.hpp"
#include "tests/curves/csv_lines.hpp"
#include "tests/support/child_program.hpp"
#include "tests/support/test_folder.hpp"

namespace {

// The limit's share that is the distribution function's polynomial, not the
// steps (about 1e-6 at most at eta 0).
constexpr double distributionFunctionShare = 2e-6;

}  // namespace

// At a constant rate every Q of the curve at --steps auto is within the
// tolerance of the closed form, each beside its estimate, which is within it.
TEST(AutoStepsCommandLine, TermStructureMeetsTheClosedFormWithItsEstimates) {
    for (const double tolerance : {1e-4, 1e-5}) {
        const std::string toleranceText = number_text::fieldNumberText(tolerance);
        const ProgramRun result = runProgram(
            BREVANT_CLI,
            with(constantRate, {"--sigma", "0.05", "--X", "1.05", "--steps", "auto", "--tolerance",
                                toleranceText, "--term-structure", "0.5,2,10,30"}));
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        ASSERT_EQ(splitLines(result.out).size(), 5u);
        expectConvergedCurveMeetsTheClosedForm(result.out, 0.05, 1.05, tolerance,
                                               distributionFunctionShare);
    }
}

// P at --steps auto is the par principal of the closed-form prices, to what
// the tolerance allows each date; at 200 steps it stands much further off.
TEST(AutoStepsCommandLine, ValuesModeMeetsTheClosedFormBond) {
    const Arguments record = with(constantRate, {"--sigma", "0.2", "--X", "1.4", "--T", "10",
                                                 "--payments-per-year", "2", "--C", "5"});
    const ProgramRun converged = runProgram(BREVANT_CLI, with(record, {"--steps", "auto"}));
    ASSERT_EQ(converged.exitStatus, 0) << converged.err;
    const std::vector<std::string> lines = splitLines(converged.out);
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_EQ(lines[0].substr(0, 2), "P\t");
    const double P = numbersOf(lines[0], '\t')[1];
    const ParPrincipal exact =
        closedFormParPrincipal(0.2, 1.4, 10.0, 2.0, 5.0, 0.3, 1e-5 + distributionFunctionShare);
    EXPECT_LE(std::fabs(P - exact.P), exact.bound);
    const double coarse = numbersOf(splitLines(runProgram(BREVANT_CLI, record).out)[0], '\t')[1];
    EXPECT_GT(std::fabs(coarse - exact.P), 10.0 * exact.bound);
}

// Where 4,000 steps cannot settle a Q, the run says so on standard error and
// fails: the curve is written first with its estimates, the values mode
// writes nothing. A Q outside [0, 1] is told as at a step count.
TEST(AutoStepsCommandLine, AQThatDoesNotSettleFailsTheRun) {
    const Arguments hard = with(constantRate, {"--sigma", "0.4", "--X", "1.05", "--steps", "auto"});
    const ProgramRun curve = runProgram(BREVANT_CLI, with(hard, {"--term-structure", "1,30"}));
    EXPECT_EQ(curve.exitStatus, 1);
    EXPECT_EQ(splitLines(curve.out).size(), 3u);
    EXPECT_EQ(curve.err,
              "brevant-cli: the default probability at T = 30 does not settle within 1e-05 in "
              "4000 steps (they do not resolve the start of passage: X is too near 1 for sigma "
              "and T)\n");
    const ProgramRun values =
        runProgram(BREVANT_CLI, with(hard, {"--T", "30", "--payments-per-year", "1"}));
    EXPECT_EQ(values.exitStatus, 1);
    EXPECT_EQ(values.out, "");
    EXPECT_NE(values.err.find("does not settle within 1e-05 in 4000 steps"), std::string::npos)
        << values.err;

    const ProgramRun outside = runProgram(
        BREVANT_CLI, {"--sigma", "0.001", "--X", "1.0001", "--eta", "0", "--r", "-0.01", "--alpha",
                      "0.005", "--omega", "1", "--steps", "auto", "--term-structure", "10,20"});
    EXPECT_EQ(outside.exitStatus, 1);
    EXPECT_EQ(splitLines(outside.err).front(),
              "brevant-cli: the default probability left [0, 1] (Q = 1.01 at T = 20)");
}

TEST(AutoStepsCommandLine, TheToleranceIsInRangeAndGoesWithAuto) {
    for (const char* tolerance : {"1e-9", "0.02", "0", "-1e-5", "nan", "x"}) {
        const ProgramRun result =
            runProgram(BREVANT_CLI, {"--steps", "auto", "--tolerance", tolerance});
        EXPECT_EQ(result.exitStatus, 2) << tolerance;
        EXPECT_EQ(result.err, "brevant-cli: --tolerance: \"" + std::string(tolerance) +
                                  "\" is not a number from 1e-8 to 1e-2\n");
    }
    EXPECT_EQ(runProgram(BREVANT_CLI, {"--tolerance", "1e-5"}).err,
              "brevant-cli: --tolerance goes with --steps auto or --method two-factor\n");
    EXPECT_EQ(runProgram(BREVANT_CLI, {"--steps", "auto", "--tolerance", "1e-2"}).exitStatus, 0);
    EXPECT_EQ(runProgram(BREVANT_CLI, {"--steps", "auto", "--tolerance", "1e-8", "--T", "0.1"})
                  .exitStatus,
              0);
}

// The default and --steps 200 keep their bits: auto is a mode of its own.
TEST(AutoStepsCommandLine, StepCountsKeepTheirBits) {
    const ProgramRun plain = runProgram(BREVANT_CLI, {"--term-structure", "1,5"});
    EXPECT_EQ(splitLines(plain.out)[0],
              "T,default_probability,discount_factor,risky_zero_price,spread_bp");
    EXPECT_NE(runProgram(BREVANT_CLI, {"--steps", "auto", "--term-structure", "1,5"}).out,
              plain.out);
}

// Until the modes that differentiate take the ladder, they refuse it.
TEST(AutoStepsCommandLine, ModesWithoutTheLadderRefuseIt) {
    for (const Arguments& mode :
         {Arguments{"--file", "data.txt"}, Arguments{"--fit", "X", "--bonds", "bonds.csv"}}) {
        const ProgramRun result = runProgram(BREVANT_CLI, with({"--steps", "auto"}, mode));
        EXPECT_EQ(result.exitStatus, 2) << argumentLine(mode);
        EXPECT_EQ(result.err,
                  "brevant-cli: --steps auto goes with every mode but --file and --fit --bonds\n");
    }
}

// --risk and --sensitivities take the ladder of the record's claims; a claim
// that does not settle fails them before anything is written.
TEST(AutoStepsCommandLine, RiskAndSensitivitiesTakeAuto) {
    for (const char* mode : {"--risk", "--sensitivities"}) {
        const ProgramRun converged = runProgram(BREVANT_CLI, {"--steps", "auto", mode});
        EXPECT_EQ(converged.exitStatus, 0) << mode << converged.err;
        EXPECT_EQ(splitLines(converged.out).front(),
                  splitLines(runProgram(BREVANT_CLI, {mode}).out).front());
        EXPECT_NE(converged.out, runProgram(BREVANT_CLI, {mode}).out);
        const ProgramRun hard = runProgram(
            BREVANT_CLI, with(constantRate, {"--sigma", "0.4", "--X", "1.05", "--T", "30",
                                             "--payments-per-year", "1", "--steps", "auto", mode}));
        EXPECT_EQ(hard.exitStatus, 1) << mode;
        EXPECT_EQ(hard.out, "") << mode;
    }
}

// Every portfolio mode takes auto steps, each row the bits of its record
// valued alone at auto steps; a row whose Q does not settle fails in its
// error column while the others are valued.
TEST(AutoStepsCommandLine, PortfolioRowsAreTheirRecordsAtAuto) {
    TestFolder folder("auto-steps");
    const std::string rows =
        folder.write("rows.csv", "id,T,X,paymentsPerYear\na,1,1.4,52\nb,30,1.05,1\n").string();
    const Arguments base = {"--sigma", "0.4", "--steps", "auto"};
    const ProgramRun values = runProgram(BREVANT_CLI, with(base, {"--portfolio", rows}));
    EXPECT_EQ(values.exitStatus, 1);
    const std::vector<std::string> lines = splitLines(values.out);
    ASSERT_EQ(lines.size(), 3u);
    const ProgramRun single = runProgram(BREVANT_CLI, with(base, {"--T", "1", "--X", "1.4"}));
    const std::vector<double> row = numbersOf(lines[1].substr(2), ',');
    EXPECT_EQ(row[0], numbersOf(splitLines(single.out)[0], '\t')[1]);
    EXPECT_NE(lines[2].find("does not settle within 1e-05 in 4000 steps"), std::string::npos);
    for (const char* mode : {"--risk", "--sensitivities"}) {
        const ProgramRun run = runProgram(BREVANT_CLI, with(base, {"--portfolio", rows, mode}));
        EXPECT_EQ(run.exitStatus, 1) << mode;
        const ProgramRun alone =
            runProgram(BREVANT_CLI, with(base, {"--T", "1", "--X", "1.4", mode}));
        const std::string firstRow = splitLines(alone.out)[1];
        EXPECT_EQ(splitLines(run.out)[1].substr(0, 2 + firstRow.size()), "a," + firstRow) << mode;
    }
}

// --implied at auto steps: the field at which the quantity of the series'
// limit meets the quote, told with the quantity it achieves; at the implied
// value the claim must settle too. At eta 0 the implied X of a default
// probability is that of the closed form to what the tolerance allows.
TEST(AutoStepsCommandLine, ImpliedValuesTakeTheSeriesLimit) {
    const Arguments record = with(constantRate, {"--sigma", "0.2", "--T", "10"});
    const ProgramRun found = runProgram(
        BREVANT_CLI,
        with(record, {"--steps", "auto", "--implied", "X", "--from", "default_probability=0.3"}));
    ASSERT_EQ(found.exitStatus, 0) << found.err;
    const std::vector<std::string> lines = splitLines(found.out);
    ASSERT_EQ(lines.size(), 2u);
    const double X = numbersOf(lines[0], '\t')[1];
    EXPECT_NEAR(numbersOf(lines[1], '\t')[1], 0.3, 1e-12);
    // dQ/dX of the closed form is about -1 here: X within a few tolerances.
    EXPECT_NEAR(oracle::firstPassageAtConstantRate(0.2, 0.06, 10.0, X), 0.3,
                1e-5 + distributionFunctionShare);
    const ProgramRun coarse = runProgram(
        BREVANT_CLI, with(record, {"--implied", "X", "--from", "default_probability=0.3"}));
    EXPECT_NE(coarse.out, found.out);
    const ProgramRun hard = runProgram(
        BREVANT_CLI, with(constantRate, {"--sigma", "0.4", "--T", "30", "--steps", "auto",
                                         "--implied", "X", "--from", "default_probability=0.99"}));
    EXPECT_EQ(hard.exitStatus, 1);
    EXPECT_NE(hard.err.find("does not settle within 1e-05 in 4000 steps"), std::string::npos)
        << hard.err;
}

// --fit at auto steps fits the spreads of the series' limit: quotes made by
// the command line's own auto-step curve at X 1.6 give back X 1.6.
TEST(AutoStepsCommandLine, TheFitTakesTheSeriesLimit) {
    const ProgramRun curve =
        runProgram(BREVANT_CLI, {"--X", "1.6", "--steps", "auto", "--term-structure", "1,3,5,10"});
    ASSERT_EQ(curve.exitStatus, 0) << curve.err;
    std::string quotes = "T,spread_bp\n";
    for (const std::string& line : splitLines(curve.out)) {
        if (line.front() != 'T') {
            const std::vector<double> row = numbersOf(line);
            quotes += number_text::fieldNumberText(row[0]) + "," +
                      number_text::fieldNumberText(row[4]) + "\n";
        }
    }
    TestFolder folder("auto-fit");
    const std::string file = folder.write("quotes.csv", quotes).string();
    const ProgramRun fit =
        runProgram(BREVANT_CLI, {"--steps", "auto", "--fit", "X", "--quotes", file});
    ASSERT_EQ(fit.exitStatus, 0) << fit.err;
    EXPECT_NEAR(numbersOf(splitLines(fit.out)[0], '\t')[1], 1.6, 1e-6);
    const ProgramRun coarse = runProgram(BREVANT_CLI, {"--fit", "X", "--quotes", file});
    EXPECT_GT(std::fabs(numbersOf(splitLines(coarse.out)[0], '\t')[1] - 1.6), 1e-4);
}

// An implied portfolio at auto steps: each row the --implied of its record.
TEST(AutoStepsCommandLine, AnImpliedPortfolioRowIsItsRecordsImpliedValue) {
    TestFolder folder("auto-implied");
    const std::string rows = folder.write("rows.csv", "T,spread_bp\n5,300\n").string();
    const ProgramRun run = runProgram(BREVANT_CLI, {"--steps", "auto", "--portfolio", rows,
                                                    "--implied", "X", "--from", "spread_bp"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const ProgramRun alone = runProgram(
        BREVANT_CLI, {"--steps", "auto", "--T", "5", "--implied", "X", "--from", "spread_bp=300"});
    const std::vector<std::string> lines = splitLines(run.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(numbersOf(lines[1])[1], numbersOf(splitLines(alone.out)[0], '\t')[1]) << lines[1];
}
