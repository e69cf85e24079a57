#pragma once

#include "support/recording_system.h"
#include "support/temp_folder.h"

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace korvane::bench {

// A save file as the app writes it after `days` recorded training days, with
// the progress code `progress` and a balance of 12000 credit.
std::string save_text_with_days(int days, int progress = 233);

// An output stream that drops everything, for the headless platform's trace.
std::ostream& null_stream();

// The floors the save file's figures are set beside. The file's bytes read
// whole and cut into lines, the least any reader does; it returns the count.
std::size_t read_and_split(const std::string& path);
// The bytes written durably with no app around it: a temporary file written,
// flushed and renamed over `path`, then its folder flushed.
void raw_durable_write(const std::string& path, std::string_view bytes);

}

#include <benchmark/benchmark.h>

#include <map>
#include <vector>

namespace korvane::bench {

// Prints as the console reporter does and keeps the median real time of
// every benchmark run with repetitions, so that a program can set two of its
// benchmarks side by side once they have run.
class MedianReporter final : public ::benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    // The median in nanoseconds of the benchmark with this name, or 0 when it did not run.
    double median_ns(const std::string& name) const;
    // Each repetition's time (its real time a iteration, in nanoseconds) and counters.
    struct Repetition {
        double ns { 0 };
        std::map<std::string, double> counters;
        double counter(const std::string& name) const
        {
            auto found = counters.find(name);
            return found == counters.end() ? 0.0 : found->second;
        }
    };
    std::vector<Repetition> runs(const std::string& name) const;

private:
    std::map<std::string, double> m_medians;
    std::map<std::string, std::vector<Repetition>> m_runs;
};

// Runs the benchmarks the command line selects, then calls `summary` with the medians.
template<typename Summary>
int run_benchmarks(int argc, char** argv, Summary&& summary)
{
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    ::benchmark::RunSpecifiedBenchmarks(&reporter);
    summary(reporter);
    ::benchmark::Shutdown();
    return 0;
}

}
