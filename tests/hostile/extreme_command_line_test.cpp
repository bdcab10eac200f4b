// The extreme records and hostile files through brevant-cli and ondrelle-cli,
// as a script would run them: what each prints, and the exit status of the
// command-line contract (0 success, 1 a refused schedule, a P that is no par
// principal, an unreadable file or a failed write, 2 a usage error).

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "hostile_files.hpp"
#include "tests/support/child_program.hpp"

namespace {

struct CommandLineCase {
    std::string name;
    std::string program;
    std::vector<std::string> arguments;  // "{dir}" stands for a scratch folder
    std::string expectedOut;             // "nan" for a NaN of either sign
    int expectedStatus = 0;
    std::vector<std::string> errorMentions = {};  // each must be in standard error
    std::string input = {};                       // written to {dir}/data.txt first
    std::string standardInput = {};               // given on standard input
    StandardOutput output = StandardOutput::captured;
    std::vector<std::string> errorAbsences = {};  // none may be in standard error
};

// The values of odd records are the valuation's own, checked to the bit by
// the identity tests; here only what the program says about them counts.
const std::string valuesAsValued = "{values as valued}";

// N < 1 or not a number: P = 0/0, d = 0, m = 0, in shortest form.
const std::string noPaymentDate = "P\tnan\nd\t0\nm\t0\n";
const std::string allNan = "P\tnan\nd\tnan\nm\tnan\n";
const std::string refusalLimit = "100000";

std::vector<std::string> everyOptionNan() {
    std::vector<std::string> arguments;
    for (const char* option : {"--rho", "--sigma", "--eta", "--beta", "--alpha", "--r", "--T",
                               "--X", "--omega", "--payments-per-year", "--C"}) {
        arguments.push_back(option);
        arguments.push_back("nan");
    }
    return arguments;
}

std::string repeated(std::string_view text, std::size_t count) {
    std::string result;
    for (std::size_t i = 0; i < count; ++i) {
        result += text;
    }
    return result;
}

std::vector<CommandLineCase> commandLineCases() {
    const std::string brevant = BREVANT_CLI;
    const std::string ondrelle = ONDRELLE_CLI;
    const std::string example = "0.5,5,1.4,-0.25\n";
    return {
        // No payment date: the values are printed, then the run fails, as a
        // nan is no par principal; no payments at all is outside the model.
        {"brevant_payments_per_year_zero",
         brevant,
         {"--payments-per-year", "0"},
         noPaymentDate,
         1,
         {"paymentsPerYear = 0 is outside", "no payment date", "no par principal"}},
        {"brevant_payments_per_year_negative",
         brevant,
         {"--payments-per-year", "-52"},
         noPaymentDate,
         1,
         {"paymentsPerYear = -52 is outside", "no par principal"}},
        {"brevant_payments_per_year_nan",
         brevant,
         {"--payments-per-year=nan"},
         noPaymentDate,
         1,
         {"paymentsPerYear = nan is outside", "no par principal"}},
        {"brevant_payments_per_year_1e9",
         brevant,
         {"--payments-per-year", "1e9"},
         "",
         1,
         {"500000000", refusalLimit}},
        {"brevant_maturity_1e308", brevant, {"--T", "1e308"}, "", 1, {refusalLimit}},
        // Beyond double's range the option reads as an infinity: refused too.
        {"brevant_maturity_1e999", brevant, {"--T", "1e999"}, "", 1, {refusalLimit}},
        {"brevant_maturity_nan",
         brevant,
         {"--T", "nan"},
         noPaymentDate,
         1,
         {"T = nan leaves no payment date", "no par principal"}},
        {"brevant_maturity_negative",
         brevant,
         {"--T", "-0.5"},
         noPaymentDate,
         1,
         {"T = -0.5 leaves no payment date", "no par principal"}},
        {"brevant_beta_zero",
         brevant,
         {"--beta", "0"},
         allNan,
         1,
         {"beta = 0 is outside the model's range beta > 0", "no par principal"}},
        // Every range is broken by a nan, and each is named.
        {"brevant_every_field_nan",
         brevant,
         everyOptionNan(),
         noPaymentDate,
         1,
         {"X = nan", "rho = nan", "omega = nan", "sigma = nan", "eta = nan",
          "paymentsPerYear = nan", "no par principal"}},
        // Not numbers: usage errors naming the option.
        {"brevant_hex_value", brevant, {"--T", "0x1p3"}, "", 2, {"--T"}},
        {"brevant_nan_with_payload", brevant, {"--beta", "nan(1)"}, "", 2, {"--beta"}},
        {"brevant_lone_sign", brevant, {"--C", "-"}, "", 2, {"--C"}},
        {"brevant_missing_value", brevant, {"--X"}, "", 2, {"--X"}},
        // The batch goes on after a refused line; the status tells of it.
        {"brevant_file_refused_line",
         brevant,
         {"--payments-per-year", "1e9", "--file", "{dir}/data.txt"},
         "-0.250000\t0.500000\t5.000000\tnan\tnan\n"
         "-0.250000\t-1.000000\t5.000000\tnan\t0.000000\n",
         1,
         {"line 1", "500000000"},
         example + "-1,5,1.4,-0.25\n"},
        {"brevant_file_is_a_directory", brevant, {"--file", "{dir}"}, "", 1, {"Is a directory"}},
        {"brevant_file_missing",
         brevant,
         {"--file", "{dir}/none.txt"},
         "",
         1,
         {"none.txt", "No such file or directory"}},
        // Standard input from a spreadsheet: a byte-order mark and CR LF.
        {"brevant_standard_input_from_a_spreadsheet",
         brevant,
         {"--file", "-"},
         std::string(oneYearLine) + std::string(exampleLine),
         0,
         {},
         {},
         "\xEF\xBB\xBF"
         "1,6,1.4,-0.25\r\n0.5,5,1.4,-0.25\r\n"},
        // A field of NULs is no number: the value stays, and the user is told.
        {"brevant_file_of_nul_bytes",
         brevant,
         {"--file", "{dir}/data.txt"},
         std::string(recordLine),
         0,
         {"line 1, field 1 (T): \"\\x00\\x00", "is not a number; T stays 0.5"},
         std::string(4096, '\0')},
        // beta = 0: 1/beta is infinite and every factor nan; the run warns
        // of the input outside the model and goes on.
        {"ondrelle_beta_zero",
         ondrelle,
         {"--beta", "0"},
         "integral\tnan\n",
         0,
         {"ondrelle-cli: beta = 0 is outside the model's range beta > 0; the values are "
          "computed as they stand\n"}},
        {"ondrelle_every_field_nan",
         ondrelle,
         {"--r", "nan", "--alpha", "nan", "--beta", "nan", "--eta", "nan"},
         "integral\tnan\n",
         0,
         {"beta = nan is outside the model's range beta > 0"}},
        // beta = -1: e^(2t) overflows from t = 355 on and only makes A(t)
        // infinite, so D is inf from there: the area is inf.
        {"ondrelle_negative_beta",
         ondrelle,
         {"--beta", "-1"},
         "integral\tinf\n",
         0,
         {"beta = -1 is outside the model's range beta > 0"}},
        // B(t) is at most 1/beta, so B r stays finite and exp(A - B r) is 0.
        {"ondrelle_rate_1e308", ondrelle, {"--r", "1e308"}, "integral\t0\n"},
        {"ondrelle_hex_value", ondrelle, {"--beta", "0x1p3"}, "", 2, {"--beta"}},

        // A P that is no par principal is printed as the valuation gives it,
        // then told, and the run fails. With every price 1 the bond's value
        // is 2.5 + P whatever P is, and the secant divides rounding noise.
        {"brevant_every_price_one",
         brevant,
         {"--r", "0", "--alpha", "0", "--eta", "0", "--omega", "0"},
         valuesAsValued,
         1,
         {"is no par principal: no principal makes the bond worth par", "V - P = 2.5"}},
        {"brevant_coupon_zero", brevant, {"--C", "0"}, allNan, 1, {"no par principal"}},
        // Prices above 1: the line's root is a negative principal.
        {"brevant_negative_rate",
         brevant,
         {"--r", "-0.001", "--alpha", "0", "--eta", "0", "--omega", "0"},
         valuesAsValued,
         1,
         {"only a negative principal makes the bond worth par"}},
        // Inputs outside the model: each named with its range. No payment
        // date leaves the values known whatever the other inputs are.
        {"brevant_inputs_outside_the_model",
         brevant,
         {"--T", "0.01", "--X", "0.9", "--rho", "1.5", "--omega", "-0.1", "--sigma", "-0.2",
          "--eta", "-0.1"},
         noPaymentDate,
         1,
         {"X = 0.9 is outside the model's range X > 1",
          "rho = 1.5 is outside the model's range -1 <= rho <= 1",
          "omega = -0.1 is outside the model's range 0 <= omega <= 1",
          "sigma = -0.2 is outside the model's range sigma >= 0",
          "eta = -0.1 is outside the model's range eta >= 0"}},
        // Inside the model's ranges the series sums past 1 at the first
        // date: told once, and in a batch with its line; its root is then
        // a negative principal.
        {"brevant_default_probability_outside_zero_to_one",
         brevant,
         {"--sigma", "0.001", "--X", "1.0001", "--eta", "0", "--r", "-0.01", "--alpha", "0.005",
          "--omega", "1", "--T", "10", "--payments-per-year", "1"},
         valuesAsValued,
         1,
         {"brevant-cli: the default probability left [0, 1] (Q = 1.000001 at T = 1)\n",
          "only a negative principal"}},
        {"brevant_file_default_probability_outside_zero_to_one",
         brevant,
         {"--sigma", "0.001", "--eta", "0", "--r", "-0.01", "--alpha", "0.005", "--omega", "1",
          "--payments-per-year", "1", "--file", "-"},
         valuesAsValued,
         1,
         {"brevant-cli: line 1: the default probability left [0, 1] (Q = 1.000001 at T = 1)\n"},
         {},
         "10,5,1.0001,-0.25\n"},
        {"brevant_range_bounds_are_inside",
         brevant,
         {"--T", "0.01", "--rho", "-1", "--omega", "1", "--sigma", "0", "--eta", "0"},
         noPaymentDate,
         1,
         {"no par principal"},
         {},
         {},
         StandardOutput::captured,
         {"outside"}},
        {"brevant_file_line_outside_the_model",
         brevant,
         {"--file", "-"},
         "-0.250000\t0.010000\t5.000000\tnan\t0.000000\n",
         1,
         {"line 1: X = 0.9 is outside the model's range X > 1", "line 1: P = "},
         {},
         "0.01,5,0.9,-0.25\n"},
        // Fields that are no numbers keep the value before, and say so.
        {"brevant_file_fields_that_are_no_numbers",
         brevant,
         {"--file", "-"},
         std::string(exampleLine) + std::string(oneYearLine) + std::string(oneYearLine) +
             std::string(oneYearLine),
         0,
         {"line 2, field 3 (X): \"l.2\" is not a number; X stays 1.4\n",
          "line 3, field 3 (X): \"\\\"1.2\\\"\" is not a number; X stays 1.4\n",
          "line 4, field 1 (T): \"\xe2\x88\x92"
          "1\" is not a number; T stays 1\n"},
         {},
         "0.5,5,1.4,-0.25\n1,6,l.2,-0.25\n1,6,\"1.2\",-0.25\n\xe2\x88\x92"
         "1,6,1.4,-0.25\n"},
        // Blank fields are empty, not typos: nothing to tell.
        {"brevant_file_blank_fields",
         brevant,
         {"--file", "-"},
         std::string(exampleLine) + std::string(exampleLine),
         0,
         {},
         {},
         "0.5,5,1.4,-0.25\n \t,\t, ,\r\n"},
        {"brevant_file_warnings_beyond_a_hundred_are_counted",
         brevant,
         {"--file", "-"},
         repeated(recordLine, 150),
         0,
         {"line 100, field 1 (T): \"x\"", "50 more warnings not shown"},
         {},
         repeated("x\n", 150),
         StandardOutput::captured,
         {"line 101,"}},
        // Off the payment grid the principal is not repaid: told, with the
        // nearest maturity that is on it (16 / 52 and 182 / 365, which give
        // 16 and 182 back exactly).
        {"brevant_maturity_off_the_grid",
         brevant,
         {"--T", "0.3"},
         valuesAsValued,
         0,
         {"T = 0.3 is not on the payment grid", "N = 15.6 ",
          "nearest maturity on the grid is 0.3076923076923077\n"}},
        {"brevant_daily_payments_off_the_grid",
         brevant,
         {"--payments-per-year", "365", "--T", "0.5"},
         valuesAsValued,
         0,
         {"N = 182.5 ", "nearest maturity on the grid is 0.4986301369863014\n"}},
        {"brevant_file_maturity_off_the_grid_in_single_precision",
         brevant,
         {"--payments-per-year", "10", "--file", "-"},
         valuesAsValued,
         0,
         {"line 1: T = 0.1 (0.10000000149011612 in single precision) is not on the payment grid",
          "nearest maturity on the grid is 0.1, which a batch field cannot hold"},
         {},
         "0.1,5,1.4,-0.25\n"},
        // A failed write ends the run at once: the refusals of the lines
        // after the first are never reached.
        {"brevant_file_to_a_full_device",
         brevant,
         {"--payments-per-year", "1e9", "--file", "-"},
         "",
         1,
         {"line 1: ", "cannot write standard output: No space left on device"},
         {},
         "0.5\n0.5\n0.5\n",
         StandardOutput::full,
         {"line 2"}},
        {"brevant_values_to_a_full_device",
         brevant,
         {},
         "",
         1,
         {"cannot write standard output: No space left on device"},
         {},
         {},
         StandardOutput::full},
        {"brevant_help_to_a_full_device",
         brevant,
         {"--help"},
         "",
         1,
         {"cannot write standard output: No space left on device"},
         {},
         {},
         StandardOutput::full},
        {"brevant_version_to_a_closed_output",
         brevant,
         {"--version"},
         "",
         1,
         {"cannot write standard output: Bad file descriptor"},
         {},
         {},
         StandardOutput::closed},
        {"ondrelle_help_to_a_full_device",
         ondrelle,
         {"--help"},
         "",
         1,
         {"cannot write standard output"},
         {},
         {},
         StandardOutput::full},
        {"ondrelle_version_to_a_closed_output",
         ondrelle,
         {"--version"},
         "",
         1,
         {"cannot write standard output"},
         {},
         {},
         StandardOutput::closed},
        {"ondrelle_integral_to_a_full_device",
         ondrelle,
         {},
         "",
         1,
         {"cannot write standard output"},
         {},
         {},
         StandardOutput::full},
        {"ondrelle_report_to_a_full_device",
         ondrelle,
         {"--report", "-"},
         "",
         1,
         {"cannot write standard output"},
         {},
         {},
         StandardOutput::full},
        {"ondrelle_curve_to_a_full_device",
         ondrelle,
         {"--curve"},
         "",
         1,
         {"cannot write standard output: No space left on device"},
         {},
         {},
         StandardOutput::full},
        // Claims have no schedule: only the credit inputs are looked at.
        {"brevant_term_structure_outside_the_model",
         brevant,
         {"--term-structure", "0.5", "--X", "0.9", "--payments-per-year", "0"},
         valuesAsValued,
         0,
         {"X = 0.9 is outside the model's range X > 1"},
         {},
         {},
         StandardOutput::captured,
         {"paymentsPerYear"}},
        // Names are quoted, so an empty one or a trailing blank shows.
        {"brevant_file_named_empty",
         brevant,
         {"--file", ""},
         "",
         1,
         {"cannot read \"\": No such file or directory"}},
        {"brevant_file_with_a_trailing_blank",
         brevant,
         {"--file", "{dir}/data.txt "},
         "",
         1,
         {"/data.txt \": No such file or directory"},
         example},
    };
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Test names and failures show the case by its name.
void PrintTo(const CommandLineCase& value, std::ostream* out) {
    *out << value.name;
}

class ExtremeCommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(ExtremeCommandLine, PrintsAndExitsAsTheContractSays) {
    const CommandLineCase& run = GetParam();
    TestFolder folder{"hostile"};
    if (!run.input.empty()) {
        folder.write("data.txt", run.input);
    }
    const auto standardInput = folder.write("stdin.txt", run.standardInput);
    std::vector<std::string> arguments;
    for (const auto& argument : run.arguments) {
        arguments.push_back(replaced(argument, "{dir}", folder.path().string()));
    }
    ProgramStart start;
    start.standardInput = standardInput;
    start.output = run.output;
    const ProgramRun result = runProgram(run.program, arguments, start);

    EXPECT_EQ(result.exitStatus, run.expectedStatus) << result.err;
    if (run.expectedOut != valuesAsValued) {
        EXPECT_EQ(withUnsignedNan(result.out), run.expectedOut);
    }
    for (const auto& mention : run.errorMentions) {
        EXPECT_NE(result.err.find(mention), std::string::npos) << mention << " in\n" << result.err;
    }
    for (const auto& absence : run.errorAbsences) {
        EXPECT_EQ(result.err.find(absence), std::string::npos) << absence << " in\n" << result.err;
    }
    if (run.expectedStatus == 0 && run.errorMentions.empty()) {
        EXPECT_EQ(result.err, "");
    } else if (run.expectedStatus == 2) {
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ExtremeCommandLine, testing::ValuesIn(commandLineCases()),
                         [](const testing::TestParamInfo<CommandLineCase>& testInfo) {
                             return testInfo.param.name;
                         });

// The whole report of a beta = 0 run: 50,000 lines, every factor nan.
TEST(ExtremeCommandLineReport, OndrelleBetaZeroReportHasEveryLineNan) {
    const ProgramRun result = runProgram(ONDRELLE_CLI, {"--beta", "0", "--report", "-"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(withUnsignedNan(result.err),
              "ondrelle-cli: beta = 0 is outside the model's range beta > 0; the values are "
              "computed as they stand\nintegral\tnan\n");
    const std::string report = withUnsignedNan(result.out);
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 50000);
    EXPECT_EQ(std::count(report.begin(), report.end(), '\t'), 50000);
    EXPECT_TRUE(report.starts_with("0.010000\tnan\n0.020000\tnan\n")) << report.substr(0, 40);
    EXPECT_TRUE(report.ends_with("\n500.000000\tnan\n"));
    std::size_t nanLines = 0;
    for (auto at = report.find("\tnan\n"); at != std::string::npos;
         at = report.find("\tnan\n", at + 1)) {
        ++nanLines;
    }
    EXPECT_EQ(nanLines, 50000u);
}

}  // namespace
