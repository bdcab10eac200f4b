#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace charts {

// Runs jobs on a thread of its own, only ever the latest: a new job stops the
// one under way (through its stop token) and takes the place of any not yet
// started, so a window that asks again and again never waits for answers it
// no longer wants. Destruction stops the job under way and waits for it.
class LatestJobRunner {
  public:
    using Job = std::function<void(std::stop_token)>;

    LatestJobRunner();
    ~LatestJobRunner();
    LatestJobRunner(const LatestJobRunner&) = delete;
    LatestJobRunner& operator=(const LatestJobRunner&) = delete;

    void run(Job job);

  private:
    void work(std::stop_token quit);

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::optional<Job> next_;
    std::stop_source current_;
    std::jthread thread_;  // last: it starts once the rest is there
};

}  // namespace charts
