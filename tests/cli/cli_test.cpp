/*
 * Runs the two command-line programs as child processes and checks the bytes they leave on
 * standard output and standard error and the status they exit with. The tests hold one convention
 * between them: 0 for a run that succeeds, with or without warnings, 1 for one that fails on its
 * data or a file, 2 for a command line that cannot be read. The child works in the test's own
 * folder, so a relative name such as report.txt means a file there. Numbers are checked either as
 * parsed values to a count of significant digits or as exact text, where the layout itself is
 * under test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/support/child_program.hpp"
#include "tests/support/comma_decimal_locale.hpp"
#include "tests/support/test_folder.hpp"
#include "version/program_version.hpp"

namespace {

namespace fs = std::filesystem;

using Arguments = std::vector<std::string>;

// Binary mode keeps the bytes as they are on disk, so sizes and tabs can be compared exactly. A
// file that cannot be opened gives an empty string, which shows up in the caller's size check.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Googletest builds a new fixture object for each test, so files written by one test are not seen
// through another's folder_.
class CommandLineTest : public ::testing::Test {
  protected:
    fs::path write(const std::string& name, const std::string& bytes) const {
        return folder_.write(name, bytes);
    }

    // Runs program in the test's folder under the locale given, standard
    // input from input.
    ProgramRun run(const std::string& program, const Arguments& arguments,
                   const std::string& input = "", const std::string& locale = "C") const {
        // The folder is the child's working directory: {"--file", "missing.txt"} is looked up
        // there, not where the test program was started.
        return runInFolder(program, arguments, folder_.path(), input, locale);
    }

    // Declared in the fixture so that it exists before the test body runs and outlives the child
    // programs the body starts.
    TestFolder folder_{"cli-test"};
};

// "name\tvalue\n" lines into numbers; the text must be exactly that shape.
std::map<std::string, double> resultLines(const std::string& text) {
    std::map<std::string, double> values;
    std::size_t at = 0;
    // Empty text skips the loop and gives an empty map.
    while (at < text.size()) {
        const auto tab = text.find('\t', at);
        const auto end = text.find('\n', at);
        EXPECT_NE(tab, std::string::npos);
        EXPECT_NE(end, std::string::npos);
        // Leaving the loop matters as well as failing: with no newline found, end + 1 wraps round
        // to 0 and the scan would start again for ever. A tab beyond the newline means this line
        // has none, and the callers then notice the missing name.
        if (tab == std::string::npos || end == std::string::npos || tab > end) {
            break;
        }
        const std::string value = text.substr(tab + 1, end - tab - 1);
        double number = 0.0;
        // from_chars reads a decimal point whatever the locale of the test program is. The end
        // pointer has to reach the end of the value, so a text like "1.5x" fails although a number
        // starts it.
        const auto parsed = std::from_chars(value.data(), value.data() + value.size(), number);
        EXPECT_EQ(parsed.ptr, value.data() + value.size()) << value;
        // A repeated name overwrites the earlier value, so a caller that checks the size of the
        // map also catches duplicates.
        values[text.substr(at, tab - at)] = number;
        at = end + 1;
    }
    return values;
}

// 11 significant digits of a value near 60, 1 and so on.
void expectDigits(double value, double expected, double significantDigits) {
    // The power of ten just above the expected value: for 64.008418563 the logarithm is about 1.8,
    // its floor 1, and the scale 100. With 11 digits the tolerance is then 0.5 * 100 * 1e-11 =
    // 5e-10, half a unit in the last digit written.
    const double scale = std::pow(10.0, std::floor(std::log10(std::fabs(expected))) + 1.0);
    EXPECT_NEAR(value, expected, 0.5 * scale * std::pow(10.0, -significantDigits));
}

// Batch input with T as the first field. The third line's 0.3 is off the payment grid on purpose,
// so a run over these lines also gives a warning.
const std::string exampleLines = "0.5,5,1.4,-0.25\n1,6,1.4,-0.25\n0.3,5,1.4,-0.25\n";
// The expected bytes for exampleLines: the fourth input field comes first, then the first and
// second, then the two results, with six decimals and tabs between. The third field, 1.4, is not
// echoed.
const std::string exampleReport =
    "-0.250000\t0.500000\t5.000000\t64.008417\t64.051323\n"
    "-0.250000\t1.000000\t6.000000\t69.349847\t69.524110\n"
    "-0.250000\t0.300000\t5.000000\t1.426015\t2.089389\n";

// One run without --file and what it must give. An empty warning is a claim too: standard error
// must then be empty.
struct SingleCase {
    Arguments arguments;
    double P;
    double m;                  // 0: not published
    std::string warning = {};  // a one-line warning on standard error that names this
};

TEST_F(CommandLineTest, BrevantRunSingle) {
    const std::vector<SingleCase> cases = {
        {{}, 64.008418563, 64.051324846},
        {{"--T", "1"}, 57.791541365, 57.936760584},
        // N = 15.6: the principal is not repaid; 16 dates end at 16/52.
        {{"--T=0.3"},
         1.4260150683,
         2.0893888277,
         "nearest maturity on the grid is 0.3076923076923077"},
        {{"--payments-per-year", "10", "--T", "0.1"}, 67.069507159, 0},
    };
    for (const auto& [arguments, P, m, warning] : cases) {
        // Puts the arguments into the message of a check that fails below, since the cases share
        // the same lines of code.
        SCOPED_TRACE(argumentLine(arguments));
        const auto result = run(BREVANT_CLI, arguments);
        EXPECT_EQ(result.exitStatus, 0);
        if (warning.empty()) {
            EXPECT_EQ(result.err, "");
        } else {
            // A part of the warning is enough here; the newline count after it makes sure that
            // nothing else was printed.
            EXPECT_NE(result.err.find(warning), std::string::npos) << result.err;
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        }
        const auto values = resultLines(result.out);
        // Stops before the at() calls below, which throw when a name is missing.
        ASSERT_EQ(values.size(), 3u);
        expectDigits(values.at("P"), P, 11);
        // The same expected number serves for the line d: in these cases it agrees with P to 11
        // digits.
        expectDigits(values.at("d"), P, 11);
        if (m != 0) {
            expectDigits(values.at("m"), m, 11);
        }
        // The map sorts its names and so loses the order of the lines; the raw text is needed to
        // see that P comes first.
        EXPECT_EQ(result.out.substr(0, 2), "P\t");
    }
}

// The values are printed as the valuation gives them, and the run fails: a
// nan is no par principal.
TEST_F(CommandLineTest, BrevantShortMaturityGivesNanAndFails) {
    const auto result = run(BREVANT_CLI, {"--T", "0.01"});
    EXPECT_EQ(result.exitStatus, 1);
    // The sign of a nan carries no meaning and may be printed either way, so both texts pass. The
    // other two lines are still written, as plain zeros.
    EXPECT_TRUE(result.out == "P\tnan\nd\t0\nm\t0\n" || result.out == "P\t-nan\nd\t0\nm\t0\n")
        << result.out;
    EXPECT_NE(result.err.find("T = 0.01 leaves no payment date"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("no par principal"), std::string::npos) << result.err;
}

// Takes the same lines through a file and through standard input, then the two edges of the
// format: an empty file and a last line without its newline.
TEST_F(CommandLineTest, BrevantBatchFile) {
    const auto file = write("data.txt", exampleLines);
    const auto fromFile = run(BREVANT_CLI, {"--file", file.string()});
    EXPECT_EQ(fromFile.exitStatus, 0);
    EXPECT_EQ(fromFile.out, exampleReport);
    // Line 3's maturity is off the payment grid: told, and the report stays.
    EXPECT_TRUE(fromFile.err.starts_with("brevant-cli: line 3: T = 0.3 ")) << fromFile.err;
    EXPECT_NE(fromFile.err.find("not on the payment grid"), std::string::npos);
    EXPECT_EQ(std::count(fromFile.err.begin(), fromFile.err.end(), '\n'), 1) << fromFile.err;

    // A lone "-" as the path stands for standard input, and the report must be the same bytes as
    // from the file.
    const auto fromInput = run(BREVANT_CLI, {"--file", "-"}, exampleLines);
    EXPECT_EQ(fromInput.exitStatus, 0);
    EXPECT_EQ(fromInput.out, exampleReport);

    // No lines is a valid batch: an empty report and success. This run also uses the form that
    // joins option and value with "=".
    const auto empty = run(BREVANT_CLI, {"--file=" + write("empty.txt", "").string()});
    EXPECT_EQ(empty.exitStatus, 0);
    EXPECT_EQ(empty.out, "");

    // The input ends without a newline, and its one line must still be valued.
    const auto tenAYear =
        run(BREVANT_CLI, {"--payments-per-year=10", "--file", "-"}, "0.1,5,1.4,-0.25");
    // Compares up to the first result and leaves out the second. The three tabs before it stand at
    // 9, 18 and 27 and the first result starts at 28, so the search from 30 finds the tab at 36
    // that ends it.
    EXPECT_EQ(tenAYear.out.substr(0, tenAYear.out.find('\t', 30)),
              "-0.250000\t0.100000\t5.000000\t0.496300");
}

TEST_F(CommandLineTest, BrevantUnreadableFileFails) {
    const auto missing = run(BREVANT_CLI, {"--file", "missing.txt"});
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_EQ(missing.out, "");
    // The message must give the full path, although the argument was a bare name: that tells the
    // user which folder was searched.
    EXPECT_NE(missing.err.find((folder_.path() / "missing.txt").string()), std::string::npos)
        << missing.err;
    EXPECT_NE(missing.err.find("No such file or directory"), std::string::npos);
    EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1);

    // On Linux a directory can be opened for reading and fails at the read, so this is a different
    // way to fail from the missing file.
    const auto directory = run(BREVANT_CLI, {"--file", "."});
    EXPECT_EQ(directory.exitStatus, 1);
    EXPECT_NE(directory.err.find("Is a directory"), std::string::npos);
}

TEST_F(CommandLineTest, BrevantRefusedLineStillWritesTheWholeReport) {
    // The second line gives T alone; its report line shows 5 and -0.25 for the fields left out.
    const auto result = run(BREVANT_CLI, {"--file", "-"}, "0.5,5,1.4,-0.25\n10000\n");
    EXPECT_EQ(result.exitStatus, 1);
    // A refused line keeps its place with nan for both results, so report lines still match input
    // lines by position. The failure shows in the status and in a message that names the line.
    EXPECT_EQ(result.out,
              "-0.250000\t0.500000\t5.000000\t64.008417\t64.051323\n"
              "-0.250000\t10000.000000\t5.000000\tnan\tnan\n");
    EXPECT_NE(result.err.find("line 2"), std::string::npos) << result.err;

    const auto single = run(BREVANT_CLI, {"--T", "10000"});
    EXPECT_EQ(single.exitStatus, 1);
    // Unlike the batch, a refused single run has no row to keep and prints nothing.
    EXPECT_EQ(single.out, "");
    // The message names the length of the schedule: 10000 years at 52 payments a year are 520000
    // dates.
    EXPECT_NE(single.err.find("520000"), std::string::npos) << single.err;
}

// A command line that must be refused, with the program it is given to, since the two programs
// accept different options.
struct UsageCase {
    std::string program;
    Arguments arguments;
    std::string named;  // what the message must name
};

TEST_F(CommandLineTest, UsageErrorsNameTheOption) {
    // The cases cover text that is not a number, an empty or missing value, an unknown option, a
    // stray argument, a value given to a flag, and the wrong letter case. "1,5" and "0x10" are
    // refused although some number readers take them, and --T is an error for the program that has
    // no such option.
    const std::vector<UsageCase> cases = {
        {BREVANT_CLI, {"--rho", "abc"}, "--rho"},
        {BREVANT_CLI, {"--sigma="}, "--sigma"},
        {BREVANT_CLI, {"--T", "1,5"}, "--T"},
        {BREVANT_CLI, {"--payments-per-year"}, "--payments-per-year"},
        {BREVANT_CLI, {"--file"}, "--file"},
        {BREVANT_CLI, {"--bogus", "1"}, "--bogus"},
        {BREVANT_CLI, {"data.txt"}, "data.txt"},
        {BREVANT_CLI, {"--t", "1"}, "--t"},
        {ONDRELLE_CLI, {"--beta", "0x10"}, "--beta"},
        {ONDRELLE_CLI, {"--zeros=1"}, "--zeros"},
        {ONDRELLE_CLI, {"--report"}, "--report"},
        {ONDRELLE_CLI, {"--T", "1"}, "--T"},
    };
    for (const auto& [program, arguments, named] : cases) {
        SCOPED_TRACE(argumentLine(arguments));
        const auto result = run(program, arguments);
        EXPECT_EQ(result.exitStatus, 2);
        // A usage error is found before anything is printed, so a script that collects the output
        // gets no partial result.
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(named), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

// Messages at the edges of the command line: one line each, its words.
TEST_F(CommandLineTest, EdgeMessagesAreOneLineInTheCommandLinesWords) {
    // Status 2 goes with text that cannot be read as a value, status 1 with a readable number
    // whose schedule is refused. The counts follow from T = 0.5: 2e15 payments a year make 1e15
    // dates, below 2^53 and so written in full, while 1e300 makes 5e+299.
    const struct {
        Arguments arguments;
        int status;
        std::string message;
    } cases[] = {
        // An option where a value belongs means the value was left out.
        {{"--term-structure", "--T", "1"}, 2, "brevant-cli: --term-structure needs a value LIST\n"},
        {{"--T", "--rho", "1"}, 2, "brevant-cli: --T needs a value V\n"},
        {{"--file", "--help"}, 2, "brevant-cli: --file needs a value PATH\n"},
        {{"--term-structure", "1e400"},
         2,
         "brevant-cli: --term-structure: \"1e400\" is out of range\n"},
        {{"--term-structure", "1,-1e400"},
         2,
         "brevant-cli: --term-structure: \"-1e400\" is out of range\n"},
        {{"--term-structure", "inf"},
         2,
         "brevant-cli: --term-structure: \"inf\" is not a positive maturity\n"},
        // Counts past 2^53 in the shortest form, the others in every digit.
        {{"--payments-per-year", "1e300"},
         1,
         "brevant-cli: A schedule of 5e+299 payment dates is longer than the limit of 100000 "
         "payment dates.\n"},
        {{"--payments-per-year", "2e15"},
         1,
         "brevant-cli: A schedule of 1000000000000000 payment dates is longer than the limit of "
         "100000 payment dates.\n"},
    };
    for (const auto& [arguments, status, message] : cases) {
        SCOPED_TRACE(argumentLine(arguments));
        const auto result = run(BREVANT_CLI, arguments);
        EXPECT_EQ(result.exitStatus, status);
        EXPECT_EQ(result.out, "");
        // The whole of standard error is compared, newline included, so a second line or a changed
        // word fails.
        EXPECT_EQ(result.err, message);
    }
}

// White space around an entry of --term-structure is allowed everywhere,
// as around every number on the command line.
TEST_F(CommandLineTest, TermStructureTakesSpaceAroundEveryEntry) {
    // "1:2:3" is the range form: three maturities from 1 to 2, that is 1, 1.5 and 2. Its output is
    // the yardstick for the other spellings.
    const std::string expected = run(BREVANT_CLI, {"--term-structure", "1:2:3"}).out;
    // Three maturities and one line more. Without this check two failing runs with empty output
    // would compare as equal.
    ASSERT_EQ(std::count(expected.begin(), expected.end(), '\n'), 4);
    for (const std::string list : {" 1 : 2 :3", "1:2: 3", "1 :2 : 3 "}) {
        SCOPED_TRACE(list);
        const auto result = run(BREVANT_CLI, {"--term-structure", list});
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.out, expected);
    }
    // The same maturities written out as a list, with space on both sides of a comma, must give
    // the same bytes as the range.
    EXPECT_EQ(run(BREVANT_CLI, {"--term-structure", "1, 1.5 ,2"}).out, expected);
}

TEST_F(CommandLineTest, HelpAndVersion) {
    for (const std::string program : {BREVANT_CLI, ONDRELLE_CLI}) {
        const auto help = run(program, {"--help"});
        EXPECT_EQ(help.exitStatus, 0);
        EXPECT_EQ(help.out.substr(0, 7), "Usage: ");
        const auto version = run(program, {"--version"});
        EXPECT_EQ(version.exitStatus, 0);
        // The name printed is the last part of the program's path, without its folder. The version
        // text is the constant this test is built with, so a new version needs no change here.
        EXPECT_EQ(version.out,
                  fs::path(program).filename().string() + " " + programVersionText + "\n");
    }
    EXPECT_NE(run(BREVANT_CLI, {"--help"}).out.find("--payments-per-year"), std::string::npos);
    EXPECT_NE(run(ONDRELLE_CLI, {"--help"}).out.find("--zeros"), std::string::npos);
}

TEST_F(CommandLineTest, OndrelleIntegral) {
    const auto initial = run(ONDRELLE_CLI, {});
    EXPECT_EQ(initial.exitStatus, 0);
    expectDigits(resultLines(initial.out).at("integral"), 16.553897, 8);

    // The preset gives a different integral from the initial values, so the comparisons of whole
    // outputs below can tell the two apart.
    const auto zeros = run(ONDRELLE_CLI, {"--zeros"});
    expectDigits(resultLines(zeros.out).at("integral"), 13.328336, 8);

    // The preset acts where it stands: later options override it, it
    // overrides earlier ones.
    EXPECT_EQ(run(ONDRELLE_CLI, {"--alpha", "0.5", "--beta", "2", "--zeros"}).out, zeros.out);
    // The three options after the preset bring back the initial output byte for byte. The last
    // value has 17 significant digits, enough to name one double exactly; a shorter one could
    // change the integral's last digits.
    EXPECT_EQ(run(ONDRELLE_CLI,
                  {"--zeros", "--alpha", "0.06", "--beta", "1", "--eta", "0.031622776601683794"})
                  .out,
              initial.out);
}

TEST_F(CommandLineTest, OndrelleReport) {
    // With a file for the report, standard output is left to the integral line.
    const auto toFile = run(ONDRELLE_CLI, {"--report", "report.txt"});
    EXPECT_EQ(toFile.exitStatus, 0);
    expectDigits(resultLines(toFile.out).at("integral"), 16.553897, 8);
    const std::string report = slurp(folder_.path() / "report.txt");
    // The size follows from the layout: T runs from 0.01 to 500 in steps of 0.01, 50000 lines.
    // Eight characters of value, a tab and a newline make 500000 bytes; T takes 8 characters on
    // 999 lines, 9 on 9000 and 10 on 40001, another 489002.
    EXPECT_EQ(report.size(), 989002u);
    EXPECT_EQ(report.substr(0, 54), "0.010000\t0.999251\n0.020000\t0.998504\n0.030000\t0.997759\n");
    for (const std::string line :
         {"\n1.000000\t0.932956\n", "\n10.000000\t0.542944\n", "\n100.000000\t0.002565\n"}) {
        // The newlines on both sides pin a whole line, so "1.000000" cannot match inside
        // "11.000000".
        EXPECT_NE(report.find(line), std::string::npos) << line;
    }
    EXPECT_TRUE(report.ends_with("\n500.000000\t0.000000\n"));

    const auto toOutput = run(ONDRELLE_CLI, {"--report", "-"});
    EXPECT_EQ(toOutput.exitStatus, 0);
    EXPECT_EQ(toOutput.out, report);
    // When the report takes standard output, the integral line moves to standard error with the
    // same text, and the report stays free of it.
    EXPECT_EQ(toOutput.err, toFile.out);

    const auto zeros = run(ONDRELLE_CLI, {"--zeros", "--report=-"});
    // Other parameters, same size: the grid of T is the same and the values keep one digit before
    // the point.
    EXPECT_EQ(zeros.out.size(), 989002u);
    EXPECT_EQ(zeros.out.substr(0, 18), "0.010000\t0.999250\n");
    EXPECT_NE(zeros.out.find("\n1.000000\t0.927743\n"), std::string::npos);
    EXPECT_NE(zeros.out.find("\n10.000000\t0.472367\n"), std::string::npos);

    // The folder does not exist and is not created for the user; the run fails and names the path
    // as it was given.
    const auto unwritable = run(ONDRELLE_CLI, {"--report", "no-such-folder/report.txt"});
    EXPECT_EQ(unwritable.exitStatus, 1);
    EXPECT_NE(unwritable.err.find("no-such-folder/report.txt"), std::string::npos);
}

// Qt sets the C library's locale from the environment; the programs' bytes
// must not follow it.
TEST_F(CommandLineTest, CommaDecimalLocaleGivesTheSameBytes) {
    const std::string german = CommaDecimalLocale::name;
    // A locale that is not installed cannot be set and leaves the C locale in force, and the
    // comparisons below would then pass without testing a comma.
    ASSERT_TRUE(CommaDecimalLocale::installed())
        << german << " is missing; scripts/install-deps.sh generates it";
    struct Run {
        std::string program;
        Arguments arguments;
        std::string input;
    };
    // One run for each way of writing numbers: single values, single values with options read from
    // text, a batch from standard input, and the long report.
    const std::vector<Run> runs = {
        {BREVANT_CLI, {}, ""},
        {BREVANT_CLI, {"--T", "1", "--X=1.5"}, ""},
        {BREVANT_CLI, {"--file", "-"}, exampleLines},
        {ONDRELLE_CLI, {"--report", "-"}, ""},
    };
    for (const auto& [program, arguments, input] : runs) {
        SCOPED_TRACE(argumentLine(arguments));
        const auto inC = run(program, arguments, input, "C");
        const auto inGerman = run(program, arguments, input, german);
        // Equal bytes alone would also be found if both runs failed in the same way.
        EXPECT_EQ(inGerman.exitStatus, 0);
        EXPECT_EQ(inGerman.out, inC.out);
        EXPECT_EQ(inGerman.err, inC.err);
    }
    // Checked against the fixed text as well, so a change that hits both locales alike does not
    // pass.
    EXPECT_EQ(run(BREVANT_CLI, {"--file", "-"}, exampleLines, german).out, exampleReport);
}

}  // namespace
