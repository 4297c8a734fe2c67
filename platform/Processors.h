// How many processors this process may run on: its affinity (taskset, a
// container's CPU set, the Windows process affinity mask), not the
// machine's count.
#pragma once

namespace morvex {

// At least 1.
int UsableProcessorCount();

}  // namespace morvex
