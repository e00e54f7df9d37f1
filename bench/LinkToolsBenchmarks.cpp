// Rows 14: FIND and the MIDI monitor.

#include "BenchRigs.h"
#include "BenchRows.h"

#include "link/InstrumentFinder.h"
#include "link/MidiTrafficDecoder.h"
#include "parameters/InstrumentProtocol.h"

namespace bench
{
    namespace
    {
        /** The system's devices as a studio has them: a few that never answer. */
        class SilentPorts final : public MidiDeviceAccess
        {
        public:
            explicit SilentPorts (int count) : numPorts (count) {}

            juce::Array<juce::MidiDeviceInfo> getAvailableInputs() override { return list ("in "); }
            juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() override { return list ("out "); }

            // The callback is left unused, so an input made here delivers no message; as the
            // outputs drop what they are given, a search that asks these ports gets no reply.
            std::unique_ptr<MidiInputDevice> openInput (const juce::String&, juce::MidiInputCallback&) override
            {
                struct Silent final : MidiInputDevice
                {
                    void start() override {}
                    void stop() override {}
                };

                return std::make_unique<Silent>();
            }

            std::unique_ptr<MidiOutputDevice> openOutput (const juce::String&) override
            {
                struct Silent final : MidiOutputDevice
                {
                    void sendMessageNow (const juce::MidiMessage&) override {}
                };

                return std::make_unique<Silent>();
            }

        private:
            // Names count from 1 and are the same in both directions. The identifier carries the
            // prefix, so with two ports the inputs are "in 1" and "in 2" and the outputs "out 1"
            // and "out 2".
            juce::Array<juce::MidiDeviceInfo> list (const juce::String& prefix) const
            {
                juce::Array<juce::MidiDeviceInfo> devices;

                for (int i = 0; i < numPorts; ++i)
                    devices.add ({ "Port " + juce::String (i + 1), prefix + juce::String (i + 1) });

                return devices;
            }

            int numPorts;
        };

        /** FIND on the system's clock among eight outputs (the instrument and seven that never
            answer): from the start until the pair is found, in seconds; -1 when it was not. */
        double secondsToFindAmongEight()
        {
            VirtualInstrumentDeviceAccess access (std::make_unique<SilentPorts> (7));
            const auto clock = orvane::Clock::createSystemClock();
            InstrumentFinder finder (access, *clock);
            auto outcome = InstrumentFinder::Outcome::nothing;
            auto finished = false;
            // Set before start(), so that a search that ends at once is still noticed. The flag
            // tells that it ended and the outcome how, and the test below needs both.
            finder.onFinished = [&] (InstrumentFinder::Outcome o) { outcome = o; finished = true; };

            const auto start = juce::Time::getMillisecondCounterHiRes();
            finder.start ({});

            // A search that does not finish in time and one that finishes with another outcome
            // both give -1, which addLinkToolsRows() turns into a row marked as not measured.
            if (! dispatchUntil ([&] { return finished; }, 20000) || outcome != InstrumentFinder::Outcome::found)
                return -1.0;

            return (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        }

        void processBlockFourPendingMonitorOpen (benchmark::State& state)
        {
            Rig rig;
            // What a new processor still has to send goes out before the tap is opened, so the
            // monitor sees only the traffic of the edits.
            rig.drain();
            auto& tap = rig.processor->getTrafficTap();
            tap.setEnabled (true);
            timeBlocksWithFourEdits (state, rig.processor->getParameters(), [&rig] { rig.runBlock(); }, [&] {
                // The tap is emptied after the write has finished; taken earlier, it could miss
                // messages that would then stay behind for the next pass.
                rig.waitUntilWritten();
                tap.take();   // the monitor keeps up
            });

            if (tap.getNumDropped() > 0)
                state.SkipWithError ("the monitor lost messages");
        }

        void messageCopied (benchmark::State& state, bool open)
        {
            SteppedClock clock;
            MidiTrafficTap tap (clock);
            tap.setEnabled (open);
            const juce::uint8 controller[] { 0xb0, 0x63, 0x10 };
            int count = 0;

            for (auto _ : state)
            {
                tap.record (MidiTrafficTap::Port::midiOut, controller, 3);

                // The tap is emptied after each 1,000 messages with the timer paused, so its store
                // stays bounded over a long run and take() stays out of the figure. The closed tap
                // goes the same way, which leaves the open state as the only difference between
                // the two benchmarks.
                if (++count == 1000)
                {
                    state.PauseTiming();
                    tap.take();
                    count = 0;
                    state.ResumeTiming();
                }
            }
        }

        void messageCopiedMonitorOpen (benchmark::State& state) { messageCopied (state, true); }
        void messageCopiedMonitorClosed (benchmark::State& state) { messageCopied (state, false); }

        void messageToldInWords (benchmark::State& state)
        {
            Rig rig;
            MidiTrafficDecoder decoder (rig.processor->getEntryIndex());
            std::vector<MidiTrafficTap::Message> messages;

            // 54 << 2 is 216, the value sent. The lookup result is dereferenced unchecked, so
            // op1_level has to stay in the catalogue.
            for (const auto& m : InstrumentProtocol::makeNrpnMessages (1, findParameterSpec ("op1_level")->nrpn, 54 << 2))
                messages.push_back ({ 0.0, MidiTrafficTap::Port::midiOut, { m.getRawData(), m.getRawData() + m.getRawDataSize() } });

            size_t which = 0;

            for (auto _ : state)
            {
                auto line = decoder.decode (messages[which]);
                benchmark::DoNotOptimize (line);
                // One value spans several messages, so they are fed in sending order and start
                // over after the last. The figure is the mean over all of them, not the cost of
                // the one that completes a value.
                which = (which + 1) % messages.size();
            }
        }
    }

    void registerLinkToolsBenchmarks()
    {
        registerRepeated ("process_four_monitor", processBlockFourPendingMonitorOpen)->UseManualTime();
        registerRepeated ("monitor_copy_open", messageCopiedMonitorOpen);
        registerRepeated ("monitor_copy_closed", messageCopiedMonitorClosed);
        registerRepeated ("monitor_words", messageToldInWords);
    }

    void addLinkToolsRows (std::vector<Row>& rows, const Results& results)
    {
        // This search runs once, here, while the table is being built, and not as a registered
        // benchmark. A result of 2.10 s is shown as "+100 ms" over the answer window and is met,
        // the limit being 2.25 s.
        if (const auto seconds = secondsToFindAmongEight(); seconds >= 0.0)
            rows.push_back ({ "14a FIND among 8 outputs (the instrument and 7 silent)", formatNumber ("%.2f s", seconds),
                              "the answer window 2.00 s", formatNumber ("+%.0f ms", (seconds - 2.0) * 1000.0), "<= 2 s + 250 ms",
                              verdictFor (seconds <= 2.25) });
        else
            rows.push_back (notMeasured ("14a FIND among 8 outputs (the instrument and 7 silent)", "<= 2 s + 250 ms"));

        // The floor is the process_four benchmark of the audio callback, so a run needs both for a
        // ratio.
        rows.push_back (againstFloor (results, "14b processBlock 512x2, four values pending, MIDI monitor open", "process_four_monitor",
                                      "process_four", "the same with it closed (1b)", 1.10, "<= 1.10x"));

        if (const auto closed = results.median ("monitor_copy_closed"))
            rows.push_back ({ "14c a message seen with the monitor closed", formatTime (*closed), "-", "-", "<= 5 ns", verdictFor (*closed <= 5.0) });
        else
            rows.push_back (notMeasured ("14c a message seen with the monitor closed", "<= 5 ns"));

        // A frame at 60 Hz is about 16.7 ms, so the two limits come to about 167 ns for a copy and
        // 1.67 us for a decoded line.
        rows.push_back (againstFrame (results, "14d a message copied for the open monitor", "monitor_copy_open", 1.0e-5, "<= 1/100000 frame"));
        rows.push_back (againstFrame (results, "14e a message told in the instrument's words", "monitor_words", 1.0e-4, "<= 1/10000 frame"));
    }
}
