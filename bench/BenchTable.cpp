/*
 * Collects benchmark times, reads the figures given on the command line and turns both into the
 * rows of the printed table. Results receives finished runs from the benchmark library and keeps
 * their times by name, so rows that compare medians can be built only after the benchmarks have
 * run. A row whose figure is missing is still printed, as not measured. Times are handled in
 * nanoseconds, the unit registerRepeated sets for the benchmarks.
 */
#include "BenchTable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace bench
{
    std::string formatTime (double ns)
    {
        char text[32];

        if (ns < 1.0e3)
            std::snprintf (text, sizeof (text), "%.1f ns", ns);
        else if (ns < 1.0e6)
            std::snprintf (text, sizeof (text), "%.2f us", ns / 1.0e3);
        else if (ns < 1.0e9)
            std::snprintf (text, sizeof (text), "%.2f ms", ns / 1.0e6);
        else
            std::snprintf (text, sizeof (text), "%.3f s", ns / 1.0e9);

        return text;
    }

    std::string formatNumber (const char* format, double value)
    {
        // The format must take exactly one double; text beyond 47 characters is cut off.
        char text[48];
        std::snprintf (text, sizeof (text), format, value);
        return text;
    }

    const char* verdictFor (bool met)
    {
        return met ? "met" : "MISSED";
    }

    Row notMeasured (const std::string& figure, const std::string& target)
    {
        return { figure, "n/a", "", "", target, "not measured" };
    }

    void printTable (const std::vector<Row>& rows)
    {
        std::printf ("\n%-62s %12s  %-34s %12s  %-16s %s\n", "figure", "value", "floor", "ratio", "target", "");
        std::printf ("%s\n", std::string (150, '-').c_str());

        for (const auto& r : rows)
            std::printf ("%-62s %12s  %-34s %12s  %-16s %s\n", r.figure.c_str(), r.value.c_str(), r.floor.c_str(),
                         r.ratio.c_str(), r.target.c_str(), r.verdict.c_str());

        std::printf ("\n");
    }

    //==============================================================================
    void Results::ReportRuns (const std::vector<Run>& runs)
    {
        // The aggregates the library derives from the repetitions and the failed runs are left
        // out, so three good repetitions give three values under one name.
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && ! run.error_occurred)
                times[run.run_name.function_name].push_back (run.GetAdjustedRealTime());
    }

    std::optional<double> Results::median (const std::string& name) const
    {
        const auto found = times.find (name);

        if (found == times.end() || found->second.empty())
            return std::nullopt;

        // Sorts a copy, since the stored times are const here. Three runs of 12, 10 and 11 ns give
        // 11; two of 10 and 20 give 15.
        auto values = found->second;
        std::sort (values.begin(), values.end());
        const auto n = values.size();
        return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    }

    //==============================================================================
    Options::Options (int argc, char** argv)
    {
        // "--name value" pairs; google benchmark's own flags ("--benchmark_...=") are skipped.
        for (int i = 1; i + 1 < argc; ++i)
        {
            const std::string arg = argv[i];

            if (arg.rfind ("--", 0) != 0 || arg.find ('=') != std::string::npos)
                continue;

            // "--startup-ms 320" is stored as startup-ms = 320, and the value is skipped so it is
            // not read as a name. Text that is no number becomes 0.
            figures[arg.substr (2)] = std::atof (argv[i + 1]);
            ++i;
        }
    }

    std::optional<double> Options::get (const std::string& name) const
    {
        const auto found = figures.find (name);
        // A negative figure counts as not handed in; 0 is a valid one.
        return found != figures.end() && found->second >= 0.0 ? std::optional<double> (found->second) : std::nullopt;
    }

    //==============================================================================
    Row againstFloor (const Results& results, const std::string& figure, const char* name, const char* floorName,
                      const std::string& floorText, std::optional<double> limit, const std::string& target)
    {
        const auto t = results.median (name);
        const auto f = results.median (floorName);

        if (! t || ! f)
            return notMeasured (figure, target);

        const auto ratio = *t / *f;
        // The unrounded ratio is judged: 1.504 prints as 1.50x yet misses a limit of 1.5. Without
        // a limit the verdict stays blank.
        return { figure, formatTime (*t), floorText + " " + formatTime (*f), formatNumber ("%.2fx", ratio), target,
                 limit ? verdictFor (ratio <= *limit) : "" };
    }

    Row againstFrame (const Results& results, const std::string& figure, const char* name, double limitFrames,
                      const std::string& target)
    {
        const auto t = results.median (name);

        if (! t)
            return notMeasured (figure, target);

        const auto frames = *t / frameNs;
        return { figure, formatTime (*t), "60 Hz frame " + formatTime (frameNs), formatNumber ("%.3f frames", frames), target,
                 verdictFor (frames <= limitFrames) };
    }

    benchmark::internal::Benchmark* registerRepeated (const char* name, void (*function) (benchmark::State&))
    {
        // Three repetitions give the median a middle value; the returned pointer lets callers add
        // manual timing or a fixed iteration count.
        return benchmark::RegisterBenchmark (name, function)->Unit (benchmark::kNanosecond)->Repetitions (3);
    }
}
