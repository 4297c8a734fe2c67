#include "platform/Processors.h"

#include <algorithm>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace morvex {

int UsableProcessorCount() {
#ifdef __linux__
    // A set large enough for any machine: the kernel refuses a set smaller
    // than its own CPU count.
    for (int cpus = 1024; cpus <= 1 << 16; cpus *= 4) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (!set) break;
        const size_t bytes = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(bytes, set);
        const bool got = sched_getaffinity(0, bytes, set) == 0;
        const int count = got ? CPU_COUNT_S(bytes, set) : 0;
        CPU_FREE(set);
        if (got) return std::max(1, count);
    }
#endif
    return std::max(1, int(std::thread::hardware_concurrency()));
}

}  // namespace morvex
