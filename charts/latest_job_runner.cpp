/*
 * One worker thread sleeps until a job is waiting, takes it from the single waiting place under
 * the mutex and runs it unlocked, so run() can meanwhile stop it and leave its successor.
 */
#include "charts/latest_job_runner.hpp"

namespace charts {

LatestJobRunner::LatestJobRunner() : thread_([this](std::stop_token quit) { work(quit); }) {}

LatestJobRunner::~LatestJobRunner() {
    {
        std::lock_guard lock(mutex_);
        current_.request_stop();
        next_.reset();
    }
    thread_.request_stop();
    thread_.join();
}

void LatestJobRunner::run(Job job) {
    std::lock_guard lock(mutex_);
    current_.request_stop();
    next_ = std::move(job);
    wake_.notify_one();
}

void LatestJobRunner::work(std::stop_token quit) {
    while (true) {
        Job job;
        std::stop_token stop;
        {
            std::unique_lock lock(mutex_);
            if (!wake_.wait(lock, quit, [this] { return next_.has_value(); })) {
                return;
            }
            job = std::move(*next_);
            next_.reset();
            // A stop source once stopped stays stopped, so each job needs a fresh one.
            current_ = std::stop_source();
            stop = current_.get_token();
        }
        job(stop);
    }
}

}  // namespace charts
