// Rows 3 and 4: a patch dump from the instrument, parsed and applied.

#include "BenchRigs.h"
#include "BenchRows.h"

namespace bench
{
    namespace
    {
        // With 923 bytes this comes to 0.29536 s, or 295,360,000 ns, so the 10,000x target of row
        // 3 leaves about 29.5 µs for a parse.
        constexpr double cableNs = dumpBytes * 10.0 / 31250.0 * nsPerSecond;   // 10 bits per byte at 31,250 baud

        void dumpParsed (benchmark::State& state)
        {
            Rig rig;
            const auto& dumps = getDumps();
            size_t which = 0;

            for (auto _ : state)
            {
                // The index flips before use, so dump 1 goes first, then dump 0, and so on;
                // getDumps() must hold at least two.
                rig.deliver (dumps[which ^= 1]);
                benchmark::ClobberMemory();
            }

            // Drops the pending update instead of letting it run, because applying a dump is the
            // other benchmark's figure.
            rig.cancelPendingUpdate();
        }

        void dumpAppliedWithEditor (benchmark::State& state)
        {
            Rig rig;
            rig.openEditor();
            const auto& dumps = getDumps();
            size_t which = 0;

            for (auto _ : state)
            {
                // Taking the dump in stays outside the timed window; only applyIncoming() below
                // counts towards row 4.
                rig.receive (dumps[which ^= 1]);

                const auto start = Clock::now();
                rig.applyIncoming();
                state.SetIterationTime (secondsBetween (start, Clock::now()));
            }
        }
    }

    void registerDumpBenchmarks()
    {
        registerRepeated ("dump_parsed", dumpParsed);
        // The function reports its own times through SetIterationTime, which count only with
        // UseManualTime.
        registerRepeated ("dump_applied", dumpAppliedWithEditor)->UseManualTime();
    }

    void addDumpRows (std::vector<Row>& rows, const Results& results)
    {
        if (const auto t = results.median ("dump_parsed"))
        {
            // A median of 20,000 ns, for example, gives 295,360,000 / 20,000 = 14,768x, which
            // meets the target.
            const auto faster = cableNs / *t;
            rows.push_back ({ "3  patch dump (923 bytes) parsed to parked values", formatTime (*t), "31,250-baud cable " + formatTime (cableNs),
                              formatNumber ("%.0fx faster", faster), ">= 10000x faster", verdictFor (faster >= 10000.0) });
        }
        else
        {
            rows.push_back (notMeasured ("3  patch dump (923 bytes) parsed to parked values", ">= 10000x faster"));
        }

        rows.push_back (againstFrame (results, "4  patch dump applied, full editor open", "dump_applied", 1.0 / 3.0, "<= 1/3 frame"));
    }
}
