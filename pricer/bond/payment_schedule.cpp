#include "pricer/bond/payment_schedule.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>

#include "pricer/model/converged_probability.hpp"

namespace pricer_bond {

namespace {

double datePrice(const BondInputs& record, std::size_t j) {
    pricer_model::CreditParams params = creditParamsOf(record);
    params.T = static_cast<double>(j) / record.paymentsPerYear;
    return pricer_model::seriesRiskyZeroPrice(params, record.seriesSteps, record.seriesTolerance);
}

// The dates of a schedule not yet claimed, first ... last, and how to price
// one. The caller's thread claims from the front, so dates become ready in
// order behind it; helpers claim from the back, where the dearer dates of a
// short maturity are, so no thread is left with a long date once the others
// have run dry. A claim costs far less than the cheapest date, so one lock is
// no contention. Threads from outside the caller's own helpers (a batch
// waiting for its next line) claim through OpenSchedules below and are counted,
// so that the schedule outlives every date they hold.
class ScheduleUnderWay {
  public:
    ScheduleUnderWay(std::size_t count, const std::function<void(std::size_t)>& price)
        : last_(count), price_(price) {}

    std::optional<std::size_t> takeFirst() {
        const std::lock_guard<std::mutex> lock(guard_);
        if (first_ > last_) {
            return std::nullopt;
        }
        return first_++;
    }

    std::optional<std::size_t> takeLast() {
        const std::lock_guard<std::mutex> lock(guard_);
        if (first_ > last_) {
            return std::nullopt;
        }
        return last_--;
    }

    std::optional<std::size_t> takeLastFromOutside() {
        const std::lock_guard<std::mutex> lock(guard_);
        if (first_ > last_) {
            return std::nullopt;
        }
        ++outsideHelpers_;
        return last_--;
    }

    void price(std::size_t j) const { price_(j); }

    void priceFromOutside(std::size_t j) {
        price_(j);
        {
            const std::lock_guard<std::mutex> lock(guard_);
            --outsideHelpers_;
        }
        outsideDone_.notify_all();
    }

    void awaitOutsideHelpers() {
        std::unique_lock<std::mutex> lock(guard_);
        outsideDone_.wait(lock, [this] { return outsideHelpers_ == 0; });
    }

  private:
    std::mutex guard_;
    std::condition_variable outsideDone_;
    std::size_t first_ = 1;
    std::size_t last_;
    int outsideHelpers_ = 0;
    const std::function<void(std::size_t)>& price_;
};

// The schedules being priced in the process, earliest first.
class OpenSchedules {
  public:
    static OpenSchedules& instance() {
        static OpenSchedules open;
        return open;
    }

    void post(ScheduleUnderWay& schedule) {
        {
            const std::lock_guard<std::mutex> lock(guard_);
            open_.push_back(&schedule);
            ++changes_;
        }
        changed_.notify_all();
    }

    // Afterwards no helper from outside holds a date of it.
    void withdraw(ScheduleUnderWay& schedule) {
        {
            const std::lock_guard<std::mutex> lock(guard_);
            open_.erase(std::find(open_.begin(), open_.end(), &schedule));
        }
        schedule.awaitOutsideHelpers();
    }

    bool helpOnce() {
        ScheduleUnderWay* chosen = nullptr;
        std::size_t date = 0;
        {
            const std::lock_guard<std::mutex> lock(guard_);
            for (ScheduleUnderWay* schedule : open_) {
                if (const auto j = schedule->takeLastFromOutside()) {
                    chosen = schedule;
                    date = *j;
                    break;
                }
            }
        }
        if (chosen == nullptr) {
            return false;
        }
        chosen->priceFromOutside(date);
        return true;
    }

    std::uint64_t changes() {
        const std::lock_guard<std::mutex> lock(guard_);
        return changes_;
    }

    void announce() {
        {
            const std::lock_guard<std::mutex> lock(guard_);
            ++changes_;
        }
        changed_.notify_all();
    }

    void awaitChangeAfter(std::uint64_t seen) {
        std::unique_lock<std::mutex> lock(guard_);
        // Bounded, so that a stop nobody announced is still seen.
        changed_.wait_for(lock, std::chrono::milliseconds(20), [&] { return changes_ != seen; });
    }

  private:
    std::mutex guard_;
    std::condition_variable changed_;
    std::vector<ScheduleUnderWay*> open_;
    std::uint64_t changes_ = 0;
};

// Prices every date of a schedule: the calling thread from the front, helper
// tasks from the back. The helpers are ordinary tasks, so any thread that is
// idle takes one, also while the caller itself is a task of a batch valuing
// other lines: idle threads help with the dates of a line under way. The
// caller's thread never waits for a helper that no thread has begun; it runs
// such a helper itself, which then finds nothing left.
template <typename FrontLoop>
void priceWithHelpers(std::size_t n, ScheduleUnderWay& schedule, std::stop_token stop,
                      FrontLoop&& frontLoop) {
    OpenSchedules& open = OpenSchedules::instance();
    open.post(schedule);
    // Isolated: while this thread waits for the helpers of this schedule it
    // must not take up a task of another line, or this schedule would finish
    // late, only when that other line is done.
    tbb::this_task_arena::isolate([&] {
        tbb::task_group helpers;
        const auto threads = static_cast<std::size_t>(tbb::this_task_arena::max_concurrency());
        const std::size_t helperCount = std::min(threads, n) - 1;
        for (std::size_t h = 0; h < helperCount; ++h) {
            // A helper begun after the stop prices nothing.
            helpers.run([&] {
                while (!stop.stop_requested()) {
                    const auto j = schedule.takeLast();
                    if (!j) {
                        break;
                    }
                    schedule.price(*j);
                }
            });
        }
        frontLoop();
        helpers.wait();
    });
    open.withdraw(schedule);
}

}  // namespace

std::size_t paymentDateCount(const BondInputs& record) {
    const double N = record.paymentsPerYear * record.T;
    // j <= N holds for a whole number j exactly when j <= floor(N). Counts
    // beyond 2^53 (refused long before) are not converted at all.
    if (!(N >= 1.0) || !(N < 0x1p53)) {
        return 0;
    }
    return static_cast<std::size_t>(std::floor(N));
}

std::vector<double> priceSchedule(const BondInputs& record, std::stop_token stop) {
    const std::size_t n = paymentDateCount(record);
    std::vector<double> prices(n + 1, 0.0);
    if (n == 0) {
        return prices;
    }
    const std::function<void(std::size_t)> price = [&](std::size_t j) {
        prices[j] = datePrice(record, j);
    };
    ScheduleUnderWay schedule(n, price);
    priceWithHelpers(n, schedule, stop, [&] {
        while (const auto j = schedule.takeFirst()) {
            schedule.price(*j);
            if (stop.stop_requested()) {
                break;
            }
        }
    });
    return prices;
}

std::vector<double> priceScheduleInOrder(const BondInputs& record,
                                         const std::function<void(std::size_t)>& dateReady,
                                         std::stop_token stop) {
    const std::size_t n = paymentDateCount(record);
    std::vector<double> prices(n + 1, 0.0);
    if (n == 0) {
        return prices;
    }
    const auto ready = std::make_unique<std::atomic<bool>[]>(n + 1);
    const std::function<void(std::size_t)> price = [&](std::size_t j) {
        prices[j] = datePrice(record, j);
        ready[j].store(true, std::memory_order_release);
        ready[j].notify_one();
    };
    ScheduleUnderWay schedule(n, price);
    priceWithHelpers(n, schedule, stop, [&] {
        // The caller's thread waits only for a date that a running helper
        // holds.
        for (std::size_t j = 1; j <= n && !stop.stop_requested(); ++j) {
            while (!ready[j].load(std::memory_order_acquire)) {
                if (const auto next = schedule.takeFirst()) {
                    schedule.price(*next);
                } else if (stop.stop_requested()) {
                    // The helpers claim nothing more: date j may never come.
                    return;
                } else {
                    ready[j].wait(false, std::memory_order_acquire);
                }
            }
            dateReady(j);
        }
    });
    return prices;
}

bool helpWithScheduleUnderWay(std::stop_token stop) {
    return !stop.stop_requested() && OpenSchedules::instance().helpOnce();
}

std::uint64_t workChanges() {
    return OpenSchedules::instance().changes();
}

void awaitWorkChange(std::uint64_t seen) {
    OpenSchedules::instance().awaitChangeAfter(seen);
}

void announceWorkChange() {
    OpenSchedules::instance().announce();
}

}  // namespace pricer_bond
