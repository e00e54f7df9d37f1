// Row 15: MIDI learn: how soon a mapped knob's move reaches the instrument, from the controller
// message sent on KEYBOARD IN until the entry's NRPN is written, over 10,000 moves (no audio
// runs: the send thread sends, looking every few ms while work streams; the message loop here
// is run a millisecond at a time).

#include "BenchRigs.h"
#include "BenchRows.h"

#include "parameters/EntryIds.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace bench
{
    namespace
    {
        constexpr int numMoves = 10000;
        constexpr double blockNs = 512.0 / 48000.0 * nsPerSecond;   // one audio block

        struct Figures
        {
            double median = 0.0, worst = 0.0;
        };

        // What the one run measured, for its rows (benchmark results keep only medians of iterations).
        std::optional<Figures>& measured()
        {
            static std::optional<Figures> figures;
            return figures;
        }

        void controllerMoveLeaves (benchmark::State& state)
        {
            Rig rig;
            rig.instrument->setRecording (false);
            rig.processor->setKeyboardMidiInput (VirtualInstrument::keyboardIdentifier);
            auto& learning = rig.processor->getControllerLearning();
            const auto level = EntryIds::ofOperator (0, "level");
            rig.set (level, 30.0f);

            // an endless encoder, one step up and one down in turn: every move changes the entry
            learning.learn (level);
            rig.instrument->playOnKeyboard (juce::MidiMessage::controllerEvent (1, 74, 1));

            if (! dispatchUntil ([&] { return learning.getMapping (level) != nullptr; }))
            {
                std::fprintf (stderr, "orvane_bench: the knob was not learned\n");
                state.SkipWithError ("the knob was not learned");
                return;
            }

            learning.setMode (level, ControllerMap::Mode::relativeTwosComplement);

            // No audio runs here: the send thread takes the send step over once blocks have been
            // silent for a while (50 ms). One move first, so that the figures are the moves'.
            const auto warmUp = rig.instrument->getNumNrpnsReceived();
            rig.instrument->playOnKeyboard (juce::MidiMessage::controllerEvent (1, 74, 1));
            dispatchUntil ([&] { return rig.instrument->getNumNrpnsReceived() > warmUp; });

            for (auto _ : state)
            {
                std::vector<double> times;
                times.reserve (numMoves);

                for (int move = 0; move < numMoves; ++move)
                {
                    const auto before = rig.instrument->getNumNrpnsReceived();
                    const auto start = Clock::now();
                    rig.instrument->playOnKeyboard (juce::MidiMessage::controllerEvent (1, 74, move % 2 == 0 ? 1 : 127));

                    if (! dispatchUntil ([&] { return rig.instrument->getNumNrpnsReceived() > before; }))
                    {
                        std::fprintf (stderr, "orvane_bench: move %d never reached the instrument (taken %d, work %d, level %f, nrpns %d)\n", move,
                                      learning.getNumMessagesTaken(), (int) rig.processor->hasOutgoingWork(), (double) rig.get (level),
                                      rig.instrument->getNumNrpnsReceived());
                        state.SkipWithError ("a move never reached the instrument");
                        return;
                    }

                    times.push_back (secondsBetween (start, Clock::now()) * nsPerSecond);
                }

                std::sort (times.begin(), times.end());
                measured() = Figures { times[times.size() / 2], times.back() };
                state.SetIterationTime (measured()->median / nsPerSecond);
            }
        }
    }

    void registerControllerBenchmarks()
    {
        benchmark::RegisterBenchmark ("controller_move_leaves", controllerMoveLeaves)->Unit (benchmark::kNanosecond)->Iterations (1)->UseManualTime();
    }

    void addControllerRows (std::vector<Row>& rows)
    {
        const auto& figures = measured();
        const std::string target = "<= one block";

        if (! figures)
        {
            rows.push_back (notMeasured ("15a mapped knob moved until its NRPN is written (median of 10,000)", target));
            return;
        }

        const auto row = [&] (const std::string& figure, double ns) {
            rows.push_back ({ figure, formatTime (ns), "512-sample block " + formatTime (blockNs), formatNumber ("%.3f blocks", ns / blockNs),
                              target, verdictFor (ns <= blockNs) });
        };

        row ("15a mapped knob moved until its NRPN is written (median of 10,000)", figures->median);
        row ("15b the same, worst of 10,000", figures->worst);
    }
}
