// Work spread over every core: work(state, i) for i in 0..count-1, where
// each thread first makes a state of its own with makeState() (a reader, a
// buffer) and takes the next i as it becomes free.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace morvex::facepack {

template <typename MakeState, typename Work>
void OnAllCores(size_t count, const MakeState& makeState, const Work& work) {
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, std::max<size_t>(count, 1));
    std::atomic<size_t> next{0};
    auto run = [&] {
        auto state = makeState();
        for (size_t i; (i = next.fetch_add(1)) < count;) work(state, i);
    };
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(run);
    run();
    for (std::thread& thread : pool) thread.join();
}

}  // namespace morvex::facepack
