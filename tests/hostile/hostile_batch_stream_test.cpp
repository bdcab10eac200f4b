// Batch input that arrives slowly, stops half-way, is cut short by another
// program, or holds text where numbers belong; and a caller that stops the
// run. The reader never waits while it may not, and nothing is lost in
// silence.

#include <gtest/gtest.h>
#include <unistd.h>

#include <oneapi/tbb/global_control.h>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_byte_source.hpp"
#include "files/file_error.hpp"
#include "files/owned_file.hpp"
#include "pricer/batch/batch_file.hpp"
#include "tests/support/test_folder.hpp"

using namespace pricer_bond;
using namespace pricer_batch;

namespace {

// Costs nothing: P is T, so the report shows which line was valued.
BatchValuation stubValuation() {
    return BatchValuation{
        .refuse = [](const BondInputs&) -> std::optional<ScheduleRefusal> { return std::nullopt; },
        .value = [](const BondInputs& record, analytics::ProgressObserver*,
                    std::stop_token) { return CouponDebtValue{.P = record.T}; },
        .replayProgress = [](const BondInputs&, analytics::ProgressObserver&) {},
    };
}

std::string repeated(std::string_view text, std::size_t count) {
    std::string result;
    for (std::size_t i = 0; i < count; ++i) {
        result += text;
    }
    return result;
}

struct Pipe {
    Pipe() {
        int ends[2];
        EXPECT_EQ(pipe(ends), 0);
        read = fdopen(ends[0], "r");
        write = ends[1];
    }
    ~Pipe() {
        std::fclose(read);
        if (write >= 0) {
            close(write);
        }
    }
    void send(std::string_view bytes) const {
        ASSERT_EQ(::write(write, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void closeWrite() {
        close(write);
        write = -1;
    }
    std::FILE* read;
    int write;
};

using Status = BatchLineReader::Status;

// A line begun and not finished is kept while the reader may not wait, and
// handed over whole once its line feed has come.
TEST(HostileBatchStream, AReaderThatMayNotWaitKeepsAHalfLine) {
    Pipe input;
    files::FileByteSource source(input.read);
    BatchLineReader reader(source);
    BatchLineFields line;
    EXPECT_EQ(reader.readLine(line, false), Status::waiting);
    input.send("0.5,5,1.");
    EXPECT_EQ(reader.readLine(line, false), Status::waiting);
    input.send("4,-0.25\n1,");
    ASSERT_EQ(reader.readLine(line, false), Status::line);
    EXPECT_EQ(line.count, 4u);
    EXPECT_EQ(line.fields[0].value(), std::optional<float>(0.5f));
    EXPECT_EQ(line.fields[2].value(), std::optional<float>(1.4f));
    EXPECT_EQ(line.fields[3].value(), std::optional<float>(-0.25f));
    EXPECT_EQ(reader.readLine(line, false), Status::waiting);
    input.send("6");
    input.closeWrite();
    ASSERT_EQ(reader.readLine(line, false), Status::line);
    EXPECT_EQ(line.count, 2u);
    EXPECT_EQ(line.fields[1].value(), std::optional<float>(6.0f));
    EXPECT_EQ(reader.readLine(line, false), Status::end);
    EXPECT_EQ(reader.readError(), 0);
}

// Another program empties the file after the first line: the run ends with
// that said, not as a complete run of a short file.
TEST(HostileBatchStream, AFileCutShortWhileReadIsReported) {
    TestFolder folder{"hostile"};
    // Far more than one read takes in, so the cut is met by a later read.
    const auto path = folder.write("data.txt", repeated("0.5,5,1.4,-0.25\n", 100'000));
    for (const std::size_t threads : {std::size_t{1}, std::size_t{4}}) {
        SCOPED_TRACE(threads);
        folder.write("data.txt", repeated("0.5,5,1.4,-0.25\n", 100'000));
        const tbb::global_control parallelism(tbb::global_control::max_allowed_parallelism,
                                              threads);
        long long lines = 0;
        const auto error = valueBatchFile(
            path, initialBondInputs(),
            [&](const BatchLineValue&) {
                if (++lines == 1) {
                    std::filesystem::resize_file(path, 0);
                }
            },
            stubValuation());
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->reason, files::shrankReason);
        EXPECT_EQ(error->path, std::filesystem::absolute(path));
        EXPECT_LT(lines, 100'000);
    }
}

// A file that grows while it is read is no fault.
TEST(HostileBatchStream, AFileThatGrowsIsReadToItsEnd) {
    TestFolder folder{"hostile"};
    const auto path = folder.write("data.txt", repeated("0.5\n", 10));
    long long lines = 0;
    const auto error = valueBatchFile(
        path, initialBondInputs(),
        [&](const BatchLineValue&) {
            if (++lines == 1) {
                std::FILE* more = std::fopen(path.c_str(), "a");
                std::fputs("0.5\n", more);
                std::fclose(more);
            }
        },
        stubValuation());
    EXPECT_FALSE(error.has_value());
    EXPECT_GE(lines, 10);
}

// A consumer that stops the run (its output failed) gets its exception back
// at once, the lines valued ahead are dropped, and no valuation outlives the
// call.
TEST(HostileBatchStream, AConsumerThatThrowsStopsTheRun) {
    TestFolder folder{"hostile"};
    const auto path = folder.write("data.txt", repeated("0.5\n", 10'000));
    for (const std::size_t threads : {std::size_t{1}, std::size_t{4}}) {
        SCOPED_TRACE(threads);
        const tbb::global_control parallelism(tbb::global_control::max_allowed_parallelism,
                                              threads);
        long long lines = 0;
        EXPECT_THROW(
            {
                const auto error = valueBatchFile(
                    path, initialBondInputs(),
                    [&](const BatchLineValue&) {
                        if (++lines == 3) {
                            throw std::runtime_error("output failed");
                        }
                    },
                    stubValuation());
                (void)error;
            },
            std::runtime_error);
        EXPECT_EQ(lines, 3);
    }
}

struct UnreadCase {
    std::string line;
    std::vector<UnreadBatchField> expected;
};

// A field that is neither empty (white space alone counts as empty) nor a
// number keeps the value before, and the resolved line says which, with its
// first bytes.
TEST(HostileBatchStream, FieldsThatAreNoNumbersAreListedWithTheValueKept) {
    const std::string megabyte(1 << 20, 'x');
    const std::vector<UnreadCase> cases = {
        {"0.5,5,1.4,-0.25", {}},
        {"1,6,l.2,-0.25", {{3, "l.2", false, 1.4}}},
        {"1,6,\"1.2\",-0.25", {{3, "\"1.2\"", false, 1.4}}},
        {"\xe2\x88\x92"
         "1,6,1.4,-0.25",
         {{1,
           "\xe2\x88\x92"
           "1",
           false, 0.5}}},
        {" ,\t,\r, ", {}},
        {"nan,inf,x,y,z",
         {{1, "nan", false, 0.5},
          {2, "inf", false, 5.0},
          {3, "x", false, 1.4},
          {4, "y", false, -0.25}}},
        {megabyte,
         {{1, megabyte.substr(0, number_text::BatchFieldReader::excerptLength), true, 0.5}}},
    };
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(line.substr(0, 40));
        // Each line against the record alone: its values are the record's.
        BatchLineResolver resolver(initialBondInputs());
        const ResolvedBatchLine resolved = resolver.resolve(line);
        ASSERT_EQ(resolved.unreadFields.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(resolved.unreadFields[i].position, expected[i].position);
            EXPECT_EQ(resolved.unreadFields[i].excerpt, expected[i].excerpt);
            EXPECT_EQ(resolved.unreadFields[i].cut, expected[i].cut);
            EXPECT_EQ(resolved.unreadFields[i].keptValue, expected[i].keptValue);
        }
        EXPECT_EQ(valueBatchLine(resolved, stubValuation()).unreadFields.size(), expected.size());
    }
}

}  // namespace
