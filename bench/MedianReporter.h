// Console output of the median run only (or of the one run without
// repetitions), with each shown run kept for the ratio summary after it.
#pragma once

#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

namespace morvex::bench {

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            shown.push_back(run);
            if (!run.error_occurred) m_kept.push_back(run);
        }
        ConsoleReporter::ReportRuns(shown);
    }
    const std::vector<Run>& Kept() const { return m_kept; }

private:
    std::vector<Run> m_kept;
};

// Initialises Google Benchmark from the command line, runs the benchmarks
// it names with the median reporter and gives back the runs kept; nothing
// on an unknown argument.
inline std::optional<std::vector<benchmark::BenchmarkReporter::Run>> RunMedians(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return std::nullopt;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.Kept();
}

}  // namespace morvex::bench
