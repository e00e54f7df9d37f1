// MIDI learn: a controller on KEYBOARD IN moves the entries mapped to it exactly as the mouse
// would (on screen, to the instrument, one undo step per gesture), takes over softly, and its
// map belongs to the setup.

#include "support/ProcessorFixture.h"

#include "parameters/EntryIds.h"

namespace
{
using Kind = ControllerSource::Kind;
using Mode = ControllerMap::Mode;
using Messages = std::vector<juce::MidiMessage>;

/** How a kind of controller says "I am at this position" (0..1). */
Messages positionMessages (Kind kind, bool fine, float position)
{
    const auto value14 = juce::roundToInt (position * 16383.0f);
    const auto value7 = juce::roundToInt (position * 127.0f);

    switch (kind)
    {
        case Kind::pitchBend: return { juce::MidiMessage::pitchWheel (2, value14) };
        case Kind::nrpn:
            return { juce::MidiMessage::controllerEvent (2, 99, 3), juce::MidiMessage::controllerEvent (2, 98, 17),
                     juce::MidiMessage::controllerEvent (2, 6, value14 >> 7), juce::MidiMessage::controllerEvent (2, 38, value14 & 127) };
        case Kind::controlChange: break;
    }

    if (fine)
        return { juce::MidiMessage::controllerEvent (2, 1, value14 >> 7), juce::MidiMessage::controllerEvent (2, 33, value14 & 127) };

    return { juce::MidiMessage::controllerEvent (2, 74, value7) };
}

const juce::String& firstIdWhere (const std::function<bool (const ParameterSpec&)>& isIt)
{
    for (const auto& spec : getParameterCatalogue())
        if (isIt (spec))
            return spec.id;

    return getParameterCatalogue().front().id;
}

class ControllerLearningFixture : public ProcessorFixture
{
protected:
    void SetUp() override
    {
        openInstrument();
        settle();
        processor->setKeyboardMidiInput (VirtualInstrument::keyboardIdentifier);
        ASSERT_EQ (processor->getKeyboardMidiInputId(), VirtualInstrument::keyboardIdentifier);
        instrument->clearReceivedMessages();
    }

    ControllerLearning& learning() { return processor->getControllerLearning(); }

    /** Plays messages on the controller (the backend's thread delivers them) and waits until
            the message thread has taken them. */
    void play (const Messages& messages)
    {
        const auto expected = learning().getNumMessagesTaken() + (int) messages.size();

        for (const auto& m : messages)
            instrument->playOnKeyboard (m);

        ASSERT_TRUE (dispatchUntil ([&] { return learning().getNumMessagesTaken() == expected; }));
    }

    void learn (const juce::String& id, const Messages& messages)
    {
        learning().learn (id);
        play (messages);
        ASSERT_NE (learning().getMapping (id), nullptr) << id;
    }

    float value (const juce::String& id) { return parameter (id).getValue(); }

    /** The controller's messages that reached the instrument (none should: they are taken). */
    int controllersPassedThrough()
    {
        waitUntilWritten();
        instrument->waitUntilReceived();
        auto count = 0;

        for (const auto& m : instrument->getReceivedMessages())
            count += m.isPitchWheel() || (m.isController() && (m.getControllerNumber() == 74 || m.getControllerNumber() == 1));

        return count;
    }

    int steps() { return processor->getEditHistory().getNumStepsMade(); }
};
}

TEST_F (ControllerLearningFixture, EachControllerKindMovesEachKindOfEntryAsTheMouseWould)
{
    const auto step = EntryIds::ofStep (0);
    const auto linkBit = firstIdWhere ([] (const auto& s) { return s.encoding == DeviceEncoding::LinkBit; });
    const juce::String entries[] { "tune", EntryIds::ofOperator (1, "level"), "transpose", "vibrato_midi_sync", step, linkBit };
    set (EntryIds::arpMode, (float) firstSequencerMode);   // the step sounds
    settle();

    struct ControllerCase
    {
        const char* what;
        Kind kind;
        bool fine;
    };

    const ControllerCase controllers[] { { "7-bit CC", Kind::controlChange, false },
                                         { "14-bit CC pair", Kind::controlChange, true },
                                         { "NRPN", Kind::nrpn, false },
                                         { "pitch bend", Kind::pitchBend, false } };

    for (const auto& c : controllers)
    {
        for (const auto& id : entries)
        {
            SCOPED_TRACE (juce::String (c.what) + " -> " + id);
            learning().forgetAll();
            learn (id, positionMessages (c.kind, c.fine, 0.0f));
            EXPECT_EQ (learning().getMapping (id)->source.kind, c.kind);

            // at the bottom end it takes over (it reached the value or crossed it); one gesture,
            // one step, whatever the controller sent meanwhile
            const auto stepsBefore = steps();
            play (positionMessages (c.kind, c.fine, 1.0f));
            EXPECT_FLOAT_EQ (value (id), 1.0f);
            play (positionMessages (c.kind, c.fine, 0.0f));
            EXPECT_FLOAT_EQ (value (id), 0.0f);
            play (positionMessages (c.kind, c.fine, 1.0f));
            EXPECT_EQ (steps() - stepsBefore, 1) << "one gesture, one step";

            // after a pause the next gesture is a step of its own
            advanceClock (EditHistory::runPauseMs + 100.0);
            play (positionMessages (c.kind, c.fine, 0.0f));
            EXPECT_EQ (steps() - stepsBefore, 2);

            settle();
            EXPECT_TRUE (agree (*this, indexOf (id)));
            EXPECT_EQ (controllersPassedThrough(), 0) << "a mapped controller never reaches the instrument itself";

            // undo takes the gesture back, on screen and on the instrument
            ASSERT_TRUE (processor->getEditHistory().undo());
            EXPECT_FLOAT_EQ (value (id), 1.0f);
            settle();
            EXPECT_TRUE (agree (*this, indexOf (id)));
            advanceClock (EditHistory::runPauseMs + 100.0);
        }
    }

    // a 14-bit pair's fine half reaches a float entry between the 7-bit steps
    learning().forgetAll();
    parameter ("tune").setValueNotifyingHost (0.0f);
    learn ("tune", positionMessages (Kind::controlChange, true, 0.0f));
    play (positionMessages (Kind::controlChange, true, 0.5f));
    EXPECT_NEAR (value ("tune"), parameter ("tune").convertTo0to1 (parameter ("tune").convertFrom0to1 (8192.0f / 16383.0f)), 1.0e-6f);
    EXPECT_EQ (learning().getMapping ("tune")->source.describe(), "CC 1+33 (14-bit, ch 2)");
}

TEST_F (ControllerLearningFixture, RelativeEncodersStepEachWayAndStopAtTheEnds)
{
    struct Case
    {
        Mode mode;
        int up, down;
    };

    const Case cases[] { { Mode::relativeTwosComplement, 1, 127 }, { Mode::relativeSignedBit, 1, 65 }, { Mode::relativeOffset64, 65, 63 } };
    const auto level = EntryIds::ofOperator (0, "level");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (ControllerMap::describe (c.mode));
        set (level, 10.0f);
        learning().forgetAll();
        learn (level, { juce::MidiMessage::controllerEvent (2, 74, c.up) });
        learning().setMode (level, c.mode);

        play ({ juce::MidiMessage::controllerEvent (2, 74, c.up), juce::MidiMessage::controllerEvent (2, 74, c.up),
                juce::MidiMessage::controllerEvent (2, 74, c.up) });
        EXPECT_FLOAT_EQ (get (level), 13.0f);
        play ({ juce::MidiMessage::controllerEvent (2, 74, c.down) });
        EXPECT_FLOAT_EQ (get (level), 12.0f);

        set (level, 1.0f);
        play ({ juce::MidiMessage::controllerEvent (2, 74, c.down), juce::MidiMessage::controllerEvent (2, 74, c.down) });
        EXPECT_FLOAT_EQ (get (level), 0.0f) << "never past the end";
        settle();
        EXPECT_TRUE (agree (*this, indexOf (level)));
    }

    EXPECT_EQ (ControllerMap::relativeSteps (Mode::relativeTwosComplement, 125), -3);
    EXPECT_EQ (ControllerMap::relativeSteps (Mode::relativeSignedBit, 67), -3);
    EXPECT_EQ (ControllerMap::relativeSteps (Mode::relativeOffset64, 61), -3);
}

TEST_F (ControllerLearningFixture, AControllerAwayFromTheValueTakesOverOnlyOnceItCrossesIt)
{
    parameter ("tune").setValueNotifyingHost (0.5f);
    const auto at = [] (float position) { return positionMessages (Kind::controlChange, false, position); };
    learn ("tune", at (0.0f));
    const auto middle = value ("tune");

    struct Case
    {
        float position;
        bool takesOver;
    };

    // up from the bottom: not yet, not yet, across
    for (const auto& c : { Case { 0.2f, false }, Case { 0.4f, false }, Case { 0.7f, true }, Case { 0.6f, true } })
    {
        play (at (c.position));
        EXPECT_EQ (! juce::approximatelyEqual (value ("tune"), middle), c.takesOver) << c.position;
        EXPECT_EQ (learning().getPickupWaiting ("tune").has_value(), ! c.takesOver) << "shown while it waits";
    }

    // moved by the mouse (or a load, or the instrument) meanwhile: it waits again
    parameter ("tune").setValueNotifyingHost (0.1f);
    play (at (0.9f));
    play (at (0.8f));
    EXPECT_FLOAT_EQ (value ("tune"), 0.1f) << "still above the value, never crossed it";
    play (at (0.05f));
    EXPECT_NEAR (value ("tune"), 0.05f, 0.01f);
}

TEST_F (ControllerLearningFixture, AMacroMovesEachEntryOverItsOwnRangeAsOneStep)
{
    const auto level = EntryIds::ofOperator (0, "level");
    learn ("tune", positionMessages (Kind::controlChange, false, 0.0f));
    learning().addToMacro (level, learning().getMapping ("tune")->source);
    learning().setRange (level, 1.0f, 0.0f);   // inverted
    learning().setRange ("tune", 0.25f, 0.75f);
    parameter (level).setValueNotifyingHost (1.0f);   // where the inverted range starts

    // each entry takes over where the knob reaches it: OP 1 at once, TUNE once past its middle
    const auto stepsBefore = steps();
    play (positionMessages (Kind::controlChange, false, 0.0f));
    EXPECT_FLOAT_EQ (value ("tune"), 0.5f);
    EXPECT_TRUE (learning().getPickupWaiting ("tune").has_value());
    play (positionMessages (Kind::controlChange, false, 1.0f));
    EXPECT_NEAR (value ("tune"), 0.75f, 0.01f);
    EXPECT_FLOAT_EQ (value (level), 0.0f);
    EXPECT_EQ (steps() - stepsBefore, 1);
    EXPECT_EQ (processor->getEditHistory().getUndoDescription(), "CC 74 (ch 2)");

    processor->getEditHistory().undo();
    EXPECT_FLOAT_EQ (value (level), 1.0f);
    settle();
    EXPECT_TRUE (screenEqualsInstrument (*this));
}

TEST_F (ControllerLearningFixture, LearningAMappedControllerMovesItAndForgettingLetsItGo)
{
    const auto cc74 = positionMessages (Kind::controlChange, false, 0.0f);
    learn ("tune", cc74);
    learn ("transpose", cc74);
    EXPECT_EQ (learning().getMapping ("tune"), nullptr) << "moved, not shared";
    EXPECT_EQ (learning().getMap().getMappings().size(), 1u);

    // learning another controller for the same entry replaces its controller
    learn ("transpose", positionMessages (Kind::pitchBend, false, 0.0f));
    EXPECT_EQ (learning().getMapping ("transpose")->source.kind, Kind::pitchBend);

    // a wait that is stopped maps nothing, and lets the controllers pass again
    learning().learn ("tune");
    learning().cancelLearning();
    EXPECT_EQ (controllersPassedThrough(), 0);
    instrument->playOnKeyboard (juce::MidiMessage::controllerEvent (2, 1, 64));   // the modulation wheel: played, not learned
    ASSERT_TRUE (dispatchUntil ([&] { return controllersPassedThrough() == 1; }));
    EXPECT_EQ (learning().getMapping ("tune"), nullptr);

    learning().forget ("transpose");
    const auto before = value ("transpose");
    instrument->playOnKeyboard (juce::MidiMessage::pitchWheel (2, 16383));
    ASSERT_TRUE (dispatchUntil ([&] { return controllersPassedThrough() == 2; })) << "a forgotten controller plays the instrument again";
    EXPECT_FLOAT_EQ (value ("transpose"), before);
}

TEST_F (ControllerLearningFixture, TheMapIsTheSetupKeptOverLoadsComparisonUndoStateAndAFile)
{
    learn ("tune", positionMessages (Kind::controlChange, false, 0.0f));
    learning().setRange ("tune", 0.2f, 0.8f);
    learning().setMode ("tune", Mode::relativeSignedBit);
    const auto same = [this] (ControllerLearning& l) {
        const auto* m = l.getMapping ("tune");
        return m != nullptr && m->source == learning().getMapping ("tune")->source && juce::approximatelyEqual (m->low, 0.2f)
               && juce::approximatelyEqual (m->high, 0.8f) && m->mode == Mode::relativeSignedBit;
    };

    // a loaded sound, A/B, undo, reset (unless asked)
    processor->keepSoundForComparison();
    processor->getSoundShaper().mutate ({}, 1.0f, 3);
    processor->swapCompareSound();
    processor->getEditHistory().undo();
    processor->resetToDefaults();
    EXPECT_TRUE (same (learning()));

    // the saved state
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    ProcessorRig other;
    other.processor->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_TRUE (same (other.processor->getControllerLearning()));

    // a map file, and what a damaged one leaves
    const auto file = juce::File::createTempFile (ControllerLearning::fileSuffix);
    ASSERT_TRUE (learning().exportTo (file).wasOk());
    ProcessorRig third;
    ASSERT_TRUE (third.processor->getControllerLearning().importFrom (file).wasOk());
    EXPECT_TRUE (same (third.processor->getControllerLearning()));

    struct Damaged
    {
        const char* what;
        const char* text;
        bool reads;
        size_t mappings;
    };

    const Damaged damaged[] {
        { "not XML", "garbage", false, 1 },
        { "another document", "<SOMETHING/>", false, 1 },
        { "an unknown entry and a bad controller left out",
          "<CONTROLLER_MAP><MAPPING controller=\"cc 2 74\" entry=\"nonsense\"/><MAPPING controller=\"cc 99 500\" entry=\"tune\"/>"
          "<MAPPING controller=\"bend 3\" entry=\"transpose\" low=\"nan\" high=\"7\" mode=\"odd\"/></CONTROLLER_MAP>",
          true, 1 },
    };

    for (const auto& d : damaged)
    {
        SCOPED_TRACE (d.what);
        ASSERT_TRUE (file.replaceWithText (d.text));
        EXPECT_EQ (third.processor->getControllerLearning().importFrom (file).wasOk(), d.reads);
        EXPECT_EQ (third.processor->getControllerLearning().getMap().getMappings().size(), d.mappings);
    }

    const auto* read = third.processor->getControllerLearning().getMapping ("transpose");
    ASSERT_NE (read, nullptr);
    EXPECT_FLOAT_EQ (read->low, 0.0f);
    EXPECT_FLOAT_EQ (read->high, 1.0f);
    EXPECT_EQ (read->mode, Mode::absolute);
    file.deleteFile();

    // Reset forgets the map only when asked
    processor->resetToDefaults (true);
    EXPECT_TRUE (learning().getMap().getMappings().empty());
}

TEST_F (ControllerLearningFixture, AControllerUnpluggedMidGestureLeavesOneStepAndTheInstrumentEqualToTheScreen)
{
    learn ("tune", positionMessages (Kind::nrpn, false, 0.0f));
    const auto stepsBefore = steps();
    play (positionMessages (Kind::nrpn, false, 0.6f));
    settle();

    // half an NRPN, then the cable goes (here the instrument's too: nothing changes meanwhile)
    play ({ juce::MidiMessage::controllerEvent (2, 99, 3) });
    instrument->setPluggedIn (false);
    ASSERT_TRUE (dispatchUntil ([&] { return processor->getKeyboardMidiInputId().isEmpty(); }));
    instrument->setPluggedIn (true);
    ASSERT_TRUE (dispatchUntil ([&] { return processor->getKeyboardMidiInputId() == VirtualInstrument::keyboardIdentifier; }));
    settle();
    EXPECT_TRUE (screenEqualsInstrument (*this));
    EXPECT_EQ (steps() - stepsBefore, 1);

    // back, it takes over afresh once it reaches the value, and its data alone chooses no NRPN
    play ({ juce::MidiMessage::controllerEvent (2, 6, 10) });
    EXPECT_NEAR (value ("tune"), 0.6f, 0.01f);
    play (positionMessages (Kind::nrpn, false, 0.6f));
    play (positionMessages (Kind::nrpn, false, 0.3f));
    EXPECT_NEAR (value ("tune"), 0.3f, 0.01f);
}

TEST_F (ControllerLearningFixture, AFastKnobOnADinLinkStaysWithinTheCapAndTheInstrumentCatchesUp)
{
    // four entries on one knob, turned at 200 messages a second for a second
    processor->setSendingWithoutAudioEnabled (false);   // simulated time only
    processor->setPacing (LinkSettings::Pacing::din);
    const juce::String ids[] { "tune", EntryIds::ofOperator (0, "level"), EntryIds::ofOperator (1, "level"), "volume" };
    learn (ids[0], positionMessages (Kind::controlChange, false, 0.0f));

    for (const auto& id : ids)
    {
        learning().addToMacro (id, learning().getMapping (ids[0])->source);
        parameter (id).setValueNotifyingHost (0.0f);
    }

    runBlocks (96);   // two seconds: what waited has left
    instrument->clearReceivedMessages();
    const auto cap = (size_t) LinkSettings::dinBytesPerSecond;
    const auto bytes = [this] {
        size_t total = 0;

        for (const auto& m : instrument->getReceivedMessages())
            total += (size_t) m.getRawDataSize();

        return total;
    };

    for (int move = 1; move <= 200; ++move)
    {
        play ({ juce::MidiMessage::controllerEvent (2, 74, (move * 3) % 128) });
        runBlocks (1, 240);   // 5 ms at 48 kHz
    }

    instrument->waitUntilReceived();
    EXPECT_LE (bytes(), cap + 923) << "within the cap over the second the knob turned";
    runBlocks (94);   // a second after it stops
    instrument->waitUntilReceived();
    EXPECT_TRUE (screenEqualsInstrument (*this));
}
