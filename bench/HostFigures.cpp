// Rows 9: the plug-ins in a host of our own (orvane_plugin_host --measure, handed in), beside a
// bare JUCE plug-in with as many parameters that does nothing, built and hosted the same way.

#include "BenchRigs.h"
#include "BenchRows.h"

#include <thread>

namespace bench
{
    namespace
    {
        /** Sixteen processors given 64-sample blocks at the pace of a 48 kHz device, called
            directly (no plug-in wrapper, no host), nothing edited: the whole process's CPU time
            over the wall time. */
        double sixteenProcessorsIdleShare()
        {
            constexpr int blockSize = 64;
            std::vector<std::unique_ptr<Rig>> rigs;

            // Held by pointer, so the growing vector never moves a Rig.
            for (int i = 0; i < 16; ++i)
                rigs.push_back (std::make_unique<Rig> (false));

            std::atomic<bool> running { true };
            // The thread uses rigs and running by reference, so it has to be joined before this
            // function returns.
            std::thread audio ([&] {
                juce::AudioBuffer<float> buffer (2, blockSize);
                juce::MidiBuffer midi;
                // 64 / 48000 s is about 1.33 ms, the time in which all sixteen processors must
                // have had their block.
                const auto period = std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (blockSize / 48000.0));
                auto next = Clock::now();

                while (running)
                {
                    for (auto& rig : rigs)
                        rig->processor->processBlock (buffer, midi);

                    // The deadline moves on by a fixed period and is not taken from the current
                    // time, so the work done in a round does not slow the pace; after a late round
                    // sleep_until returns at once until the thread has caught up.
                    next += period;
                    std::this_thread::sleep_until (next);
                }
            });

            // What earlier benchmarks posted (their editors' updates) runs first, outside the window.
            flushMessageQueue();

            const auto cpuStart = processCpuSeconds();
            const auto wallStart = Clock::now();
            // Runs the message loop for five seconds while the audio thread works, so that what
            // the processors do on the message thread is counted as well.
            dispatchUntil ([&] { return secondsBetween (wallStart, Clock::now()) >= 5.0; }, 10000);
            // Divided by the time that really passed, as the loop may end a little after five
            // seconds. 0.05 s of CPU time over 5 s gives 0.01, or 1 %; several busy threads can
            // take the share above 1.
            const auto share = (processCpuSeconds() - cpuStart) / secondsBetween (wallStart, Clock::now());

            running = false;
            audio.join();
            return share;
        }

        // The format is the prefix of the option names, as in "vst3-instantiate-ms", and the label
        // is only for display. A figure that was not handed in becomes a row marked as not
        // measured, so the table keeps its shape.
        void addFormatRows (std::vector<Row>& rows, const Options& options, const std::string& format, const std::string& label)
        {
            // The option is in milliseconds and formatTime takes nanoseconds, hence the factor of
            // 1.0e6.
            if (const auto ms = options.get (format + "-instantiate-ms"))
                rows.push_back ({ "9a " + label + " instantiated, laid out and prepared, in a host", formatTime (*ms * 1.0e6), "", "", "<= 50 ms",
                                  verdictFor (*ms <= 50.0) });
            else
                rows.push_back (notMeasured ("9a " + label + " instantiated in a host (measured by scripts/bench)", "<= 50 ms"));

            // 40 ms, for example, is 2.40 frames and passes; the limit of three frames is 50 ms.
            if (const auto ms = options.get (format + "-editor-open-ms"))
                rows.push_back ({ "9b " + label + " editor opened in a host window, shown", formatTime (*ms * 1.0e6),
                                  "60 Hz frame " + formatTime (frameNs), formatNumber ("%.2f frames", *ms * 1.0e6 / frameNs), "<= 3 frames",
                                  verdictFor (*ms * 1.0e6 <= 3.0 * frameNs) });
            else
                rows.push_back (notMeasured ("9b " + label + " editor opened in a host (measured by scripts/bench)", "<= 3 frames"));

            const auto share = options.get (format + "-sixteen-idle-share");
            const auto bare = options.get ("bare-" + format + "-sixteen-idle-share");

            // Both shares are needed, and a bare share of zero counts as not measured because it
            // is the divisor. The shares are fractions: 0.012 against 0.010 shows as 1.20 %
            // against 1.00 %, a ratio of 1.20x, which passes.
            if (share && bare && *bare > 0.0)
                rows.push_back ({ "9c 16 " + label + " instances, 64-sample blocks at 48 kHz, idle, CPU", formatNumber ("%.2f %%", *share * 100.0),
                                  "bare JUCE plug-in " + formatNumber ("%.2f %%", *bare * 100.0), formatNumber ("%.2fx", *share / *bare),
                                  "<= 1.25x floor", verdictFor (*share / *bare <= 1.25) });
            else
                rows.push_back (notMeasured ("9c 16 " + label + " instances idle, CPU (measured by scripts/bench)", "<= 1.25x floor"));

            const auto threads = options.get (format + "-sixteen-threads");
            const auto bareThreads = options.get ("bare-" + format + "-sixteen-threads");

            // The comparison is a difference, so a bare count of zero is fine here. 18 threads
            // against 17 show as +1 and just pass.
            if (threads && bareThreads)
                rows.push_back ({ "9d threads the 16 " + label + " instances add to the process", formatNumber ("%.0f", *threads),
                                  "bare JUCE plug-in " + formatNumber ("%.0f", *bareThreads), formatNumber ("%+.0f", *threads - *bareThreads),
                                  "<= floor + 1", verdictFor (*threads <= *bareThreads + 1.0) });
            else
                rows.push_back (notMeasured ("9d threads the 16 " + label + " instances add (measured by scripts/bench)", "<= floor + 1"));
        }
    }

    void addHostRows (std::vector<Row>& rows, const Options& options)
    {
        // Measured here, while the rows are being made, and not as a registered benchmark, so this
        // call takes over five seconds whatever options were given. The row has no target and no
        // verdict.
        const auto direct = sixteenProcessorsIdleShare();
        rows.push_back ({ "9c' 16 processors called directly (no wrapper, no host), 64-sample blocks", formatNumber ("%.2f %%", direct * 100.0),
                          "one core 100 %", formatNumber ("%.4f core", direct), "-", "" });

        addFormatRows (rows, options, "vst3", "VST3");
        addFormatRows (rows, options, "lv2", "LV2");
    }
}
