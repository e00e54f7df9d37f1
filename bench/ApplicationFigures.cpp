// Rows 6 and 7: the running application, measured by scripts/bench and handed in.

#include "BenchRows.h"

namespace bench
{
    Row firstWindowRow (const std::string& figure, const std::string& option, const Options& options,
                        const std::string& figureWhenMissing)
    {
        const auto ms = options.get (option);

        if (! ms)
            return notMeasured (figureWhenMissing.empty() ? figure : figureWhenMissing, "<= 0.5 s");

        // A floor that was not handed in becomes 0, and the ratio column then stays blank instead
        // of dividing by zero.
        const auto floorMs = options.get ("startup-floor-ms").value_or (0.0);
        // formatTime takes nanoseconds, hence the factor: 320 ms becomes 3.2e8 ns and prints as
        // "320.00 ms". The verdict looks at the absolute time alone, so 500 ms is still met
        // whatever the floor was.
        return { figure, formatTime (*ms * 1.0e6),
                 "xmessage window " + formatTime (floorMs * 1.0e6), floorMs > 0.0 ? formatNumber ("%.1fx", *ms / floorMs) : "",
                 "<= 0.5 s", verdictFor (*ms <= 500.0) };
    }

    void addApplicationRows (std::vector<Row>& rows, const Options& options)
    {
        // The share is a fraction of one core: 0.004 prints as "0.40 %" and "0.0040 core" and
        // meets the limit of 0.01.
        if (const auto share = options.get ("application-idle-share"))
            rows.push_back ({ "6  idle open application (editor, timers, audio), CPU over 10 s", formatNumber ("%.2f %%", *share * 100.0),
                              "one core 100 %", formatNumber ("%.4f core", *share), "<= 1 % of a core", verdictFor (*share <= 0.01) });
        else
            rows.push_back (notMeasured ("6  idle open application, CPU (measured by scripts/bench)", "<= 1 % of a core"));

        rows.push_back (firstWindowRow ("7a standalone start to first shown window (Xvfb)", "startup-ms", options));

        if (const auto kb = options.get ("startup-rss-kb"))
        {
            // Kilobytes to megabytes by 1024, so 61440 becomes 60.0 MB. The limit below is strict:
            // 81920 gives exactly 80 MB and is missed.
            const auto mb = *kb / 1024.0;
            const auto floorMb = options.get ("startup-floor-rss-kb").value_or (0.0) / 1024.0;
            rows.push_back ({ "7b standalone resident memory, own (no JACK shm)", formatNumber ("%.1f MB", mb),
                              "xmessage " + formatNumber ("%.1f MB", floorMb), floorMb > 0.0 ? formatNumber ("%.1fx", mb / floorMb) : "",
                              "< 80 MB", verdictFor (mb < 80.0) });
        }
        else
        {
            rows.push_back (notMeasured ("7b standalone resident memory, own (no JACK shm)", "< 80 MB"));
        }
    }
}
