#pragma once

#include <functional>
#include <stop_token>

namespace brevant_python {

// Engine work that Ctrl-C stops. Called with the GIL held.
//
// On Python's main thread, the only one its signal handlers run on, work runs
// on a thread kept for it while the caller, the GIL released, runs any
// pending signal handler every few milliseconds. Once one raises
// (KeyboardInterrupt), stop is requested on the token work is handed, which
// it passes to the engine, and when work has returned the handler's exception
// is raised here; what work left behind is to be thrown away. On any other
// thread, and in a process forked from the one that imported the module,
// work runs on the calling thread with the GIL released and is never
// stopped. work must not touch Python; what it throws is passed on.
void runWatchingInterrupts(const std::function<void(std::stop_token)>& work);

// Waits until descriptor has input (or an end or error to tell), the GIL
// released; signal handlers run meanwhile, as in a read of Python's own, and
// what one raises is raised here.
void awaitInputWatchingInterrupts(int descriptor);

// Once, when the module is imported: which thread is Python's main thread,
// in which process.
void rememberPythonMainThread();

}  // namespace brevant_python
