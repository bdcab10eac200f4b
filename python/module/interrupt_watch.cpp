#include "module/interrupt_watch.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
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
pid_t importingProcess = 0;

// In a process forked from the importing one, calls run where they are: a
// thread new to oneTBB there could wait forever on a lock of the pool that
// some thread of the parent held when it forked.
bool watchingInterrupts() {
    return PyThread_get_thread_ident() == pythonMainThread && getpid() == importingProcess;
}

// The thread the main thread's engine calls run on, so that the main thread
// is free to run signal handlers and request the stop. It is started once and
// kept: a thread new to oneTBB costs milliseconds to join its pool, more than
// a claim costs to price. Never destroyed, so that nothing it waits on goes
// away at exit.
class EngineThread {
  public:
    using Work = std::function<void(std::stop_token)>;

    static EngineThread& instance() {
        static EngineThread* const thread = new EngineThread;
        return *thread;
    }

    [[nodiscard]] bool busy() const { return busy_; }

    void start(const Work& work) {
        busy_ = true;
        {
            const std::lock_guard lock(guard_);
            work_ = &work;
            stop_ = std::stop_source();
            finished_ = false;
            failure_ = nullptr;
        }
        changed_.notify_all();
    }

    [[nodiscard]] bool finishedWithin(std::chrono::milliseconds wait) {
        std::unique_lock lock(guard_);
        return changed_.wait_for(lock, wait, [&] { return finished_; });
    }

    void stop() {
        const std::lock_guard lock(guard_);
        stop_.request_stop();
    }

    // Waits for the work to return; then what it threw, if anything.
    [[nodiscard]] std::exception_ptr finish() {
        std::unique_lock lock(guard_);
        changed_.wait(lock, [&] { return finished_; });
        busy_ = false;
        return failure_;
    }

  private:
    EngineThread() {
        std::thread([this] { serve(); }).detach();
    }

    [[noreturn]] void serve() {
        while (true) {
            const Work* work = nullptr;
            std::stop_token stop;
            {
                std::unique_lock lock(guard_);
                changed_.wait(lock, [&] { return work_ != nullptr; });
                work = work_;
                stop = stop_.get_token();
            }
            std::exception_ptr failure;
            try {
                (*work)(stop);
            } catch (...) {
                failure = std::current_exception();
            }
            {
                const std::lock_guard lock(guard_);
                work_ = nullptr;
                failure_ = failure;
                finished_ = true;
            }
            changed_.notify_all();
        }
    }

    std::mutex guard_;
    std::condition_variable changed_;
    const Work* work_ = nullptr;
    std::stop_source stop_;
    bool finished_ = false;
    std::exception_ptr failure_;
    bool busy_ = false;  // the main thread's own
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
    importingProcess = getpid();
    pythonMainThread =
        py::module_::import("threading").attr("main_thread")().attr("ident").cast<unsigned long>();
}

void runWatchingInterrupts(const std::function<void(std::stop_token)>& work) {
    // A signal handler that itself calls the engine runs where it is.
    if (!watchingInterrupts() || EngineThread::instance().busy()) {
        py::gil_scoped_release released;
        work(std::stop_token());
        return;
    }
    EngineThread& engine = EngineThread::instance();
    bool interrupted = false;
    PyThreadState* const state = PyEval_SaveThread();
    engine.start(work);
    while (!engine.finishedWithin(signalCheckInterval)) {
        PyEval_RestoreThread(state);
        interrupted = PyErr_CheckSignals() != 0;
        PyEval_SaveThread();
        if (interrupted) {
            engine.stop();
            break;
        }
    }
    const std::exception_ptr failure = engine.finish();
    PyEval_RestoreThread(state);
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
