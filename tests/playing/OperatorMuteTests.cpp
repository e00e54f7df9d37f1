// Operator mute and solo: what the instrument holds while an operator is silenced, and what is
// saved (always the real levels).

#include "support/ProcessorFixture.h"

#include "parameters/InstrumentDump.h"

using namespace orvane;

// Fixture that opens the instrument and gives the four operators known levels. The tests compare
// three views of them: what the instrument holds, what the screen's parameters say and what a dump
// carries.
class OperatorMute : public ProcessorFixture
{
protected:
    // All different and none 0, so a swapped operator, a silenced one or one missing from a dump
    // would show.
    static constexpr std::array<float, 4> real { 50.0f, 40.0f, 30.0f, 20.0f };

    void SetUp() override
    {
        openInstrument();

        for (int op = 0; op < 4; ++op)
            set (levelId (op), real[(size_t) op]);

        settle();
    }

    // Operators count from 0 in ids and calls but from 1 in the status text: op1_level belongs to
    // OP2.
    static juce::String levelId (int op) { return "op" + juce::String (op) + "_level"; }

    /** The levels the instrument holds, in the tree's units. */
    std::array<float, 4> instrumentLevels()
    {
        // A mute takes time to reach the instrument, so both waits come before the levels are
        // read.
        waitUntilWritten();
        settle();
        std::array<float, 4> levels {};

        for (int op = 0; op < 4; ++op)
            levels[(size_t) op] = findParameterSpec (levelId (op))->fromDeviceValue (instrument->getEntryValue (indexOf (levelId (op))));

        return levels;
    }

    std::array<float, 4> screenLevels() const
    {
        return { get (levelId (0)), get (levelId (1)), get (levelId (2)), get (levelId (3)) };
    }

    // Matches entries by NRPN, not by position. An operator without an entry stays at 0, which
    // differs from its real level.
    static std::array<float, 4> levelsIn (const InstrumentDump& dump)
    {
        std::array<float, 4> levels {};

        for (int op = 0; op < 4; ++op)
        {
            const auto& spec = *findParameterSpec (levelId (op));

            for (const auto& entry : dump.entries)
                if (entry.number == spec.nrpn)
                    levels[(size_t) op] = spec.fromDeviceValue (entry.value);
        }

        return levels;
    }

    OperatorMutes& mutes() { return processor->getOperatorMutes(); }
};

TEST_F (OperatorMute, TheInstrumentHearsWhatMuteAndSoloLeave)
{
    using Levels = std::array<float, 4>;

    struct Case
    {
        const char* what;
        std::function<void (OperatorMutes&)> press;
        Levels onInstrument;
        const char* status;
    };

    // Mute wins over solo: in the third case OP3 is both and stays at 0. An operator silenced by
    // another's solo is listed as muted in the status too.
    const Case cases[] {
        { "mute OP2", [] (OperatorMutes& m) { m.setMuted (1, true); }, { 50, 0, 30, 20 }, "OP2 muted" },
        { "solo OP1", [] (OperatorMutes& m) { m.setSoloed (0, true); }, { 50, 0, 0, 0 }, "OP2, OP3, OP4 muted" },
        { "solo OP1 and OP3, mute OP3", [] (OperatorMutes& m) { m.setSoloed (0, true); m.setSoloed (2, true); m.setMuted (2, true); },
          { 50, 0, 0, 0 }, "OP2, OP3, OP4 muted" },
        { "mute OP4, then un-mute it", [] (OperatorMutes& m) { m.setMuted (3, true); m.setMuted (3, false); }, real, "" },
        { "solo OP2, then un-solo it", [] (OperatorMutes& m) { m.setSoloed (1, true); m.setSoloed (1, false); }, real, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.press (mutes());
        EXPECT_EQ (instrumentLevels(), c.onInstrument);
        EXPECT_EQ (screenLevels(), real);   // the screen keeps the real levels

        // a PUSH ALL carries what the instrument is to hold; the saved sound the real levels
        const auto dumpsBefore = instrument->getNumDumpsReceived();
        processor->pushPatchDump();
        EXPECT_EQ (instrumentLevels(), c.onInstrument);
        EXPECT_EQ (instrument->getNumDumpsReceived(), dumpsBefore + 1);
        const auto saved = InstrumentDump::parse (processor->getCurrentSoundBytes().data(), (int) processor->getCurrentSoundBytes().size());
        ASSERT_TRUE (saved.has_value());
        EXPECT_EQ (levelsIn (*saved), real);

        const auto status = processor->getLinkStatusText();
        // Compares what follows the first "; ". JUCE returns an empty string when there is none,
        // which is what the un-muted cases expect.
        EXPECT_EQ (status.fromFirstOccurrenceOf ("; ", false, false), juce::String (c.status)) << status;

        // The next case starts from the real levels, so they are brought back and checked before
        // it runs.
        mutes().clear();
        processor->pushPatchDump();
        ASSERT_EQ (instrumentLevels(), real);
    }
}

TEST_F (OperatorMute, ALoadedOrReceivedSoundClearsMuteAndKeepsItsLevels)
{
    // a loaded sound sounds whole
    mutes().setMuted (0, true);
    ASSERT_EQ (instrumentLevels(), (std::array<float, 4> { 0, 40, 30, 20 }));
    // Taken while OP1 is muted, yet the bytes hold its real 50, so loading them has to bring the
    // instrument back from 0.
    auto loaded = *InstrumentDump::parse (processor->getCurrentSoundBytes().data(), (int) processor->getCurrentSoundBytes().size());
    processor->getSoundKeeper().load (loaded, "Loaded");
    EXPECT_FALSE (mutes().isAnySilenced());
    EXPECT_EQ (instrumentLevels(), real);

    // received while OP3 is muted: the instrument's 0 is the mute's, the real level stays
    mutes().setMuted (2, true);
    ASSERT_EQ (instrumentLevels(), (std::array<float, 4> { 50, 40, 0, 20 }));
    // The dump carries 0 for OP3. Taken as it is, it would overwrite the real level; instead the
    // screen keeps 30, the mute is cleared and the instrument gets its 30 again.
    instrument->sendPatchDump();
    settle();
    EXPECT_FALSE (mutes().isAnySilenced());
    EXPECT_EQ (screenLevels(), real);
    EXPECT_EQ (instrumentLevels(), real);

    // saved state while muted holds the real level
    mutes().setMuted (1, true);
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    ProcessorRig other;
    // The level travels in the state, the mute does not: the restored processor has 40 and nothing
    // silenced.
    other.processor->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FLOAT_EQ (other.get (levelId (1)), 40.0f);
    EXPECT_FALSE (other.processor->getOperatorMutes().isAnySilenced());
}
