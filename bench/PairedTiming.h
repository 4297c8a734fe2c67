// Times two pieces of work in turn, the same number of times each, so that
// the machine's changing load weighs on both alike; the ratio of their
// totals (second over first) is the counter "ratio". prepare runs untimed
// before each pair.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace morvex::bench {

template <typename Prepare, typename First, typename Second>
void Paired(benchmark::State& state, Prepare prepare, First first, Second second) {
    using Clock = std::chrono::steady_clock;
    Clock::duration a{}, b{};
    for (auto _ : state) {
        prepare();
        const auto t0 = Clock::now();
        first();
        const auto t1 = Clock::now();
        second();
        b += Clock::now() - t1;
        a += t1 - t0;
    }
    state.counters["ratio"] = std::chrono::duration<double>(b) / std::chrono::duration<double>(a);
}

template <typename First, typename Second>
void Paired(benchmark::State& state, First first, Second second) {
    Paired(state, [] {}, first, second);
}

}  // namespace morvex::bench
