// Runs the face data benchmarks and then prints, for every operation that
// has a plain-call baseline, how much longer Morvex took than the baseline.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "MedianReporter.h"

// Times are keyed by benchmark name, and each baseline is matched to its subject by stripping the
// suffix; the exit code is 1 when a ratio exceeds its goal or RunMedians yields nothing.
int main(int argc, char** argv) {
    using namespace morvex::bench;
    const auto kept = RunMedians(argc, argv);
    if (!kept) return 1;
    std::map<std::string, double> times;
    // function_name leaves out the "/repeats:3" part that str() would append, so a baseline's name
    // still ends in the suffix.
    for (const auto& run : *kept) times[run.run_name.function_name] = run.GetAdjustedRealTime();

    const std::string suffix = kPlainSuffix;
    int over = 0;
    std::printf("\nMorvex against the plain calls doing the same I/O (goal: at most %.2f, exports %.2f):\n", kRatioGoal,
                kExportRatioGoal);
    for (const auto& [name, plainTime] : times) {
        // The length test comes first because the unsigned subtraction would wrap for a shorter
        // name.
        if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
        const std::string subject = name.substr(0, name.size() - suffix.size());
        auto it = times.find(subject);
        if (it == times.end() || plainTime <= 0) continue;
        // The adjusted times are in each run's own unit, so both of a pair must be registered with
        // the same one.
        const double ratio = it->second / plainTime;
        const bool ok = ratio <= RatioGoal(subject);
        over += ok ? 0 : 1;
        std::printf("  %-28s ratio %.2f  %s\n", subject.c_str(), ratio, ok ? "ok" : "OVER THE GOAL");
    }
    return over == 0 ? 0 : 1;
}
