#include "pricer/engine/payment_schedule.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>

#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>

#include "pricer/engine/risky_zero_price.hpp"

namespace pricer {

namespace {

double datePrice(const PricerRecord& record, std::size_t j) {
    CreditParams params = creditParamsOf(record);
    params.T = static_cast<double>(j) / record.paymentsPerYear;
    return riskyZeroPrice(params);
}

// The dates not yet claimed, first ... last. The caller's thread claims from
// the front, so dates become ready in order behind it; helpers claim from the
// back, where the dearer dates of a short maturity are, so no thread is left
// with a long date once the others have run dry. A claim costs far less than
// the cheapest date, so one lock is no contention.
class UnclaimedDates {
  public:
    explicit UnclaimedDates(std::size_t count) : last_(count) {}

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

  private:
    std::mutex guard_;
    std::size_t first_ = 1;
    std::size_t last_;
};

// Prices every date of a schedule: the calling thread from the front, helper
// tasks from the back. The helpers are ordinary tasks, so any thread that is
// idle takes one, also while the caller itself is a task of a batch valuing
// other lines: idle threads help with the dates of a line under way. The
// caller's thread never waits for a helper that no thread has begun; it runs
// such a helper itself, which then finds nothing left.
template <typename FrontLoop>
void priceWithHelpers(std::size_t n, UnclaimedDates& unclaimed,
                      const std::function<void(std::size_t)>& price, FrontLoop&& frontLoop) {
    // Isolated: while this thread waits for the helpers of this schedule it
    // must not take up a task of another line, or this schedule would finish
    // late, only when that other line is done.
    tbb::this_task_arena::isolate([&] {
        tbb::task_group helpers;
        const auto threads = static_cast<std::size_t>(tbb::this_task_arena::max_concurrency());
        const std::size_t helperCount = std::min(threads, n) - 1;
        for (std::size_t h = 0; h < helperCount; ++h) {
            helpers.run([&] {
                while (const auto j = unclaimed.takeLast()) {
                    price(*j);
                    if (pricingStopped()) {
                        break;
                    }
                }
            });
        }
        frontLoop();
        helpers.wait();
    });
}

}  // namespace

bool pricingStopped() {
    return tbb::is_current_task_group_canceling();
}

std::size_t paymentDateCount(const PricerRecord& record) {
    const double N = record.paymentsPerYear * record.T;
    // j <= N holds for a whole number j exactly when j <= floor(N). Counts
    // beyond 2^53 (refused long before) are not converted at all.
    if (!(N >= 1.0) || !(N < 0x1p53)) {
        return 0;
    }
    return static_cast<std::size_t>(std::floor(N));
}

int paymentDatePosition(const PricerRecord& record, std::size_t j) {
    const double value = 1.0 / record.paymentsPerYear / record.T * static_cast<double>(j) * 100.0;
    if (!(value >= 0.0)) {
        return 0;
    }
    if (value >= 101.0) {
        return 100;
    }
    return static_cast<int>(value);
}

std::vector<double> priceSchedule(const PricerRecord& record) {
    const std::size_t n = paymentDateCount(record);
    std::vector<double> prices(n + 1, 0.0);
    if (n == 0) {
        return prices;
    }
    UnclaimedDates unclaimed(n);
    const std::function<void(std::size_t)> price = [&](std::size_t j) {
        prices[j] = datePrice(record, j);
    };
    priceWithHelpers(n, unclaimed, price, [&] {
        while (const auto j = unclaimed.takeFirst()) {
            price(*j);
            if (pricingStopped()) {
                break;
            }
        }
    });
    return prices;
}

std::vector<double> priceScheduleInOrder(const PricerRecord& record,
                                         const std::function<void(std::size_t)>& dateReady) {
    const std::size_t n = paymentDateCount(record);
    std::vector<double> prices(n + 1, 0.0);
    if (n == 0) {
        return prices;
    }
    UnclaimedDates unclaimed(n);
    const auto ready = std::make_unique<std::atomic<bool>[]>(n + 1);
    const std::function<void(std::size_t)> price = [&](std::size_t j) {
        prices[j] = datePrice(record, j);
        ready[j].store(true, std::memory_order_release);
        ready[j].notify_one();
    };
    priceWithHelpers(n, unclaimed, price, [&] {
        // The caller's thread waits only for a date that a running helper
        // holds.
        for (std::size_t j = 1; j <= n && !pricingStopped(); ++j) {
            while (!ready[j].load(std::memory_order_acquire)) {
                if (const auto next = unclaimed.takeFirst()) {
                    price(*next);
                } else if (pricingStopped()) {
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

}  // namespace pricer
