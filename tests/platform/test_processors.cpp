// The processors the process may use follow its affinity, not the machine.
#include <gtest/gtest.h>

#include <thread>

#include "platform/Processors.h"

#ifdef _WIN32
#include <windows.h>
#elif defined(__linux__)
#include <sched.h>
#endif

namespace morvex {
namespace {

// Checks that UsableProcessorCount follows the processor affinity: it takes the count, narrows the
// affinity to one processor, expects 1, then restores the mask and expects the first count again.
// A count remembered from the first call would fail.
TEST(Processors, FollowTheAffinity) {
    const int all = UsableProcessorCount();
    EXPECT_GE(all, 1);
    EXPECT_LE(all, int(std::max(1u, std::thread::hardware_concurrency())));
#ifdef _WIN32
    DWORD_PTR process = 0, system = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system));
    // Keeps only the lowest set bit: for 1100, ~process + 1 ends in 0100, and the AND leaves 0100.
    DWORD_PTR lowest = process & (~process + 1);
    ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), lowest));
    EXPECT_EQ(UsableProcessorCount(), 1);
    ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), process));
#elif defined(__linux__)
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    int first = 0;
    while (!CPU_ISSET(first, &before)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(UsableProcessorCount(), 1);
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
#endif
    EXPECT_EQ(UsableProcessorCount(), all);
}

}  // namespace
}  // namespace morvex
