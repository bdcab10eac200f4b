// Batch files that other programs wrote: binary bytes, endless lines,
// numbers out of range, foreign line ends, things that are not files. "Run
// from File" never crashes or hangs and reports what the file format gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <oneapi/tbb/task_arena.h>

#include "files/file_byte_source.hpp"
#include "files/owned_file.hpp"
#include "hostile_files.hpp"
#include "pricer/batch/batch_file.hpp"
#include "pricer/commands/commands.hpp"
#include "tests/support/record_bits.hpp"
using namespace pricer_batch;

using namespace pricer_commands;

namespace {

using namespace std::string_literals;

constexpr std::size_t megabyte = std::size_t{1} << 20;

enum class Source { bytes, directory, unreadable };

struct HostileFile {
    std::string name;
    std::string bytes;
    std::string expectedReport;  // "nan" for a NaN of either sign
    std::vector<long long> refusedLines = {};
    std::optional<double> lastT = {};  // the record's T afterwards, to the bit
    Source source = Source::bytes;
    std::string expectedReason = {};  // why a file that is not one cannot be read
};

std::string repeated(std::string_view text, std::size_t count) {
    std::string result;
    result.reserve(text.size() * count);
    for (std::size_t i = 0; i < count; ++i) {
        result += text;
    }
    return result;
}

// A maturity that leaves no payment date (N < 1 or not a number): V = 0 in
// every pass, so P = 0/0, d = 0 and m = 0.
std::string noDateLine(std::string_view T) {
    return "-0.250000\t" + std::string(T) + "\t5.000000\tnan\t0.000000\n";
}

// A schedule too long to price: reported with P and m as nan.
std::string refusedLine(std::string_view T) {
    return "-0.250000\t" + std::string(T) + "\t5.000000\tnan\tnan\n";
}

const std::string example = "0.5,5,1.4,-0.25";

std::vector<HostileFile> hostileFiles() {
    const std::string E(exampleLine);
    const std::string Y(oneYearLine);
    const std::string R(recordLine);
    return {
        {.name = "clean_example_line", .bytes = example + "\n", .expectedReport = E},
        {.name = "empty_file", .bytes = "", .expectedReport = ""},
        // A NUL ends neither a line nor the file: bytes after a number are
        // ignored, and a line of NULs holds no number.
        {.name = "nul_bytes",
         .bytes = example + "\0\x01junk\n\0\0\0\n0.5\0,5,1.4,-0.25\n"s,
         .expectedReport = repeated(E, 3)},
        // Fields without a number keep the record's own, unnarrowed values;
        // bytes after a number are ignored.
        {.name = "binary_bytes",
         .bytes = "\xff\xfe\x80\x01,\x02\x7f,\xc3\xa9,\x1b[0m\n"
                  "0.5\xff,5\x80,1.4\xfe,-0.25\x01\n",
         .expectedReport = R + E},
        // A line is never split: were it cut after 79 characters, the 9s
        // would make a maturity of their own.
        {.name = "one_megabyte_line",
         .bytes = example + "," + repeated("9", megabyte) + "\n1,6,1.4,-0.25\n",
         .expectedReport = E + Y},
        {.name = "one_megabyte_of_blanks_before_a_number",
         .bytes = repeated(" ", megabyte) + example + "\n",
         .expectedReport = E},
        {.name = "one_megabyte_of_digits",
         .bytes = "0.5" + repeated("0", megabyte) + ",5,1.4,-0.25\n",
         .expectedReport = E},
        {.name = "a_million_commas",
         .bytes = example + repeated(",", 1'000'000) + "\n" + repeated(",", 1'000'000) + "\n",
         .expectedReport = E + E},
        {.name = "only_commas", .bytes = ",,,,,,\n,,,\n,", .expectedReport = repeated(R, 3)},
        // Beyond float's range: an infinity, as scanf gives it. T = inf makes
        // an endless schedule, refused; with C = inf both first residuals are
        // infinite and the secant divides by inf - inf.
        {.name = "numbers_above_float_range",
         .bytes = "1e999,5,1.4,-0.25\n" + ("1" + repeated("0", 400)) +
                  ",5,1.4,-0.25\n0.5,1e999,1.4,-0.25\n-1e999,5,1.4,-0.25\n",
         .expectedReport = refusedLine("inf") + refusedLine("inf") +
                           "-0.250000\t0.500000\tinf\tnan\tnan\n" + noDateLine("-inf"),
         .refusedLines = {1, 2}},
        // Below float's range: zero, or the nearest tiny value; either way no
        // payment date.
        {.name = "numbers_below_float_range",
         .bytes =
             "1e-999,5,1.4,-0.25\n0." + repeated("0", 400) + "1,5,1.4,-0.25\n1e-40,5,1.4,-0.25\n",
         .expectedReport = repeated(noDateLine("0.000000"), 3),
         // 1e-40 / 2^-149 = 71362.38...: the subnormal 71362 x 2^-149.
         .lastT = std::ldexp(71362.0, -149)},
        {.name = "negative_zero",
         .bytes = "-0,5,1.4,-0.25\n",
         .expectedReport = noDateLine("-0.000000"),
         .lastT = -0.0},
        // The words are no numbers: T keeps the record's 0.5.
        {.name = "nan_and_inf_words",
         .bytes = "nan,5,1.4,-0.25\nNaN,5,1.4,-0.25\ninf,5,1.4,-0.25\n-inf,5,1.4,-0.25\n"
                  "INFINITY,5,1.4,-0.25\n+nan(0x1),5,1.4,-0.25\n",
         .expectedReport = repeated(E, 6),
         .lastT = 0.5},
        // A hexadecimal form reads as its leading 0.
        {.name = "hex_floats",
         .bytes = "0x1p3,5,1.4,-0.25\n-0X1.8P1,5,1.4,-0.25\n",
         .expectedReport = noDateLine("0.000000") + noDateLine("-0.000000")},
        {.name = "lone_signs_and_points",
         .bytes = "-,5,1.4,-0.25\n+,5,1.4,-0.25\n.,5,1.4,-0.25\n-.,5,1.4,-0.25\n"
                  "+.e5,5,1.4,-0.25\ne5,5,1.4,-0.25\n0.5e,5,1.4,-0.25e+\n.5,5.,1.4,-.25\n",
         .expectedReport = repeated(E, 8),
         .lastT = 0.5},
        {.name = "blanks_before_fields", .bytes = " 0.5,\t5,\v1.4,\f-0.25\n", .expectedReport = E},
        // A carriage return alone ends no line: the whole file is one line,
        // and the fourth field's number stops in front of the return.
        {.name = "carriage_returns_alone",
         .bytes = example + "\r1,6,1.4,-0.25\r0.3,5,1.4,-0.25\r",
         .expectedReport = E},
        {.name = "carriage_return_line_feed",
         .bytes = example + "\r\n1,6,1.4,-0.25\r\n",
         .expectedReport = E + Y},
        // Skipped at the very start, so the first maturity counts; on the
        // second line the mark hides the maturity 0.5, and T stays 1.
        {.name = "utf8_byte_order_mark",
         .bytes = "\xEF\xBB\xBF"
                  "1,6,1.4,-0.25\n\xEF\xBB\xBF"
                  "0.5,6,1.4,-0.25\n"s,
         .expectedReport = Y + Y,
         .lastT = 1.0},
        {.name = "byte_order_mark_alone", .bytes = "\xEF\xBB\xBF", .expectedReport = ""},
        {.name = "byte_order_mark_then_empty_line", .bytes = "\xEF\xBB\xBF\n", .expectedReport = R},
        {.name = "a_directory",
         .bytes = "",
         .expectedReport = "",
         .source = Source::directory,
         .expectedReason = "Is a directory"},
        {.name = "without_read_permission",
         .bytes = example + "\n",
         .expectedReport = "",
         .source = Source::unreadable,
         .expectedReason = "Permission denied"},
    };
}

class CountingSink final : public analytics::ProgressSink {
  public:
    void setOuterPosition(int) override { ++calls; }
    void setInnerPosition(int) override { ++calls; }
    void showRecord() override {
        ++calls;
        ++shown;
    }
    long long calls = 0;
    long long shown = 0;
};

void expectSameRecord(const PricerRecord& actual, const PricerRecord& expected) {
    EXPECT_EQ(recordDifference(actual, expected), "");
}

long long lineCount(std::string_view text) {
    return std::ranges::count(text, '\n');
}

// Test names and failures show the case by its name.
void PrintTo(const HostileFile& value, std::ostream* out) {
    *out << value.name;
}

class HostileBatchFile : public testing::TestWithParam<HostileFile> {};

TEST_P(HostileBatchFile, ReportsWhatTheFileFormatGives) {
    const HostileFile& file = GetParam();
    TestFolder folder{"hostile"};
    std::filesystem::path path = folder.path() / "data.txt";
    switch (file.source) {
        case Source::bytes:
            folder.write("data.txt", file.bytes);
            break;
        case Source::directory:
            std::filesystem::create_directory(path);
            break;
        case Source::unreadable:
            folder.write("data.txt", file.bytes);
            std::filesystem::permissions(path, std::filesystem::perms::none);
            if (std::FILE* opened = std::fopen(path.c_str(), "r")) {
                std::fclose(opened);
                GTEST_SKIP() << "permission bits do not stop this user from reading (root, "
                                "as in CI): there is no unreadable file to try";
            }
            break;
    }

    PricerRecord record = initialPricerRecord();
    const PricerRecord before = record;
    std::string report = "left from the last command\n";
    CountingSink sink;
    const BatchOutcome outcome = runFromFile(record, report, sink, path);

    if (file.source != Source::bytes) {
        ASSERT_TRUE(outcome.fileError.has_value());
        EXPECT_EQ(outcome.fileError->reason, file.expectedReason);
        EXPECT_EQ(outcome.fileError->path, std::filesystem::absolute(path));
        EXPECT_EQ(report, "");
        EXPECT_EQ(sink.calls, 0);
        expectSameRecord(record, before);
        return;
    }
    ASSERT_FALSE(outcome.fileError.has_value()) << outcome.fileError->reason;
    EXPECT_EQ(withUnsignedNan(report), file.expectedReport);
    EXPECT_EQ(sink.shown, lineCount(file.expectedReport));
    std::vector<long long> refused;
    for (const auto& line : outcome.refusedLines) {
        refused.push_back(line.lineNumber);
    }
    EXPECT_EQ(refused, file.refusedLines);
    if (file.lastT) {
        EXPECT_TRUE(sameBits(record.T, *file.lastT)) << record.T << " != " << *file.lastT;
    }
    // Only T, C, X, rho, P and d belong to the batch.
    PricerRecord untouched = record;
    untouched.T = before.T;
    untouched.C = before.C;
    untouched.X = before.X;
    untouched.rho = before.rho;
    untouched.P = before.P;
    untouched.d = before.d;
    expectSameRecord(untouched, before);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileBatchFile, testing::ValuesIn(hostileFiles()),
                         [](const testing::TestParamInfo<HostileFile>& testInfo) {
                             return testInfo.param.name;
                         });

// A line is never held whole: of a megabyte-long field only its first bytes
// are kept, and the next line reads as it would alone.
TEST(HostileBatchFileMemory, LongLinesKeepOnlyTheFirstBytesOfTheirFields) {
    TestFolder folder{"hostile"};
    const std::string longLine = repeated("x", megabyte) + "," + repeated("7", megabyte) + "\n";
    const auto path = folder.write("long.txt", repeated(longLine, 16) + example + "\n");
    files::OpenedFile opened = files::openFile(path, "r");
    ASSERT_TRUE(opened.file);
    files::FileByteSource source(opened.file.get());
    BatchLineReader reader(source);
    BatchLineFields line;
    for (int i = 0; i < 16; ++i) {
        ASSERT_TRUE(reader.readLine(line));
        ASSERT_EQ(line.count, 2u);
        EXPECT_FALSE(line.fields[0].value().has_value());
        EXPECT_EQ(line.fields[0].excerpt(),
                  repeated("x", number_text::BatchFieldReader::excerptLength));
        EXPECT_TRUE(line.fields[0].cut());
        EXPECT_EQ(line.fields[1].value(),
                  std::optional<float>(std::numeric_limits<float>::infinity()));
        EXPECT_LE(line.fields[1].excerpt().size(), number_text::BatchFieldReader::excerptLength);
    }
    ASSERT_TRUE(reader.readLine(line));
    ASSERT_EQ(line.count, 4u);
    EXPECT_EQ(line.fields[0].value(), std::optional<float>(0.5f));
    EXPECT_EQ(line.fields[3].value(), std::optional<float>(-0.25f));
    EXPECT_FALSE(reader.readLine(line));
    EXPECT_EQ(reader.readError(), 0);
}

// Lines are read only a bounded way ahead of the one being shown, so a long
// file never sits in memory whole.
TEST(HostileBatchFileMemory, LinesReadAheadOfTheShownOneAreBounded) {
    TestFolder folder{"hostile"};
    constexpr long long lines = 20000;
    const auto path = folder.write("many.txt", repeated(example + "\n", lines));
    files::OpenedFile opened = files::openFile(path, "r");
    ASSERT_TRUE(opened.file);
    files::FileByteSource source(opened.file.get());
    BatchLineReader reader(source);
    std::atomic<long long> read{0};
    const BatchValuation counting{
        .refuse = [&](const BondInputs&) -> std::optional<ScheduleRefusal> {
            ++read;
            return std::nullopt;
        },
        .value = [](const BondInputs&, analytics::ProgressObserver*,
                    std::stop_token) { return CouponDebtValue{}; },
        .replayProgress = [](const BondInputs&, analytics::ProgressObserver&) {},
    };
    long long shown = 0;
    long long mostAhead = 0;
    runBatch(
        reader, initialPricerRecord(),
        [&](const BatchLineValue&) {
            ++shown;
            mostAhead = std::max(mostAhead, read.load() - shown);
        },
        counting);
    EXPECT_EQ(shown, lines);
    EXPECT_LE(mostAhead, 16 * static_cast<long long>(tbb::this_task_arena::max_concurrency()));
}

}  // namespace
