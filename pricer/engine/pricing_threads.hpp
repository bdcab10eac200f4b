#pragma once

namespace pricer {

// Starts every thread of the pool on a core of its own among those the
// process may run on, away from the calling thread's, and asks the pool for
// all its threads at once without waiting for them. Called first thing in a
// program, the threads are up while it reads its options and files.
//
// Left to itself the kernel at times keeps two busy threads on one core for
// a whole run while another core of the process stands idle; a short run on
// two cores then takes as long as on one. The threads stay free to move, so a
// core that another program takes over holds none of them.
void startPricingThreads();

}  // namespace pricer
