#include "pricer/batch/batch_run.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <limits>
#include <memory>
#include <stop_token>
#include <string>

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>

#include "pricer/bond/payment_schedule.hpp"

namespace pricer_batch {

namespace {

// Look-ahead per thread: lines are shown in file order, so a slow line holds
// back the ones valued after it; this many keep every thread busy meanwhile,
// and the pending records still stay some tens of kilobytes.
constexpr std::size_t linesAheadPerThread = 12;

class LineSource {
  public:
    LineSource(BatchLineReader& reader, const pricer_bond::BondInputs& record)
        : reader_(reader), resolver_(record) {}

    // The next line, resolved: line, end, or (when !mayWait) waiting, when
    // no whole line has arrived yet.
    BatchLineReader::Status next(ResolvedBatchLine& resolved, bool mayWait = true) {
        const BatchLineReader::Status status = reader_.readLine(line_, mayWait);
        if (status == BatchLineReader::Status::line) {
            resolved = resolver_.resolve(line_);
        }
        return status;
    }

  private:
    BatchLineReader& reader_;
    BatchLineResolver resolver_;
    BatchLineFields line_;
};

// How many indicator positions a line's valuation has set so far, on
// whichever thread values it, for the thread that shows the lines.
class PositionCount final : public analytics::ProgressObserver {
  public:
    void setOuterPosition(int) override { count(); }
    void setInnerPosition(int) override { count(); }

    [[nodiscard]] std::size_t known() const { return count_.load(std::memory_order_acquire); }

  private:
    void count() { count_.fetch_add(1, std::memory_order_release); }

    std::atomic<std::size_t> count_{0};
};

// Positions set on the showing thread itself: shown at once, and counted.
class ShownAtOnce final : public analytics::ProgressObserver {
  public:
    ShownAtOnce(analytics::ProgressObserver* target, std::size_t& shown)
        : target_(target), shown_(shown) {}

    void setOuterPosition(int position) override {
        target_->setOuterPosition(position);
        ++shown_;
    }
    void setInnerPosition(int position) override {
        target_->setInnerPosition(position);
        ++shown_;
    }

  private:
    analytics::ProgressObserver* target_;
    std::size_t& shown_;
};

// The positions of a replay from the first-th up to, not including, the
// last-th: those of a line not shown yet.
class PositionRange final : public analytics::ProgressObserver {
  public:
    PositionRange(analytics::ProgressObserver& target, std::size_t first,
                  std::size_t last = std::numeric_limits<std::size_t>::max())
        : target_(target), first_(first), last_(last) {}

    void setOuterPosition(int position) override {
        if (inRange()) {
            target_.setOuterPosition(position);
        }
    }
    void setInnerPosition(int position) override {
        if (inRange()) {
            target_.setInnerPosition(position);
        }
    }

  private:
    bool inRange() {
        const std::size_t at = next_++;
        return at >= first_ && at < last_;
    }

    analytics::ProgressObserver& target_;
    std::size_t first_;
    std::size_t last_;
    std::size_t next_ = 0;
};

// The positions of a valued line from the shown-th on: those not passed on
// while it was valued. A refused line has none.
void showRemainingPositions(const BatchLineValue& result, const BatchValuation& valuation,
                            analytics::ProgressObserver* progress, std::size_t shown) {
    if (progress != nullptr && !result.refusal) {
        PositionRange rest(*progress, shown);
        valuation.replayProgress(result.inputs, rest);
    }
}

// A line valued ahead. Whoever claims it first values it: a worker, or the
// caller when the line is next to show and nobody has begun it, so the run
// never waits on a task that no thread will take.
struct PendingLine {
    enum State : int { open, claimed, done };

    ResolvedBatchLine line;
    BatchLineValue result;
    std::atomic<int> state{open};
    std::exception_ptr failure;
    PositionCount positions;

    bool claim() {
        int expected = open;
        return state.compare_exchange_strong(expected, claimed, std::memory_order_acq_rel);
    }

    void value(const BatchValuation& valuation, analytics::ProgressObserver* progress,
               std::stop_token stop) {
        try {
            result = valueBatchLine(line, valuation, progress, stop);
        } catch (...) {
            failure = std::current_exception();
        }
        state.store(done, std::memory_order_release);
        state.notify_all();
        pricer_bond::announceWorkChange();
    }

    void awaitDone() {
        int seen = state.load(std::memory_order_acquire);
        while (seen != done) {
            state.wait(seen, std::memory_order_acquire);
            seen = state.load(std::memory_order_acquire);
        }
    }
};

void runInline(LineSource& source, const BatchValuation& valuation,
               const BatchLineConsumer& consume, analytics::ProgressObserver* progress,
               std::stop_token stop) {
    ResolvedBatchLine line;
    while (!stop.stop_requested() && source.next(line) == BatchLineReader::Status::line) {
        std::size_t shown = 0;
        ShownAtOnce atOnce(progress, shown);
        const BatchLineValue result =
            valueBatchLine(line, valuation, progress != nullptr ? &atOnce : nullptr, stop);
        if (stop.stop_requested()) {
            break;
        }
        showRemainingPositions(result, valuation, progress, shown);
        consume(result);
    }
}

// A failed valuation, or a consumer that stops the run: the lines valued
// ahead are dropped, and none may outlive the run.
class StopWorkersOnFailure {
  public:
    StopWorkersOnFailure(tbb::task_group& workers, std::stop_source& stop)
        : workers_(workers), stop_(stop) {}
    ~StopWorkersOnFailure() {
        if (std::uncaught_exceptions() > failuresBefore_) {
            stop_.request_stop();
            workers_.cancel();
            workers_.wait();
        }
    }
    StopWorkersOnFailure(const StopWorkersOnFailure&) = delete;
    StopWorkersOnFailure& operator=(const StopWorkersOnFailure&) = delete;

  private:
    tbb::task_group& workers_;
    std::stop_source& stop_;
    int failuresBefore_ = std::uncaught_exceptions();
};

// The next line's positions that its valuation has set and the screen has
// not: passed on at most once a frame, since each pass replays the line's
// positions from its first.
class LivePositions {
  public:
    explicit LivePositions(analytics::ProgressObserver* progress) : progress_(progress) {}

    void showKnown(const PendingLine& next, const BatchValuation& valuation, std::size_t& shown) {
        if (progress_ == nullptr) {
            return;
        }
        const std::size_t known = next.positions.known();
        if (known <= shown) {
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - lastShown_ < frame) {
            return;
        }
        PositionRange fresh(*progress_, shown, known);
        valuation.replayProgress(next.line.inputs, fresh);
        shown = known;
        lastShown_ = now;
    }

  private:
    static constexpr std::chrono::milliseconds frame{16};

    analytics::ProgressObserver* progress_;
    std::chrono::steady_clock::time_point lastShown_{};
};

void runAhead(LineSource& source, const BatchValuation& valuation, const BatchLineConsumer& consume,
              std::size_t threads, analytics::ProgressObserver* progress,
              std::stop_token callerStop) {
    const std::size_t linesAhead = linesAheadPerThread * threads;
    std::deque<std::shared_ptr<PendingLine>> pending;
    // The lines under way stop with the caller's run, or when this run fails.
    std::stop_source runStop;
    const std::stop_callback stopWithCaller(callerStop, [&runStop] { runStop.request_stop(); });
    const std::stop_token stop = runStop.get_token();
    tbb::task_group workers;
    const StopWorkersOnFailure stopOnFailure{workers, runStop};
    LivePositions live(progress);
    bool moreLines = true;
    // A stopped run reads, values and hands over nothing more; the lines
    // under way end early.
    while (!stop.stop_requested()) {
        while (moreLines && pending.size() < linesAhead) {
            auto line = std::make_shared<PendingLine>();
            // Input is waited for only when no line is held back: a program
            // that writes a line and waits for its answer must get it.
            const auto status = source.next(line->line, pending.empty());
            if (status == BatchLineReader::Status::waiting) {
                break;
            }
            moreLines = status == BatchLineReader::Status::line;
            if (!moreLines) {
                break;
            }
            // A line without a payment date costs less than handing it to
            // another thread and waking that one; this thread values it when
            // its turn comes.
            if (pricer_bond::paymentDateCount(line->line.inputs) > 0) {
                // Counted, so that the showing thread can show the positions of
                // the line it waits for as they are set.
                workers.run([line, &valuation, stop, counted = progress != nullptr] {
                    if (line->claim()) {
                        line->value(valuation, counted ? &line->positions : nullptr, stop);
                    }
                });
            }
            pending.push_back(std::move(line));
        }
        if (pending.empty()) {
            break;
        }
        // This thread values the next line when nobody has begun it, and
        // otherwise helps with the dates of the lines under way, earliest
        // first, rather than beginning a later line of its own: one begun
        // here, however long, would hold back the next line's showing.
        PendingLine& next = *pending.front();
        std::size_t shown = 0;
        while (next.state.load(std::memory_order_acquire) != PendingLine::done &&
               !stop.stop_requested()) {
            const std::uint64_t seen = pricer_bond::workChanges();
            if (next.claim()) {
                ShownAtOnce atOnce(progress, shown);
                next.value(valuation, progress != nullptr ? &atOnce : nullptr, stop);
            } else if (next.state.load(std::memory_order_acquire) != PendingLine::done &&
                       !pricer_bond::helpWithScheduleUnderWay(stop)) {
                pricer_bond::awaitWorkChange(seen);
            }
            live.showKnown(next, valuation, shown);
        }
        if (stop.stop_requested()) {
            break;
        }
        next.awaitDone();
        if (next.failure) {
            std::rethrow_exception(next.failure);
        }
        showRemainingPositions(next.result, valuation, progress, shown);
        consume(next.result);
        pending.pop_front();
    }
    workers.wait();
}

}  // namespace

void runBatch(BatchLineReader& reader, const pricer_bond::BondInputs& record,
              const BatchLineConsumer& consume, const BatchValuation& valuation,
              analytics::ProgressObserver* progress, std::stop_token stop) {
    LineSource source(reader, record);
    // With a single thread allowed no worker would ever take a queued line.
    const std::size_t threads = std::min<std::size_t>(
        tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism),
        static_cast<std::size_t>(tbb::this_task_arena::max_concurrency()));
    if (threads <= 1) {
        runInline(source, valuation, consume, progress, stop);
    } else {
        runAhead(source, valuation, consume, threads, progress, stop);
    }
}

}  // namespace pricer_batch
