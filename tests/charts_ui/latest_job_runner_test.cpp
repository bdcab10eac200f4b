/*
 * Checks that a runner's stop request reaches the job under way, both when a newer job arrives and
 * when the runner is destroyed. The promises and the atomic are declared outside the runner's
 * scope, so a job can still write to them while the runner is being destroyed.
 */
#include "charts/latest_job_runner.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

namespace {

using namespace std::chrono_literals;

TEST(LatestJobRunner, ANewJobStopsTheOneUnderWay) {
    std::promise<void> firstStarted;
    std::promise<bool> firstStopped;
    std::promise<void> secondRan;
    {
        charts::LatestJobRunner runner;
        runner.run([&](std::stop_token stop) {
            firstStarted.set_value();
            // The limit lets a job that is not told to stop end by itself and report false, which
            // fails the test.
            const auto giveUp = std::chrono::steady_clock::now() + 20s;
            while (!stop.stop_requested() && std::chrono::steady_clock::now() < giveUp) {
                std::this_thread::sleep_for(1ms);
            }
            firstStopped.set_value(stop.stop_requested());
        });
        // Without this wait the second job could arrive before the first had begun.
        firstStarted.get_future().wait();
        runner.run([&](std::stop_token) { secondRan.set_value(); });
        EXPECT_TRUE(firstStopped.get_future().get());
        EXPECT_EQ(secondRan.get_future().wait_for(20s), std::future_status::ready);
    }
}

TEST(LatestJobRunner, GoingStopsTheJobUnderWayAndWaitsForIt) {
    std::atomic<bool> stopped = false;
    std::promise<void> started;
    {
        charts::LatestJobRunner runner;
        runner.run([&](std::stop_token stop) {
            started.set_value();
            while (!stop.stop_requested()) {
                std::this_thread::sleep_for(1ms);
            }
            stopped = true;
        });
        started.get_future().wait();
    }
    EXPECT_TRUE(stopped);
}

}  // namespace
