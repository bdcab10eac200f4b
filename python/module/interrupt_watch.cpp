#include "module/interrupt_watch.hpp"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace brevant_python {

namespace {

// Short against the half second a person waits for Ctrl-C to take, long
// against the cost of taking the GIL to look.
constexpr auto signalCheckInterval = std::chrono::milliseconds(20);

unsigned long pythonMainThread = 0;

bool onMainThread() {
    return PyThread_get_thread_ident() == pythonMainThread;
}

// The work on a thread of its own, so that the watching thread is free to
// run signal handlers and request the stop.
class StoppableWork {
  public:
    explicit StoppableWork(const std::function<void(std::stop_token)>& work)
        : thread_([this, &work] { run(work); }) {}

    ~StoppableWork() {
        if (thread_.joinable()) {
            stop();
            thread_.join();
        }
    }

    StoppableWork(const StoppableWork&) = delete;
    StoppableWork& operator=(const StoppableWork&) = delete;

    [[nodiscard]] bool finishedWithin(std::chrono::milliseconds wait) {
        std::unique_lock lock(guard_);
        return finishedChanged_.wait_for(lock, wait, [&] { return finished_; });
    }

    void stop() { stop_.request_stop(); }

    // Waits for the work to return; then what it threw, if anything.
    [[nodiscard]] std::exception_ptr join() {
        thread_.join();
        return failure_;
    }

  private:
    void run(const std::function<void(std::stop_token)>& work) {
        try {
            work(stop_.get_token());
        } catch (...) {
            failure_ = std::current_exception();
        }
        {
            const std::lock_guard lock(guard_);
            finished_ = true;
        }
        finishedChanged_.notify_one();
    }

    std::stop_source stop_;
    std::mutex guard_;
    std::condition_variable finishedChanged_;
    bool finished_ = false;
    std::exception_ptr failure_;
    std::thread thread_;  // last: it starts when everything above is there
};

}  // namespace

void awaitInputWatchingInterrupts(int descriptor) {
    constexpr int checkMilliseconds = static_cast<int>(signalCheckInterval.count());
    while (true) {
        pollfd input{.fd = descriptor, .events = POLLIN, .revents = 0};
        int ready = 0;
        {
            py::gil_scoped_release released;
            ready = poll(&input, 1, checkMilliseconds);
        }
        if (ready > 0 || (ready < 0 && errno != EINTR)) {
            return;
        }
        if (PyErr_CheckSignals() != 0) {
            throw py::error_already_set();
        }
    }
}

void rememberPythonMainThread() {
    pythonMainThread =
        py::module_::import("threading").attr("main_thread")().attr("ident").cast<unsigned long>();
}

void runWatchingInterrupts(const std::function<void(std::stop_token)>& work) {
    if (!onMainThread()) {
        py::gil_scoped_release released;
        work(std::stop_token());
        return;
    }
    bool interrupted = false;
    std::exception_ptr failure;
    {
        StoppableWork running(work);
        PyThreadState* const state = PyEval_SaveThread();
        while (!running.finishedWithin(signalCheckInterval)) {
            PyEval_RestoreThread(state);
            interrupted = PyErr_CheckSignals() != 0;
            PyEval_SaveThread();
            if (interrupted) {
                running.stop();
                break;
            }
        }
        failure = running.join();
        PyEval_RestoreThread(state);
    }
    // The handler's exception is already set; a failure of the stopped work
    // is of no interest.
    if (interrupted) {
        throw py::error_already_set();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace brevant_python
