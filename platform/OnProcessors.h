// Work spread over the processors the process may use: work(state, i) for
// i in 0..count-1, where each thread first makes a state of its own with
// makeState() (a reader, a buffer) and takes the next i as it becomes free.
//
// At most maxThreads threads work, the caller's own among them. A thread
// the system will not start (no room for its stack) is done without: the
// threads there are do the work, the caller's own at least. Work that
// throws (std::bad_alloc) stops what has not begun, and the first exception
// is thrown again here once every thread has ended.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/Processors.h"

namespace morvex {

namespace detail {
// Tests only: the system refuses to start more threads than this beside
// the caller's; negative for no limit.
inline std::atomic<int> g_threadStartLimitForTesting{-1};
}  // namespace detail

template <typename MakeState, typename Work>
void OnProcessors(size_t count, const MakeState& makeState, const Work& work, size_t maxThreads = SIZE_MAX) {
    const size_t threads = std::clamp<size_t>(std::min<size_t>(size_t(UsableProcessorCount()), maxThreads), 1,
                                              std::max<size_t>(count, 1));
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    auto run = [&] {
        try {
            auto state = makeState();
            for (size_t i; (i = next.fetch_add(1)) < count;) work(state, i);
        } catch (...) {
            next.store(count);
            const std::lock_guard<std::mutex> lock(failureMutex);
            if (!failure) failure = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    const int limit = detail::g_threadStartLimitForTesting.load();
    for (size_t t = 1; t < threads; ++t) {
        try {
            if (limit >= 0 && helpers.size() >= size_t(limit))
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            helpers.emplace_back(run);
        } catch (const std::system_error&) {
            break;
        } catch (const std::bad_alloc&) {
            break;
        }
    }
    run();
    for (std::thread& helper : helpers) helper.join();
    if (failure) std::rethrow_exception(failure);
}

// While it lives, OnProcessors finds the system refusing to start more than
// `helpers` threads beside the caller's (0: none). Tests only.
class ThreadStartLimitForTesting {
public:
    explicit ThreadStartLimitForTesting(int helpers) { detail::g_threadStartLimitForTesting = helpers; }
    ~ThreadStartLimitForTesting() { detail::g_threadStartLimitForTesting = -1; }
    ThreadStartLimitForTesting(const ThreadStartLimitForTesting&) = delete;
    ThreadStartLimitForTesting& operator=(const ThreadStartLimitForTesting&) = delete;
};

}  // namespace morvex
