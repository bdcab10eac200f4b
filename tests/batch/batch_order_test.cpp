/*
 * Runs small data files through runFromFile and checks what a ProgressSink is told: the calls,
 * their order, their thread, and the state of record and report at each. One test uses the engine;
 * the others pass a BatchValuation stub with known prices and positions. The sink is bound to the
 * same record and report the run changes, so its notes can be compared with a list built line by
 * line. Repeating runs under a tbb thread cap demands the same list with or without workers. The
 * last tests make a valuation throw and count the report lines left behind.
 */
#include <gtest/gtest.h>

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/info.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "pricer/batch/batch_file.hpp"
#include "pricer/commands/commands.hpp"
#include "tests/support/test_folder.hpp"

using namespace analytics;
using namespace pricer_bond;
using namespace pricer_batch;
using namespace analytics;
using namespace pricer_commands;

namespace {

// Writes down every sink call with what the record and the report hold at
// that moment, and whether it came on the thread that started the run.
class RecordingSink final : public ProgressSink {
  public:
    // Both arguments are kept by reference, so they must outlive the sink and be the objects given
    // to runFromFile. The thread id is taken here, so build the sink on the thread that starts the
    // run.
    RecordingSink(const PricerRecord& record, const std::string& report)
        : record_(record), report_(report), caller_(std::this_thread::get_id()) {}

    void setOuterPosition(int position) override { note("outer " + std::to_string(position)); }
    void setInnerPosition(int position) override { note("inner " + std::to_string(position)); }
    void showRecord() override {
        // The casts cut towards zero, so T 0.5 is noted as 0. Counting newlines tells how many
        // lines the report holds at this moment; a report filled ahead of the screen would show
        // too high a count.
        note("show T " + std::to_string(static_cast<int>(record_.T)) + " P " +
             std::to_string(static_cast<int>(record_.P)) + " lines " +
             std::to_string(std::count(report_.begin(), report_.end(), '\n')));
    }

    std::vector<std::string> calls;
    bool allOnCaller = true;

  private:
    // No lock is held, so calls must come one at a time. A single call from another thread leaves
    // allOnCaller false for the rest of the run.
    void note(std::string call) {
        allOnCaller = allOnCaller && std::this_thread::get_id() == caller_;
        calls.push_back(std::move(call));
    }

    const PricerRecord& record_;
    const std::string& report_;
    std::thread::id caller_;
};

// A stub whose cost grows with the line's T and falls with it in turn, so
// lines valued ahead finish out of order; P is 10 T, and the replayed
// indicator shows T.
BatchValuation unevenStub() {
    return BatchValuation{
        .refuse = checkSchedule,
        .value =
            [](const BondInputs& record, analytics::ProgressObserver*, std::stop_token) {
                const int work = (static_cast<int>(record.T) % 7) * 20000;
                // The sum goes through an atomic and is returned as m, so the loop has a result
                // that is used.
                std::atomic<double> sink = 0.0;
                for (int i = 0; i < work; ++i) {
                    sink.store(sink.load(std::memory_order_relaxed) + 1.0,
                               std::memory_order_relaxed);
                }
                return CouponDebtValue{.P = 10 * record.T, .d = 0.0, .m = sink.load()};
            },
        .replayProgress =
            [](const BondInputs& record, analytics::ProgressObserver& sink) {
                sink.setOuterPosition(static_cast<int>(record.T) % 100);
                sink.setInnerPosition(50);
            }};
}

constexpr int lineCount = 300;

std::string fileOfLines() {
    std::string file;
    for (int line = 1; line <= lineCount; ++line) {
        file += std::to_string(line) + ",5\n";
    }
    return file;
}

std::vector<std::string> expectedCalls() {
    std::vector<std::string> calls;
    // Five entries a line, 1500 in all. The last number of the show entry is the line's own, since
    // the report must hold that line and none after it when the record is shown.
    for (int line = 1; line <= lineCount; ++line) {
        calls.push_back("outer " + std::to_string(line % 100));
        calls.push_back("inner 50");
        calls.push_back("show T " + std::to_string(line) + " P " + std::to_string(10 * line) +
                        " lines " + std::to_string(line));
        calls.push_back("inner 0");
        calls.push_back("outer 0");
    }
    return calls;
}

void expectInFileOrderOnTheCaller() {
    TestFolder folder{"batch"};
    const auto path = folder.write("data.txt", fileOfLines());
    PricerRecord record = initialPricerRecord();
    std::string report;
    RecordingSink sink(record, report);
    EXPECT_FALSE(runFromFile(record, report, sink, path, unevenStub()).fileError.has_value());
    EXPECT_EQ(sink.calls, expectedCalls());
    EXPECT_TRUE(sink.allOnCaller);
}

TEST(BatchOrder, LinesAreShownInFileOrderWithAllThreads) {
    expectInFileOrderOnTheCaller();
}

TEST(BatchOrder, OneThreadDoesNotWaitForWorkers) {
    // The cap counts the calling thread too, so 1 leaves no tbb worker. It holds until this object
    // is destroyed, so it has to stand before the run.
    tbb::global_control oneThread(tbb::global_control::max_allowed_parallelism, 1);
    expectInFileOrderOnTheCaller();
}

TEST(BatchOrder, TwoThreads) {
    tbb::global_control twoThreads(tbb::global_control::max_allowed_parallelism, 2);
    expectInFileOrderOnTheCaller();
}

// The window's sequence for one line with the engine: the valuation's own
// indicator positions, then the record, then inner 0 and outer 0.
TEST(BatchOrder, EngineLineReplaysTheValuationsPositions) {
    TestFolder folder{"batch"};
    PricerRecord record = initialPricerRecord();
    std::string report;
    RecordingSink sink(record, report);
    EXPECT_FALSE(runFromFile(record, report, sink, folder.write("data.txt", "0.5,5,1.4,-0.25\n"))
                     .fileError.has_value());

    std::vector<std::string> expected;
    // 26 dates: positions floor((1/52)/0.5 x j x 100), as the valuation sets them.
    const std::vector<int> inner = {3,  7,  11, 15, 19, 23, 26, 30, 34, 38, 42, 46, 50,
                                    53, 57, 61, 65, 69, 73, 76, 80, 84, 88, 92, 96, 100};
    // Each pass notes one outer and 26 inner positions, so the run makes 4 x 27 + 3 = 111 calls.
    // For j = 7 the position is floor(700 / 26) = 26, and for j = 26 it is 100.
    for (int pass = 1; pass <= 4; ++pass) {
        expected.push_back("outer " + std::to_string(25 * pass));
        for (const int position : inner) {
            expected.push_back("inner " + std::to_string(position));
        }
    }
    // T 0.5 is cut to 0, and P 64 stands for a price from 64 up to but not including 65.
    expected.push_back("show T 0 P 64 lines 1");
    expected.push_back("inner 0");
    expected.push_back("outer 0");
    EXPECT_EQ(sink.calls, expected);
    EXPECT_TRUE(sink.allOnCaller);
}

// The line shown next moves the bars while it is still being valued, as a
// single record's run does: the first line is slow, and the second waits,
// wherever it is valued, until the screen has its first positions.
class WatchingSink final : public ProgressSink {
  public:
    WatchingSink(const PricerRecord& record, const std::string& report) : calls(record, report) {}

    void setOuterPosition(int position) override { calls.setOuterPosition(position); }
    void setInnerPosition(int position) override {
        calls.setInnerPosition(position);
        // Once set, the flag stays set, so the closing inner 0 does not clear it. The call is
        // recorded first, so whoever sees the flag knows that the position is already noted.
        firstPositionsSeen = firstPositionsSeen.load() || position == 10;
    }
    void showRecord() override { calls.showRecord(); }

    RecordingSink calls;
    // Atomic because the valuation may poll it from another thread than the one that drives the
    // sink.
    std::atomic<bool> firstPositionsSeen{false};
};

void expectTheNextLineShownWhileValued() {
    TestFolder folder{"batch"};
    const auto path = folder.write("data.txt", "1,5\n2,5\n3,5\n");
    PricerRecord record = initialPricerRecord();
    std::string report;
    WatchingSink sink(record, report);
    std::atomic<bool> shownInTime{false};
    const BatchValuation watched{
        .refuse = checkSchedule,
        .value =
            [&](const BondInputs& line, analytics::ProgressObserver* progress, std::stop_token) {
                if (line.T == 1) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
                if (line.T == 2 && progress != nullptr) {
                    progress->setOuterPosition(25);
                    progress->setInnerPosition(10);
                    // If positions were held back until the valuation returned, this wait could
                    // not end by itself. The deadline turns that into a failed expectation after
                    // 10 seconds instead of a hang.
                    const auto deadline =
                        std::chrono::steady_clock::now() + std::chrono::seconds(10);
                    while (!sink.firstPositionsSeen &&
                           std::chrono::steady_clock::now() < deadline) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    }
                    shownInTime = sink.firstPositionsSeen.load();
                    progress->setInnerPosition(100);
                }
                return CouponDebtValue{.P = 10 * line.T, .d = 0.0, .m = 0.0};
            },
        .replayProgress =
            [](const BondInputs&, analytics::ProgressObserver& progress) {
                progress.setOuterPosition(25);
                progress.setInnerPosition(10);
                progress.setInnerPosition(100);
            }};
    EXPECT_FALSE(runFromFile(record, report, sink, path, watched).fileError.has_value());
    EXPECT_TRUE(shownInTime);

    std::vector<std::string> expected;
    for (int line = 1; line <= 3; ++line) {
        for (const std::string call : {"outer 25", "inner 10", "inner 100"}) {
            expected.push_back(call);
        }
        expected.push_back("show T " + std::to_string(line) + " P " + std::to_string(10 * line) +
                           " lines " + std::to_string(line));
        expected.push_back("inner 0");
        expected.push_back("outer 0");
    }
    EXPECT_EQ(sink.calls.calls, expected);
    EXPECT_TRUE(sink.calls.allOnCaller);
}

TEST(BatchOrder, TheLineShownNextMovesTheBarsWhileItIsValued) {
    expectTheNextLineShownWhileValued();
}

TEST(BatchOrder, TheLineShownNextMovesTheBarsOnOneThread) {
    tbb::global_control oneThread(tbb::global_control::max_allowed_parallelism, 1);
    expectTheNextLineShownWhileValued();
}

}  // namespace

namespace {

// A valuation that fails (out of memory, say) ends the run with its
// exception, on either path, after the lines before it were shown.
void expectFailureReachesTheCaller() {
    TestFolder folder{"batch"};
    const auto path = folder.write("data.txt", fileOfLines());
    BatchValuation failing = unevenStub();
    failing.value = [](const BondInputs& record, analytics::ProgressObserver*, std::stop_token) {
        if (record.T == 3) {
            throw std::runtime_error("valuation failed");
        }
        return CouponDebtValue{.P = 10 * record.T, .d = 0.0, .m = 0.0};
    };
    PricerRecord record = initialPricerRecord();
    std::string report;
    RecordingSink sink(record, report);
    EXPECT_THROW(runFromFile(record, report, sink, path, failing), std::runtime_error);
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 2);
}

TEST(BatchOrder, FailedValuationReachesTheCaller) {
    expectFailureReachesTheCaller();
}

TEST(BatchOrder, FailedValuationReachesTheCallerOnOneThread) {
    tbb::global_control oneThread(tbb::global_control::max_allowed_parallelism, 1);
    expectFailureReachesTheCaller();
}

}  // namespace
