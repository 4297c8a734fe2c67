/*
 * Counts the set bits of the process affinity mask, with the hardware thread count as the
 * fallback.
 */
#include "platform/Processors.h"

#include <windows.h>

#include <algorithm>
#include <bitset>
#include <thread>

namespace morvex {

int UsableProcessorCount() {
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return int(std::bitset<sizeof(DWORD_PTR) * 8>(process).count());
    // hardware_concurrency() may return 0 when the count is unknown, hence the floor of 1.
    return std::max(1, int(std::thread::hardware_concurrency()));
}

}  // namespace morvex
