#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "first_passage_closed_form.hpp"
#include "tests/curves/closed_form_bond.hpp"
#include "tests/curves/csv_lines.hpp"
#include "tests/support/child_program.hpp"

namespace {

const Arguments twoFactor = {"--method", "two-factor"};

}  // namespace

// Every Q of the curve is within the tolerance of the closed form, beside
// its estimate, which is within the tolerance too.
TEST(TwoFactorCommandLine, TermStructureMeetsTheClosedFormWithItsEstimates) {
    const ProgramRun result = runProgram(
        BREVANT_CLI, with(with(constantRate, twoFactor),
                          {"--sigma", "0.05", "--X", "1.05", "--term-structure", "0.5,2,10,30"}));
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    ASSERT_EQ(splitLines(result.out).size(), 5u);
    expectConvergedCurveMeetsTheClosedForm(result.out, 0.05, 1.05, 1e-5, 0.0);
}

// P is the par principal of the closed-form prices, to what the tolerance
// allows each date.
TEST(TwoFactorCommandLine, ValuesModeMeetsTheClosedFormBond) {
    const ProgramRun result =
        runProgram(BREVANT_CLI,
                   with(with(constantRate, twoFactor), {"--sigma", "0.2", "--X", "1.4", "--T", "10",
                                                        "--payments-per-year", "2", "--C", "5"}));
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const std::vector<std::string> lines = splitLines(result.out);
    ASSERT_EQ(lines.size(), 3u);
    const double P = numbersOf(lines[0], '\t')[1];
    const ParPrincipal exact = closedFormParPrincipal(0.2, 1.4, 10.0, 2.0, 5.0, 0.3, 1e-5);
    EXPECT_LE(std::fabs(P - exact.P), exact.bound);
}

// The derivative of Q by sigma, from the solver's own differences, is the
// closed form's, and a Q without rho at eta 0 has no slope in rho.
TEST(TwoFactorCommandLine, SensitivitiesFollowTheClosedFormsDerivative) {
    const ProgramRun result = runProgram(
        BREVANT_CLI,
        with(with(constantRate, twoFactor), {"--sigma", "0.2", "--X", "1.4", "--T", "5",
                                             "--payments-per-year", "2", "--sensitivities"}));
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const double h = 1e-5;
    const double bySigma = (oracle::firstPassageAtConstantRate(0.2 + h, 0.06, 5.0, 1.4) -
                            oracle::firstPassageAtConstantRate(0.2 - h, 0.06, 5.0, 1.4)) /
                           (2.0 * h);
    bool sawSigma = false;
    for (const std::string& line : splitLines(result.out)) {
        const std::vector<double> row = numbersOf(line, ',');
        if (line.rfind("sigma,", 0) == 0) {
            EXPECT_NEAR(row[3], bySigma, 1e-4 * std::fabs(bySigma)) << line;
            sawSigma = true;
        } else if (line.rfind("rho,", 0) == 0) {
            EXPECT_EQ(row[3], 0.0) << line;
        }
    }
    EXPECT_TRUE(sawSigma) << result.out;
}

// One solve per record, single-threaded: the same bytes on one core and on
// all, in every mode that takes the method.
TEST(TwoFactorCommandLine, TheSameBytesOnOneCoreAndOnAll) {
    for (const Arguments& mode : {Arguments{}, Arguments{"--term-structure", "0.5,1,5"},
                                  Arguments{"--risk"}, Arguments{"--sensitivities"}}) {
        const Arguments arguments = with(with({"--T", "2", "--eta", "0.05"}, twoFactor), mode);
        const ProgramRun all = runProgram(BREVANT_CLI, arguments);
        ASSERT_EQ(all.exitStatus, 0) << all.err;
        const ProgramRun one =
            runProgram("/usr/bin/taskset", with({"-c", "0", BREVANT_CLI}, arguments));
        EXPECT_EQ(one.out, all.out) << argumentLine(mode);
        EXPECT_EQ(one.err, all.err) << argumentLine(mode);
    }
}

// What the method takes and refuses, and a record it cannot solve.
TEST(TwoFactorCommandLine, UsageAndRecordsOutsideTheEquation) {
    const struct {
        Arguments arguments;
        int status;
        std::string err;
    } cases[] = {
        {{"--method", "pde"},
         2,
         "brevant-cli: --method: \"pde\" is neither series nor two-factor\n"},
        {{"--method", "two-factor", "--steps", "400"},
         2,
         "brevant-cli: --steps goes with --method series\n"},
        {{"--method", "series", "--tolerance", "1e-4"},
         2,
         "brevant-cli: --tolerance goes with --steps auto or --method two-factor\n"},
        {{"--method", "two-factor", "--file", "data.txt"},
         2,
         "brevant-cli: --method two-factor goes with every mode but --file and --fit --bonds\n"},
        {{"--method", "two-factor", "--valuation-date", "2027-01-04", "--maturity-date",
          "2032-06-15", "--risk"},
         2,
         "brevant-cli: --method two-factor does not go with a dated bond\n"},
        {{"--method", "two-factor", "--sigma", "0"},
         1,
         "brevant-cli: the two-factor method needs sigma > 0, beta > 0, eta >= 0, |rho| <= 1 "
         "and X > 1\n"},
    };
    for (const auto& c : cases) {
        const ProgramRun result = runProgram(BREVANT_CLI, c.arguments);
        EXPECT_EQ(result.exitStatus, c.status) << argumentLine(c.arguments);
        EXPECT_EQ(result.err, c.err) << argumentLine(c.arguments);
    }
    // The series and its default keep their bits beside the method.
    EXPECT_EQ(runProgram(BREVANT_CLI, {"--method", "series"}).out, runProgram(BREVANT_CLI, {}).out);
}
