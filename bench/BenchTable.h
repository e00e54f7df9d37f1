#pragma once

// The table orvane_bench prints: one row per figure, each beside its floor, and what the rows
// share (formatting, the medians of the benchmark runs, the figures handed in from outside).

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench
{
    constexpr double nsPerSecond = 1.0e9;
    constexpr double frameNs = nsPerSecond / 60.0;
    constexpr int dumpBytes = 923;   // a patch dump with sixteen steps

    struct Row
    {
        std::string figure, value, floor, ratio, target, verdict;
    };

    std::string formatTime (double ns);
    std::string formatNumber (const char* format, double value);
    const char* verdictFor (bool met);
    Row notMeasured (const std::string& figure, const std::string& target);
    void printTable (const std::vector<Row>& rows);

    /** Collects every run and keeps the median of the repetitions of each benchmark. */
    class Results final : public benchmark::BenchmarkReporter
    {
    public:
        bool ReportContext (const Context&) override { return true; }
        void ReportRuns (const std::vector<Run>& runs) override;

        /** Median time per iteration in nanoseconds, if the benchmark ran. */
        std::optional<double> median (const std::string& name) const;

    private:
        std::map<std::string, std::vector<double>> times;
    };

    /** The figures measured outside this program (scripts/bench, orvane_plugin_host --measure)
        and handed in as options: "--startup-ms 211", "--vst3-sixteen-idle-share 0.01" and so on. */
    class Options
    {
    public:
        Options (int argc, char** argv);

        std::optional<double> get (const std::string& name) const;

    private:
        std::map<std::string, double> figures;
    };

    /** A figure's row against a floor measured in the same run: their ratio, within a limit or not. */
    Row againstFloor (const Results& results, const std::string& figure, const char* name, const char* floorName,
                      const std::string& floorText, std::optional<double> limit, const std::string& target);

    /** A figure's row against a 60 Hz frame. */
    Row againstFrame (const Results& results, const std::string& figure, const char* name, double limitFrames,
                      const std::string& target);

    /** Registers a benchmark with the repetitions every row uses. */
    benchmark::internal::Benchmark* registerRepeated (const char* name, void (*function) (benchmark::State&));
}
