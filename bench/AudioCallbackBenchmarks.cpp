// Rows 1 and 2: the audio callback and one edit, against floors of the same kind.

#include "BenchRigs.h"
#include "BenchRows.h"

#include <thread>

namespace bench
{
    namespace
    {
        //==============================================================================
        // Floors

        void clearFloor (benchmark::State& state)
        {
            juce::AudioBuffer<float> buffer (2, 512);

            for (auto _ : state)
            {
                // juce::AudioBuffer remembers that it is clear and then skips the work, so the
                // flag is reset each time; without it every pass after the first would time an
                // empty call.
                buffer.setNotClear();
                buffer.clear();
                benchmark::DoNotOptimize (buffer.getReadPointer (0));
                benchmark::ClobberMemory();
            }
        }

        /** The same floor, timed call by call like the figures that need untimed preparation. */
        void clearFloorPerCall (benchmark::State& state)
        {
            juce::AudioBuffer<float> buffer (2, 512);

            for (auto _ : state)
            {
                // Resetting the flag stays outside the timed span, which holds the clear and the
                // two barriers. The time set below is used because the registration asks for
                // manual time.
                buffer.setNotClear();
                const auto start = Clock::now();
                buffer.clear();
                benchmark::DoNotOptimize (buffer.getReadPointer (0));
                benchmark::ClobberMemory();
                state.SetIterationTime (secondsBetween (start, Clock::now()));
            }
        }

        void atomicStoreFloor (benchmark::State& state)
        {
            std::atomic<int> value { 0 };
            std::atomic<bool> flag { false };
            int next = 0;

            for (auto _ : state)
            {
                // Toggling between 1 and 0 makes each store write a value that differs from the
                // one before.
                value.store (next ^= 1);
                flag.store (true);
                benchmark::ClobberMemory();
            }

            benchmark::DoNotOptimize (value.load() + (flag.load() ? 1 : 0));
        }

        //==============================================================================
        // The audio callback

        void processBlockNothingPending (benchmark::State& state)
        {
            Rig rig;
            // Whatever the set-up left to send goes out here, so the loop times blocks with
            // nothing queued.
            rig.drain();

            for (auto _ : state)
            {
                rig.runBlock();
                benchmark::ClobberMemory();
            }
        }

        void processBlockFourPending (benchmark::State& state)
        {
            Rig rig;
            rig.drain();
            // The second callback runs untimed before each set of edits and lets the previous
            // block's messages leave, so a block starts with just its own four values pending.
            timeBlocksWithFourEdits (state, rig.processor->getParameters(), [&rig] { rig.runBlock(); },
                                     [&rig] { rig.waitUntilWritten(); });
        }

        /** The same to an output that takes as long as the cable needs for each message, as a
            backend that waits would: what the block costs does not depend on the device. */
        void processBlockFourPendingWaitingOutput (benchmark::State& state)
        {
            Rig rig;
            rig.drain();
            rig.instrument->setWaitingForTheCable (true);
            timeBlocksWithFourEdits (state, rig.processor->getParameters(), [&rig] { rig.runBlock(); },
                                     [&rig] { rig.waitUntilWritten(); });   // the previous block's NRPNs have left
        }

        void processBlockFourPendingCountingOutput (benchmark::State& state)
        {
            CountingRig rig;
            rig.drain();
            // Starts at the expected 48 bytes because the first count, taken before any timed
            // block has run, is thrown away below.
            auto sentByPrevious = bytesOfFourNrpns;
            auto first = true;

            timeBlocksWithFourEdits (state, rig.processor->getParameters(), [&rig] { rig.processBlock(); }, [&] {
                // Bytes are read one iteration late: this count belongs to the block timed in the
                // previous iteration. Reading them also waits for the send thread, and doing it
                // here keeps that wait out of the timed span.
                const auto sent = rig.takeBytesWritten();

                if (! std::exchange (first, false))
                    sentByPrevious = sent;
            });

            if (sentByPrevious != bytesOfFourNrpns)
                state.SkipWithError ("a block did not send the four NRPNs");
        }

        void processBlockAllPendingCountingOutput (benchmark::State& state)
        {
            CountingRig rig;
            auto& parameters = rig.processor->getParameters();
            // setValueNotifyingHost expects 0..1, so the real values 6 and 15 are converted first.
            // Both ids are among the gating ones that setEverySentParameter leaves alone, so the
            // bursts keep this sequencer set-up.
            parameters.getParameter ("arp_mode")->setValueNotifyingHost (parameters.getParameter ("arp_mode")->convertTo0to1 (6.0f));
            parameters.getParameter ("arp_length")->setValueNotifyingHost (parameters.getParameter ("arp_length")->convertTo0to1 (15.0f));
            rig.drain();

            // The count has to be taken before the drain: it covers the timed block alone, which
            // must have sent 48 bytes although the whole burst is pending. The drain then empties
            // the rest, so the next burst starts from nothing pending.
            timeBlocksAfterEveryEntryEdited (state, parameters, [&] { rig.processBlock(); }, [&] {
                if (rig.takeBytesWritten() != bytesOfFourNrpns)
                    state.SkipWithError ("the block did not send four NRPNs");

                rig.drain();
            });
        }

        // Written by processBlockAllPending and read for the label of row 1c, so the benchmarks
        // have to run before the rows are added; it stays 0 if that benchmark is filtered out.
        int entriesPendingAfterBurst = 0;

        void processBlockAllPending (benchmark::State& state)
        {
            Rig rig;
            rig.set ("arp_mode", 6.0f);   // the sequencer mode: all sixteen steps are sent
            rig.set ("arp_length", 15.0f);
            rig.drain();

            timeBlocksAfterEveryEntryEdited (state, rig.processor->getParameters(), [&rig] { rig.runBlock(); },
                                             [&rig] { entriesPendingAfterBurst = 4 + rig.drain(); });
        }

        //==============================================================================
        void parameterChangedOneEdit (benchmark::State& state)
        {
            Rig rig;
            auto* p = rig.findParameter ("op0_level");
            auto point = 0.3f;

            for (auto _ : state)
            {
                // Alternating 0.7 and 0.3 makes each call a real change of value. No block runs in
                // this loop, so just the notification is timed.
                point = point < 0.5f ? 0.7f : 0.3f;
                p->setValueNotifyingHost (point);
            }
        }

        //==============================================================================
        /** Blocks at the pace of a 48 kHz device while a burst of every entry and a PUSH ALL go to
            an output that waits for the cable: the longest block, and how many device writes the
            audio thread made (the instrument records who wrote). */
        struct LongestBlock
        {
            double longestNs = 0.0;
            int blocks = 0;
            size_t writesOnAudioThread = 0, writers = 0;
            // True when waitUntilWritten reported success and the instrument had received exactly
            // one patch dump.
            bool delivered = false;
        };

        LongestBlock measureLongestBlockWithWaitingOutput()
        {
            Rig rig;
            rig.processor->setSendingWithoutAudioEnabled (false);
            rig.drain();
            rig.instrument->setRecording (true);
            rig.instrument->clearReceivedMessages();
            rig.instrument->setWaitingForTheCable (true);

            // Everything is queued before the audio thread starts, so its first block already
            // meets the full load.
            setEverySentParameter (rig.processor->getParameters(), 0.6f);
            rig.processor->pushPatchDump();

            LongestBlock result;
            std::atomic<std::thread::id> audioId;
            std::thread audio ([&] {
                audioId = std::this_thread::get_id();
                const auto period = std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (512 / 48000.0));
                auto next = Clock::now();

                // 48000 / 512 is integer division and gives 93, so the loop stops after 2790
                // blocks, about 30 s at 10.67 ms each, even if the output never finishes.
                for (; result.blocks < 48000 / 512 * 30; ++result.blocks)
                {
                    const auto start = Clock::now();
                    rig.runBlock();
                    result.longestNs = std::max (result.longestNs, secondsBetween (start, Clock::now()) * nsPerSecond);

                    // Done when the processor has nothing left to hand over and the send thread
                    // has nothing left to write; checking the first alone could stop while
                    // messages are still on their way.
                    if (! rig.processor->hasOutgoingWork() && rig.processor->waitUntilWritten (0))
                        break;

                    // Advancing the previous deadline rather than the current time keeps a late
                    // block from shifting all later ones.
                    next += period;
                    std::this_thread::sleep_until (next);
                }
            });

            audio.join();
            result.delivered = rig.processor->waitUntilWritten() && rig.instrument->getNumDumpsReceived() == 1;
            const auto writers = rig.instrument->getWritingThreads();
            result.writers = writers.size();
            result.writesOnAudioThread = (size_t) std::count (writers.begin(), writers.end(), audioId.load());
            return result;
        }
    }

    void registerAudioCallbackBenchmarks()
    {
        registerRepeated ("clear", clearFloor);
        registerRepeated ("clear_per_call", clearFloorPerCall)->UseManualTime();
        registerRepeated ("atomic_store", atomicStoreFloor);
        registerRepeated ("process_nothing", processBlockNothingPending);
        registerRepeated ("process_four", processBlockFourPending)->UseManualTime();
        // The iteration count is fixed because the library would otherwise choose it from the
        // short timed part, and the untimed wait for the cable would be repeated far too often.
        registerRepeated ("process_four_waiting", processBlockFourPendingWaitingOutput)->UseManualTime()->Iterations (150);
        registerRepeated ("process_four_counting", processBlockFourPendingCountingOutput)->UseManualTime();
        registerRepeated ("process_all_counting", processBlockAllPendingCountingOutput)->UseManualTime()->Iterations (300);
        registerRepeated ("process_all", processBlockAllPending)->UseManualTime()->Iterations (300);
        registerRepeated ("parameter_changed", parameterChangedOneEdit);
    }

    void addAudioCallbackRows (std::vector<Row>& rows, const Results& results)
    {
        rows.push_back (againstFloor (results, "1a processBlock 512x2, nothing pending", "process_nothing", "clear", "buffer.clear()", 1.5,
                                      "<= 1.5x floor"));
        // The floor is the per-call variant so that both sides carry the cost of reading the clock
        // around each call.
        rows.push_back (againstFloor (results, "1b processBlock 512x2, four values pending", "process_four", "clear_per_call",
                                      "buffer.clear(), per-call timing", 3.0, "<= 3x floor"));
        rows.push_back (againstFloor (results, "1b' the same to an output that waits for the cable", "process_four_waiting",
                                      "process_four_counting", "to a counting output", 1.5, "same (<= 1.5x)"));
        rows.push_back (againstFloor (results, "1b'' the same to an output that only counts bytes", "process_four_counting",
                                      "clear_per_call", "buffer.clear(), per-call timing", std::nullopt, "-"));
        rows.push_back (againstFloor (results, "1c processBlock 512x2, every entry changed (" + std::to_string (entriesPendingAfterBurst) + " pending)",
                                      "process_all", "clear_per_call", "buffer.clear(), per-call timing", std::nullopt, "-"));
        rows.push_back (againstFloor (results, "1c'' the same to an output that only counts bytes", "process_all_counting",
                                      "clear_per_call", "buffer.clear(), per-call timing", std::nullopt, "-"));

        // Runs at this point and not through the benchmark library, so it happens even when a
        // filter leaves the benchmarks out, and it can take some 30 s.
        const auto longest = measureLongestBlockWithWaitingOutput();
        // 512 / 48000 s is 10.67 ms, so the longest block may take 1.07 ms.
        constexpr auto blockNs = 512.0 / 48000.0 * nsPerSecond;
        // Short blocks alone are not enough: the row is also missed if the burst or the dump did
        // not get through.
        rows.push_back ({ "1d longest block, burst + PUSH ALL to an output that waits for the cable", formatTime (longest.longestNs),
                          "a 512-sample block " + formatTime (blockNs), formatNumber ("%.4f blocks", longest.longestNs / blockNs),
                          "<= 1/10 block", verdictFor (longest.longestNs <= blockNs / 10.0 && longest.delivered) });
        // At least one writer is required, since an instrument that received nothing would also
        // show 0 writes on the audio thread.
        rows.push_back ({ "1d' device writes made on the audio thread, of " + std::to_string (longest.blocks) + " blocks",
                          std::to_string (longest.writesOnAudioThread), std::to_string (longest.writers) + " writing thread(s)", "",
                          "0", verdictFor (longest.writesOnAudioThread == 0 && longest.writers > 0) });

        rows.push_back (againstFloor (results, "2  parameterChanged, one setValueNotifyingHost", "parameter_changed", "atomic_store",
                                      "atomic store + flag store", std::nullopt, "-"));
    }
}
