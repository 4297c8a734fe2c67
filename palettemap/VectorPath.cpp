/*
 * Decides whether wide vector code may run: AVX2 support, detected once and remembered, combined
 * with a switch that can be changed at run time. Turning the switch on has no effect where the
 * processor lacks AVX2.
 */
#include "palettemap/VectorPath.h"

#include <atomic>

namespace morvex::detail {
namespace {

bool Detect() {
#if defined(__x86_64__) || defined(__i386__)
    // Also checks that the system saves the 256-bit registers.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

std::atomic<bool>& Wanted() {
    static std::atomic<bool> wanted{true};
    return wanted;
}

}  // namespace

bool WideVectorsAvailable() {
    static const bool available = Detect();
    return available;
}

bool UseWideVectors() { return WideVectorsAvailable() && Wanted().load(std::memory_order_relaxed); }

void SetWideVectors(bool on) { Wanted().store(on, std::memory_order_relaxed); }

}  // namespace morvex::detail
