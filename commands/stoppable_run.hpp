// A command run so that another thread may end it early, as a window does
// when it is closed during the command.
//
// Contract: stop() may come from any thread at any time. The engines'
// parallel work under run() then claims nothing more (pricer_bond::pricingStopped)
// and the command's steps return soon, with results that are to be thrown
// away. Without stop() the command's results are unchanged, bit for bit.
#pragma once

#include <functional>

// Windows include this after Qt, whose emit keyword is a name in oneTBB.
#pragma push_macro("emit")
#undef emit
#include <oneapi/tbb/task_group.h>
#pragma pop_macro("emit")

namespace commands {

class StoppableRun {
  public:
    // On the command's own thread; returns when steps does, passing on what
    // it throws.
    void run(const std::function<void()>& steps) { group_.run_and_wait(steps); }
    void stop() { group_.cancel(); }

  private:
    // The engines' work runs in tasks bound to this group, so cancelling it
    // reaches every thread helping with the command.
    tbb::task_group group_;
};

}  // namespace commands
