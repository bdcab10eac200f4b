#include "cli/pricing_threads.hpp"

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>

namespace {

cpu_set_t threadCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    EXPECT_EQ(pthread_getaffinity_np(pthread_self(), sizeof cores, &cores), 0);
    return cores;
}

// Its own program: the pool must not have started before the process is held
// to two cores, as taskset -c would hold it.
TEST(PricingThreads, AWorkerPlacedOnACoreStaysFreeToMove) {
    const cpu_set_t all = threadCores();
    std::vector<int> cores;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &all)) {
            cores.push_back(cpu);
        }
    }
    if (cores.size() < 3) {
        GTEST_SKIP() << "needs a machine of three cores or more";
    }
    cpu_set_t two;
    CPU_ZERO(&two);
    CPU_SET(cores[0], &two);
    CPU_SET(cores[1], &two);
    ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof two, &two), 0);

    cli::placePricingThreads();

    // Two tasks that wait for each other, so the pool's one worker takes one.
    std::atomic<int> started{0};
    std::atomic<bool> workerSeen{false};
    cpu_set_t workerCores;
    CPU_ZERO(&workerCores);
    tbb::task_group group;
    for (int k = 0; k < 2; ++k) {
        group.run([&] {
            ++started;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (started.load() < 2 && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::yield();
            }
            if (tbb::this_task_arena::current_thread_index() > 0) {
                workerCores = threadCores();
                workerSeen = true;
            }
        });
    }
    group.wait();

    ASSERT_TRUE(workerSeen.load());
    EXPECT_TRUE(CPU_EQUAL(&workerCores, &two));
}

}  // namespace
