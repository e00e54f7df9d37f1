// Row 11: how soon a note played in the editor, or on the keyboard input, leaves for the
// instrument: from the press (or the message's arrival) until the send thread has written it.

#include "BenchRigs.h"
#include "BenchRows.h"

namespace bench
{
    namespace
    {
        constexpr double blockNs = 512.0 / 48000.0 * nsPerSecond;          // one audio block
        constexpr double cableNs = 3 * 10.0 / 31250.0 * nsPerSecond;       // a note-on on a DIN cable

        /** Times each note-on from its start until it has been written; its note-off is not timed. */
        template <typename Play>
        void timeNotes (benchmark::State& state, Play&& play)
        {
            Rig rig;
            rig.instrument->setRecording (false);

            for (auto _ : state)
            {
                const auto start = Clock::now();
                play (rig, true);
                rig.waitUntilWritten();
                state.SetIterationTime (secondsBetween (start, Clock::now()));

                play (rig, false);
                rig.waitUntilWritten();
            }
        }

        void testNoteLeaves (benchmark::State& state)
        {
            timeNotes (state, [] (Rig& rig, bool on) {
                auto& testNote = rig.processor->getTestNote();
                on ? testNote.press() : testNote.stop();
            });
        }

        void keyboardNoteLeaves (benchmark::State& state)
        {
            timeNotes (state, [] (Rig& rig, bool on) {
                rig.processor->getNotePlayer().playFromKeyboard (on ? juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)
                                                                    : juce::MidiMessage::noteOff (1, 60));
            });
        }

        Row noteRow (const Results& results, const std::string& figure, const char* name)
        {
            const auto t = results.median (name);

            if (! t)
                return notMeasured (figure, "<= one block");

            return { figure, formatTime (*t), "512-sample block " + formatTime (blockNs) + ", cable " + formatTime (cableNs),
                     formatNumber ("%.3f blocks", *t / blockNs), "<= one block", verdictFor (*t <= blockNs) };
        }
    }

    void registerNoteBenchmarks()
    {
        registerRepeated ("test_note_leaves", testNoteLeaves)->UseManualTime();
        registerRepeated ("keyboard_note_leaves", keyboardNoteLeaves)->UseManualTime();
    }

    void addNoteRows (std::vector<Row>& rows, const Results& results)
    {
        rows.push_back (noteRow (results, "11a test note pressed until its note-on is written", "test_note_leaves"));
        rows.push_back (noteRow (results, "11b keyboard input note until it is written", "keyboard_note_leaves"));
    }
}
