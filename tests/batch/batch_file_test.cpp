/*
 * Writes small batch files, runs them through runFromFile and checks the report text, the record
 * left behind, and the outcome's file error and refused lines. A file line gives T, C, X and rho
 * in that order, while a report line gives rho, T, C, P and m. One record is carried from line to
 * line, so a field that is absent or holds no number keeps the value it had before. Tests of
 * parsing and failures value with the showingX stub; tests that expect real prices use the engine.
 */
#include "pricer/batch/batch_file.hpp"
#include "pricer/commands/commands.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/comma_decimal_locale.hpp"
#include "tests/support/test_folder.hpp"

using namespace analytics;
using namespace pricer_bond;
using namespace pricer_batch;
using namespace analytics;
using namespace pricer_commands;

namespace {

// Valuing with the real engine takes a few milliseconds a line; the tables of
// line kinds use this stub instead, which shows the line's X as P and as m,
// so every field of a line reaches the report.
BatchValuation showingX() {
    // The schedule check is the real one even though the valuation is a stub, so the rows and
    // tests that expect nan for P and m depend on checkSchedule refusing them.
    return BatchValuation{
        .refuse = checkSchedule,
        .value =
            [](const BondInputs& record, analytics::ProgressObserver*, std::stop_token) {
                // The sign of d differs from that of P and m, so a test that reads the record can
                // tell if the results were mixed up.
                return CouponDebtValue{.P = record.X, .d = -record.X, .m = record.X};
            },
        .replayProgress = [](const BondInputs&, analytics::ProgressObserver&) {}};
}

// The record is taken by value, so a run never changes the caller's copy; tests that look at the
// record afterwards call runFromFile themselves.
std::string reportOf(const std::string& bytes, const BatchValuation& valuation = showingX(),
                     PricerRecord record = initialPricerRecord()) {
    TestFolder folder{"batch"};
    // Old text is put in first so that a run that appended to the report instead of replacing it
    // would fail the comparison, even for an empty file.
    std::string report = "left from before\n";
    SilentProgressSink sink;
    const auto outcome =
        runFromFile(record, report, sink, folder.write("data.txt", bytes), valuation);
    // An EXPECT rather than an ASSERT, because gtest's fatal assertions can only be used in
    // functions returning void.
    EXPECT_FALSE(outcome.fileError.has_value());
    return report;
}

// Report lines of the stub from the initial record (rho -0.25, T 0.5, C 5,
// X 1.4) and the lines below.
const std::string initialLine = "-0.250000\t0.500000\t5.000000\t1.400000\t1.400000\n";
// The report of file line "1,6,2,-0.3": rho comes first, then T and C, and the stub turns X = 2
// into both P and m.
const std::string lineA = "-0.300000\t1.000000\t6.000000\t2.000000\t2.000000\n";
const std::string lineB = "-0.400000\t2.000000\t7.000000\t3.000000\t3.000000\n";

// The strings are std::string so that a file can contain NUL bytes; both file and report are
// compared or written in full, line ends included.
struct LineCase {
    std::string name;
    std::string file;
    std::string report;
};

// Built from initialLine and lineA above, so it must stay below them: globals of one source file
// are initialised from top to bottom. The literals with a byte-order mark or a leading NUL are
// split because an escape would otherwise swallow the digit after it, and those with a NUL pass
// their length, 12, since the constructor would stop at the NUL. A field is read up to its first
// unusable character: "0x1p3" gives C = 0, while "inf" and "nan" leave T and X at 0.5 and 1.4.
const std::vector<LineCase> lineCases = {
    {"one line", "1,6,2,-0.3\n", lineA},
    {"two lines", "1,6,2,-0.3\n2,7,3,-0.4\n", lineA + lineB},
    {"last line without line feed", "1,6,2,-0.3\n2,7,3,-0.4", lineA + lineB},
    {"empty file", "", ""},
    {"only a line feed", "\n", initialLine},
    {"empty line repeats the one before", "1,6,2,-0.3\n\n", lineA + lineA},
    {"missing fields keep their values", "1,6,2,-0.3\n0.5,5\n",
     lineA + "-0.300000\t0.500000\t5.000000\t2.000000\t2.000000\n"},
    {"fields after the fourth are ignored", "1,6,2,-0.3,9,x\n", lineA},
    {"blanks before fields", " 1,\t6,  2, -0.3\n", lineA},
    {"no number keeps the value", "x,6,2,-0.3\n",
     "-0.300000\t0.500000\t6.000000\t2.000000\t2.000000\n"},
    {"carriage return before line feed", "1,6,2,-0.3\r\n2,7,3,-0.4\r\n", lineA + lineB},
    {"carriage returns alone end no line", "1,6,2,-0.3\r2,7,3,-0.4\r", lineA},
    {"byte-order mark at the start",
     "\xEF\xBB\xBF"
     "1,6,2,-0.3\n",
     lineA},
    {"byte-order mark on a later line",
     "1,6,2,-0.3\n\xEF\xBB\xBF"
     "2,7,3,-0.4\n",
     lineA + "-0.400000\t1.000000\t7.000000\t3.000000\t3.000000\n"},
    {"line longer than 79 characters", std::string(100, ' ') + "1,6,2,-0.3\n", lineA},
    {"long last field", "1,6,2,-0.3," + std::string(200, 'x') + "\n2,7,3,-0.4\n", lineA + lineB},
    {"megabyte line", "1,6,2,-0.3," + std::string(1 << 20, '7') + "\n", lineA},
    {"million digits", "1," + std::string(1'000'000, '7') + ",2,-0.3\n",
     "-0.300000\t1.000000\tinf\t2.000000\t2.000000\n"},
    {"million commas", std::string(1'000'000, ',') + "\n", initialLine},
    {"only commas", ",,,,\n,,\n", initialLine + initialLine},
    {"NUL after a number", std::string("1,6\0,2,-0.3\n", 12), lineA},
    {"NUL before a number",
     std::string("\0"
                 "1,6,2,-0.3\n",
                 12),
     "-0.300000\t0.500000\t6.000000\t2.000000\t2.000000\n"},
    {"binary bytes", "\x01\xff\x7f,\x80,\xfe\n", initialLine},
    {"beyond float range", "1e-999,1e999,-0,5\n",
     "5.000000\t0.000000\tinf\t-0.000000\t-0.000000\n"},
    // An infinite maturity is an endless schedule: refused, P and m nan.
    {"infinite maturity", "1e999\n", "-0.250000\tinf\t5.000000\tnan\tnan\n"},
    {"words and hexadecimal", "inf,0x1p3,nan,-INF\n",
     "-0.250000\t0.500000\t0.000000\t1.400000\t1.400000\n"},
    {"lone signs and points", "-,+,.,-.\n", initialLine},
    {"trailing characters after numbers", "1abc,6e,2.0.0,-0.3\r\n", lineA},
};

TEST(BatchFile, LineKindsGiveTheirReportLines) {
    for (const auto& [name, file, report] : lineCases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(reportOf(file), report);
    }
}

TEST(BatchFile, RecordKeepsTheLastLine) {
    TestFolder folder{"batch"};
    PricerRecord record = initialPricerRecord();
    std::string report;
    SilentProgressSink sink;
    EXPECT_FALSE(runFromFile(record, report, sink, folder.write("data.txt", "1,6,2,-0.3\n2,7,3\n"),
                             showingX())
                     .fileError.has_value());
    EXPECT_EQ(record.T, 2.0);
    EXPECT_EQ(record.C, 7.0);
    EXPECT_EQ(record.X, 3.0);
    // The second line has no fourth field, so rho is still the first line's. Values read from a
    // file pass through single precision, and -0.3f widened to double is not equal to -0.3.
    EXPECT_EQ(record.rho, static_cast<double>(-0.3f));
    EXPECT_EQ(record.P, 3.0);
    EXPECT_EQ(record.d, -3.0);
    EXPECT_EQ(record.sigma, 0.2);
}

// Before a line sets a value, the record's own double stands, not narrowed.
TEST(BatchFile, UnsetHoldingValuesAreTheRecordsOwn) {
    TestFolder folder{"batch"};
    PricerRecord record = initialPricerRecord();
    std::string report;
    SilentProgressSink sink;
    EXPECT_FALSE(runFromFile(record, report, sink, folder.write("data.txt", "\n"), showingX())
                     .fileError.has_value());
    EXPECT_EQ(record.T, 0.5);
    EXPECT_EQ(record.C, 5.0);
    // The telling check of the four: 1.4 has no exact float, so narrowing would change it, whereas
    // 0.5, 5 and -0.25 survive narrowing unchanged.
    EXPECT_EQ(record.X, 1.4);
    EXPECT_EQ(record.rho, -0.25);
}

struct UnreadableCase {
    std::string name;
    std::filesystem::path path;
    // The system's own error text in glibc's English wording, compared exactly.
    std::string reason;
};

TEST(BatchFile, UnreadableFileValuesNothing) {
    TestFolder folder{"batch"};
    const auto locked = folder.write("locked.txt", "1,6,2,-0.3\n");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    std::vector<UnreadableCase> cases = {
        {"missing", folder.path() / "missing.txt", "No such file or directory"},
        {"directory", folder.path(), "Is a directory"},
        // Opens, but its first read fails, whoever reads it.
        {"read fails", "/proc/self/mem", "Input/output error"},
    };
    // The superuser reads any file.
    if (geteuid() != 0) {
        cases.push_back({"no permission", locked, "Permission denied"});
    }
    for (const auto& [name, path, reason] : cases) {
        SCOPED_TRACE(name);
        const PricerRecord before = initialPricerRecord();
        PricerRecord record = before;
        std::string report = "left from before\n";
        SilentProgressSink sink;
        const auto outcome = runFromFile(record, report, sink, path, showingX());
        // Fatal, because the next lines dereference the optional; a failure here also skips the
        // remaining cases.
        ASSERT_TRUE(outcome.fileError.has_value());
        EXPECT_EQ(outcome.fileError->path, std::filesystem::absolute(path));
        EXPECT_EQ(outcome.fileError->reason, reason);
        // The old report is cleared even when no line could be read, so a caller can't take it for
        // the result of this run.
        EXPECT_EQ(report, "");
        EXPECT_EQ(record.T, before.T);
        EXPECT_EQ(record.P, before.P);
    }
}

TEST(BatchFile, RelativePathIsMadeAbsolute) {
    PricerRecord record = initialPricerRecord();
    std::string report;
    SilentProgressSink sink;
    const auto outcome = runFromFile(record, report, sink, "no-such-batch-file.txt", showingX());
    ASSERT_TRUE(outcome.fileError.has_value());
    // The file must not exist in the working directory, or there would be no error to carry the
    // path.
    EXPECT_EQ(outcome.fileError->path, std::filesystem::current_path() / "no-such-batch-file.txt");
}

TEST(BatchFile, RefusedScheduleIsReportedAsNanAndTheBatchGoesOn) {
    TestFolder folder{"batch"};
    PricerRecord record = initialPricerRecord();
    std::string report;
    SilentProgressSink sink;
    // 52 payments a year for 10,000 years: 520,000 dates.
    const auto outcome =
        runFromFile(record, report, sink,
                    folder.write("data.txt", "1,6,2,-0.3\n10000\n2,7,3,-0.4\n"), showingX());
    // The refused line sets only T and inherits C = 6 and rho = -0.3 from the line before. The
    // third line gives all four fields, so its report owes nothing to the refused one.
    EXPECT_EQ(report, lineA + "-0.300000\t10000.000000\t6.000000\tnan\tnan\n" + lineB);
    ASSERT_EQ(outcome.refusedLines.size(), 1u);
    // Line numbers count from 1. A refusal is recorded here and not as a file error.
    EXPECT_EQ(outcome.refusedLines[0].lineNumber, 2);
    EXPECT_EQ(outcome.refusedLines[0].refusal.paymentDates, 520000.0);
    EXPECT_FALSE(outcome.fileError.has_value());
}

TEST(BatchFile, RefusedLastLineLeavesNanInTheRecord) {
    TestFolder folder{"batch"};
    PricerRecord record = initialPricerRecord();
    std::string report;
    SilentProgressSink sink;
    EXPECT_FALSE(runFromFile(record, report, sink, folder.write("data.txt", "10000\n"), showingX())
                     .fileError.has_value());
    // Tested with isnan because a NaN compares unequal to everything, itself included.
    EXPECT_TRUE(std::isnan(record.P));
    EXPECT_TRUE(std::isnan(record.d));
    EXPECT_EQ(record.T, 10000.0);
}

// The engine itself on the example lines, with the default record.
struct EngineCase {
    std::string line;
    // Set on the record before the run, since a file line has no field for it.
    double paymentsPerYear;
    std::string report;
};

TEST(BatchFile, ExampleLinesWithTheEngine) {
    const std::vector<EngineCase> cases = {
        {"0.5,5,1.4,-0.25\n", 52, "-0.250000\t0.500000\t5.000000\t64.008417\t64.051323\n"},
        {"1,6,1.4,-0.25\n", 52, "-0.250000\t1.000000\t6.000000\t69.349847\t69.524110\n"},
        {"0.3,5,1.4,-0.25\n", 52, "-0.250000\t0.300000\t5.000000\t1.426015\t2.089389\n"},
        // X and rho not given: the record's own doubles, as "Run Single" has them.
        {"0.5,5\n", 52, "-0.250000\t0.500000\t5.000000\t64.008419\t64.051325\n"},
    };
    for (const auto& [line, paymentsPerYear, expected] : cases) {
        SCOPED_TRACE(line);
        PricerRecord record = initialPricerRecord();
        record.paymentsPerYear = paymentsPerYear;
        // The first and last cases differ only in where X and rho come from. Since -0.25 is exact
        // in float, the gap between 64.008417 and 64.008419 is due to X alone: 1.4 narrowed to
        // float against the record's double.
        EXPECT_EQ(reportOf(line, engineBatchValuation(), record), expected);
    }
}

// In single precision 0.1 becomes slightly more than 0.1, so T times 10 payments a year is about
// 1.000000015 instead of 1. The expected P of 0.4963 is just under one coupon, 5 / 10 = 0.5, with
// no principal in it.
TEST(BatchFile, SinglePrecisionMaturityDropsThePrincipal) {
    TestFolder folder{"batch"};
    PricerRecord record = initialPricerRecord();
    record.paymentsPerYear = 10;
    std::string report;
    SilentProgressSink sink;
    EXPECT_FALSE(runFromFile(record, report, sink, folder.write("data.txt", "0.1,5,1.4,-0.25\n"))
                     .fileError.has_value());
    // The tolerance is far below the gap of about 1.5e-9 between 0.1f and 0.1, so a maturity kept
    // in double precision would fail.
    EXPECT_NEAR(record.T, 0.100000001490116, 1e-15);
    // Compares the first four fields and leaves out m. The first three tabs are at positions 9, 18
    // and 27, so a search from 30 finds the one that ends P.
    EXPECT_EQ(report.substr(0, report.find('\t', 30)), "-0.250000\t0.100000\t5.000000\t0.496300");
}

TEST(BatchFile, CommaDecimalLocaleGivesTheSameReport) {
    const CommaDecimalLocale german;
    // Without the locale the test would run with decimal points and pass without checking
    // anything, so it stops here instead.
    ASSERT_TRUE(german.active()) << CommaDecimalLocale::name
                                 << " is missing; scripts/install-deps.sh generates it";
    EXPECT_EQ(reportOf("0.5,5,1.4,-0.25\n", engineBatchValuation()),
              "-0.250000\t0.500000\t5.000000\t64.008417\t64.051323\n");
    // Covers parsing and formatting together: under a comma locale, C's number functions would
    // stop reading "-0.3" at the point and would print commas.
    EXPECT_EQ(reportOf("1,6,2,-0.3\n"), lineA);
}

}  // namespace
