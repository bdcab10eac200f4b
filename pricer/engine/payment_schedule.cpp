#include "pricer/engine/payment_schedule.hpp"

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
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

}  // namespace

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
    // On a worker thread the caller already runs in parallel with others (a
    // batch values several lines at once): splitting its dates further only
    // costs, so they are priced in turn there.
    if (tbb::this_task_arena::current_thread_index() > 0) {
        for (std::size_t j = 1; j <= n; ++j) {
            prices[j] = datePrice(record, j);
        }
        return prices;
    }
    // Isolated: while this thread waits for the last dates of this schedule
    // it must not take up other work, or this schedule would finish late.
    tbb::this_task_arena::isolate([&] {
        tbb::parallel_for(tbb::blocked_range<std::size_t>(1, n + 1, 1),
                          [&](const tbb::blocked_range<std::size_t>& dates) {
                              for (std::size_t j = dates.begin(); j != dates.end(); ++j) {
                                  prices[j] = datePrice(record, j);
                              }
                          });
    });
    return prices;
}

namespace {

// The dates not yet claimed, first ... last. The caller's thread claims from
// the front, so the indicator follows it date by date; the other threads
// claim from the back, where the later, dearer dates are, which keeps the
// last of them from finishing long after the rest.
class UnclaimedDates {
  public:
    explicit UnclaimedDates(std::size_t count) : last(count) {}

    std::optional<std::size_t> takeFirst() {
        const std::lock_guard<std::mutex> lock(guard);
        if (first > last) {
            return std::nullopt;
        }
        return first++;
    }

    std::optional<std::size_t> takeLast() {
        const std::lock_guard<std::mutex> lock(guard);
        if (first > last) {
            return std::nullopt;
        }
        return last--;
    }

  private:
    std::mutex guard;
    std::size_t first = 1;
    std::size_t last;
};

}  // namespace

std::vector<double> priceScheduleInOrder(const PricerRecord& record,
                                         const std::function<void(std::size_t)>& dateReady) {
    const std::size_t n = paymentDateCount(record);
    std::vector<double> prices(n + 1, 0.0);
    if (n == 0) {
        return prices;
    }
    UnclaimedDates unclaimed(n);
    const auto ready = std::make_unique<std::atomic<bool>[]>(n + 1);
    auto price = [&](std::size_t j) {
        prices[j] = datePrice(record, j);
        ready[j].store(true, std::memory_order_release);
        ready[j].notify_one();
    };

    // Without worker threads the helpers run only in wait() below, by which
    // time the caller's thread has priced every date itself.
    tbb::task_group helpers;
    const auto threads = static_cast<std::size_t>(tbb::this_task_arena::max_concurrency());
    const std::size_t helperCount = std::min(threads, n) - 1;
    for (std::size_t h = 0; h < helperCount; ++h) {
        helpers.run([&] {
            while (const auto j = unclaimed.takeLast()) {
                price(*j);
            }
        });
    }
    // The caller's thread waits only for a date that a running helper holds.
    for (std::size_t j = 1; j <= n; ++j) {
        while (!ready[j].load(std::memory_order_acquire)) {
            if (const auto next = unclaimed.takeFirst()) {
                price(*next);
            } else {
                ready[j].wait(false, std::memory_order_acquire);
            }
        }
        dateReady(j);
    }
    helpers.wait();
    return prices;
}

}  // namespace pricer
