#include "cli/pricing_threads.hpp"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <cstddef>
#include <utility>
#include <vector>

#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_scheduler_observer.h>

#if defined(__SANITIZE_ADDRESS__)
#define BREVANT_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BREVANT_LEAK_CHECKED 1
#endif
#endif
#if defined(BREVANT_LEAK_CHECKED)
#include <sanitizer/lsan_interface.h>
#endif

namespace cli {

namespace {

// Moves the calling thread onto cpu and leaves it free to go wherever it
// could before, so that a core another program takes over does not hold it.
// A failure leaves the thread where the kernel put it: slower at worst.
void moveCurrentThread(int cpu) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (pthread_getaffinity_np(pthread_self(), sizeof allowed, &allowed) != 0 ||
        !CPU_ISSET(cpu, &allowed)) {
        return;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    if (pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0) {
        (void)pthread_setaffinity_np(pthread_self(), sizeof allowed, &allowed);
    }
}

// A worker entering the default arena starts on the core of its slot. Slots
// are held by one thread at a time, so the threads begin on distinct cores;
// no worker's core is the one the program's own thread, slot 0, runs on.
class CorePlacement : public tbb::task_scheduler_observer {
  public:
    explicit CorePlacement(std::vector<int> workerCores) : workerCores_(std::move(workerCores)) {
        observe(true);
    }

    void on_scheduler_entry(bool isWorker) override {
        const int slot = tbb::this_task_arena::current_thread_index();
        if (!isWorker || slot < 1) {
            return;
        }
        moveCurrentThread(workerCores_[static_cast<std::size_t>(slot - 1) % workerCores_.size()]);
    }

  private:
    std::vector<int> workerCores_;
};

}  // namespace

void placePricingThreads() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        return;
    }
    // On the whole machine the kernel spreads the threads itself, and moving
    // them there only made a run slower: it may put one on a core another
    // program keeps busy.
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    if (online < 1 || CPU_COUNT(&allowed) >= online) {
        return;
    }
    const int own = sched_getcpu();
    std::vector<int> workerCores;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed) && cpu != own) {
            workerCores.push_back(cpu);
        }
    }
    if (own < 0 || workerCores.empty()) {
        return;
    }
    // oneTBB keeps its record of an observer for as long as a worker that saw
    // it stays in the arena, and the workers stay until the process ends:
    // the record outlives every check for leaks, by design.
#if defined(BREVANT_LEAK_CHECKED)
    const __lsan::ScopedDisabler lastsTheProcess;
#endif
    static CorePlacement placement(std::move(workerCores));
}

}  // namespace cli
