#pragma once

namespace cli {

// When the process may run on only some of the machine's cores (pinned with
// taskset, say), starts every thread of the pool on a core of its own among
// them, away from the calling thread's. Called once, first thing in a
// program, before anything is priced.
//
// Confined so, the kernel at times keeps two busy threads on one core for a
// whole run while another core of the process runs other programs' work; a
// short run on two cores then takes as long as on one. The threads stay free
// to move afterwards, so a core that another program takes over holds none of
// them.
void placePricingThreads();

}  // namespace cli
