// Notes the editor plays: the test note, the on-screen keyboard's state and the keyboard input,
// on the instrument's channel, and never left hanging.

#include "editor/panels/MidiDeviceSection.h"
#include "support/ProcessorFixture.h"

using namespace orvane;

// Fixture for tests that judge notes by what the virtual instrument receives. Each test starts
// with the instrument open and its message log empty, drives the editor's side (test note,
// on-screen keyboard or keyboard input), waits for the bytes to cross, then compares them with
// lists built by on() and off() or asks which notes are still held.
class NotePlaying : public ProcessorFixture
{
public:
    void SetUp() override
    {
        openInstrument();
        settle();
        // Cleared last, after settle(), so whatever opening the connection sent is not counted as
        // something a test caused.
        instrument->clearReceivedMessages();
    }

    /** The note messages (and all notes off) the instrument has received, as bytes. */
    std::vector<std::vector<juce::uint8>> notesHeard()
    {
        // Both ends are waited for, in this order: first our side has to finish writing, then the
        // instrument has to take in what was written. Reading the log earlier could miss the last
        // note-off.
        waitUntilWritten();
        instrument->waitUntilReceived();
        std::vector<std::vector<juce::uint8>> result;

        // Of the controllers, just all notes off, modulation (1) and sustain (64) are kept. NRPNs
        // are made of controllers such as 99 and 6, so parameter changes drop out here along with
        // SysEx; pitch bend, pressure and program changes stay in.
        for (const auto& m : instrument->getReceivedMessages())
            if (! m.isController() || m.isAllNotesOff() || m.getControllerNumber() == 1 || m.getControllerNumber() == 64)
                if (! m.isSysEx())
                    result.emplace_back (m.getRawData(), m.getRawData() + m.getRawDataSize());

        return result;
    }

    // The parameter counts channels from 0, so channel 5 is stored as 4.
    void setChannel (int channel) { set ("local_midi_channel", (float) (channel - 1)); }

    using Bytes = std::vector<std::vector<juce::uint8>>;
    // Adding a channel counted from 1 to 0x8f gives the note-on status: 0x90 for channel 1, 0x9f
    // for channel 16.
    static std::vector<juce::uint8> on (int channel, int note, int velocity) { return { (juce::uint8) (0x8f + channel), (juce::uint8) note, (juce::uint8) velocity }; }
    // Status 0x80 to 0x8f with velocity 0. The lists are compared byte by byte, so a note-on of
    // velocity 0, which also ends a note in MIDI, would not match.
    static std::vector<juce::uint8> off (int channel, int note) { return { (juce::uint8) (0x7f + channel), (juce::uint8) note, 0 }; }
};

TEST_F (NotePlaying, TheTestNoteAndTheKeyboardPlayOnTheInstrumentsChannel)
{
    auto& testNote = processor->getTestNote();
    auto& keyboard = processor->getNotePlayer().getKeyboardState();
    testNote.setNote (64);
    testNote.setVelocity (90);

    // 1 and 16 are the ends of the MIDI range, where a channel counted from the wrong base would
    // show.
    for (const auto channel : { 1, 7, 16 })
    {
        SCOPED_TRACE (channel);
        setChannel (channel);
        // The whole log is compared at the end of the pass, so it must hold nothing from the pass
        // before.
        instrument->clearReceivedMessages();

        // held: sounds until let go
        testNote.press();
        EXPECT_TRUE (dispatchUntil ([&] { return instrument->isNoteHeld (channel, 64); }));
        // stop() ends the note at once, unlike release() in the click test below, after which the
        // note runs on for its length.
        testNote.stop();

        // the on-screen keyboard: its own channel sounds, the shown-only channel does not
        keyboard.noteOn (NotePlayer::playedHere, 50, 100.0f / 127.0f);
        keyboard.noteOff (NotePlayer::playedHere, 50, 0.0f);
        keyboard.noteOn (NotePlayer::shownOnly, 52, 1.0f);
        keyboard.noteOff (NotePlayer::shownOnly, 52, 0.0f);

        // The lists must be equal in full and in order. The key's 100/127 arrives as velocity byte
        // 100, and note 52 is absent because it was played on the shown-only channel.
        EXPECT_EQ (notesHeard(), (Bytes { on (channel, 64, 90), off (channel, 64), on (channel, 50, 100), off (channel, 50) }));
        EXPECT_EQ (instrument->getNumHeldNotes(), 0);
    }
}

TEST_F (NotePlaying, AClickSoundsForTheNotesLengthAndIsRemembered)
{
    auto& testNote = processor->getTestNote();
    // Must match the clock steps below: 99 ms is still inside the note, one more reaches its end.
    testNote.setLengthMs (100);
    testNote.press();
    testNote.release();   // a click: the note goes on

    ASSERT_TRUE (dispatchUntil ([&] { return instrument->isNoteHeld (1, TestNote::defaultNote); }));
    advanceClock (99);
    EXPECT_TRUE (testNote.isSounding()) << "a click sounds for the note's length";
    advanceClock (1);
    // The end is waited for through the message loop, not expected the moment the clock moves.
    ASSERT_TRUE (dispatchUntil ([&] { return ! testNote.isSounding(); }));
    EXPECT_EQ (notesHeard(), (Bytes { on (1, TestNote::defaultNote, TestNote::defaultVelocity), off (1, TestNote::defaultNote) }));

    // the settings are in the state, not in the catalogue
    testNote.setNote (48);
    testNote.setPlayingAfterLoad (true);
    juce::MemoryBlock state;
    processor->getStateInformation (state);

    // A second processor that has had none of these calls, so the settings can reach it just
    // through the state.
    ProcessorRig other;
    other.processor->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (other.processor->getTestNote().getNote(), 48);
    EXPECT_EQ (other.processor->getTestNote().getLengthMs(), 100);
    EXPECT_TRUE (other.processor->getTestNote().isPlayingAfterLoad());
    // Pins the size of the catalogue: turning a test note setting into a parameter would change
    // it. Adding or removing another entry means changing this number too.
    EXPECT_EQ (getParameterCatalogue().size(), 246u);
}

// The result of playFromKeyboard() says whether a message is passed on. The expected bytes are
// built from the accepted messages in the same loop, so both the result and the traffic are
// checked.
TEST_F (NotePlaying, TheKeyboardInputIsRechannelledAndAllElseIsIgnored)
{
    // Differs from the messages' channel 3, so a message passed on unchanged would be noticed.
    setChannel (5);
    auto& notes = processor->getNotePlayer();

    const juce::uint8 sysex[] { 0xf0, 0x7d, 0x01, 0xf7 };
    // The note-off is the last accepted message, so no key is down at the end. The sustain pedal
    // stays down and the held count is still expected to be 0: it counts keys, not sounding notes.
    const std::vector<std::pair<juce::MidiMessage, bool>> cases {
        { juce::MidiMessage::noteOn (3, 60, (juce::uint8) 99), true },
        { juce::MidiMessage::pitchWheel (3, 9000), true },
        { juce::MidiMessage::channelPressureChange (3, 40), true },
        { juce::MidiMessage::aftertouchChange (3, 60, 30), true },
        { juce::MidiMessage::controllerEvent (3, 1, 64), true },     // modulation
        { juce::MidiMessage::controllerEvent (3, 64, 127), true },   // sustain
        { juce::MidiMessage::noteOff (3, 60), true },
        { juce::MidiMessage (sysex, (int) sizeof (sysex)), false },
        { juce::MidiMessage::controllerEvent (3, 99, 0), false },    // an NRPN's number
        { juce::MidiMessage::controllerEvent (3, 6, 10), false },    // and its data
        { juce::MidiMessage::midiClock(), false },
        { juce::MidiMessage::programChange (3, 7), false },
    };

    Bytes expected;

    for (const auto& [message, plays] : cases)
    {
        EXPECT_EQ (notes.playFromKeyboard (message), plays) << message.getDescription();

        if (plays)
        {
            // A copy, because setChannel() rewrites the status byte in place: the note-on's 0x92
            // for channel 3 becomes 0x94 for channel 5.
            auto onChannel = message;
            onChannel.setChannel (5);
            expected.emplace_back (onChannel.getRawData(), onChannel.getRawData() + onChannel.getRawDataSize());
        }
    }

    waitUntilWritten();
    instrument->waitUntilReceived();
    Bytes received;

    // The raw log is read, not notesHeard(), whose filter would hide a SysEx or a controller 99 or
    // 6 that slipped through.
    for (const auto& m : instrument->getReceivedMessages())
        received.emplace_back (m.getRawData(), m.getRawData() + m.getRawDataSize());

    EXPECT_EQ (received, expected);
    EXPECT_EQ (instrument->getNumHeldNotes(), 0);
    EXPECT_FALSE (notes.isShownAsPlaying (60));
}

TEST_F (NotePlaying, AKeyboardInputPlaysTheInstrumentAndIsFollowedLikeTheOtherDevices)
{
    // The instrument's own keys, on a port of their own delivered from the backend's thread.
    setChannel (4);
    processor->setKeyboardMidiInput (VirtualInstrument::keyboardIdentifier);
    ASSERT_EQ (processor->getKeyboardMidiInputId(), VirtualInstrument::keyboardIdentifier);
    // Built once the keyboard is chosen, so it has to show the name from the start; the later
    // checks on the same object show that it follows changes.
    MidiDeviceSection section (*processor);
    EXPECT_EQ (section.getKeyboardBox().getText(), VirtualInstrument::keyboardName);

    instrument->playOnKeyboard (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    // notesHeard() keeps program changes, so the single note-on expected below proves that this
    // one was dropped.
    instrument->playOnKeyboard (juce::MidiMessage::programChange (1, 3));
    ASSERT_TRUE (dispatchUntil ([&] { return instrument->isNoteHeld (4, 60); }));
    EXPECT_TRUE (processor->getNotePlayer().isShownAsPlaying (60));
    EXPECT_TRUE (notesHeard() == (Bytes { on (4, 60, 100) }));

    // kept in the state, with its name
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    ProcessorRig other;
    other.processor->setStateInformation (state.getData(), (int) state.getSize());
    // The remembered choice is compared, not an open port. The name matters beside the identifier
    // because an absent device is shown by its name, as the unplugged check below expects.
    EXPECT_EQ (other.processor->getDeviceChoices().getChosen (DeviceRole::keyboardIn), VirtualInstrument::keyboardIdentifier);
    EXPECT_EQ (other.processor->getDeviceChoices().getChosenName (DeviceRole::keyboardIn), VirtualInstrument::keyboardName);

    // unplugged with the key down: shown as absent, and the note ends once the instrument is
    // back (there is nowhere to send it before)
    instrument->setPluggedIn (false);
    // The loss must be noticed before the instrument is plugged back in, or the test might not go
    // through a disconnect at all. The choice outlives it: the port is expected to reopen with no
    // new setKeyboardMidiInput().
    ASSERT_TRUE (dispatchUntil ([&] { return processor->getKeyboardMidiInputId().isEmpty(); }));
    EXPECT_TRUE (dispatchUntil ([&] { return section.getKeyboardBox().getText() == MidiDeviceSection::getNotConnectedText (VirtualInstrument::keyboardName); }));
    instrument->setPluggedIn (true);
    ASSERT_TRUE (dispatchUntil ([&] { return processor->getKeyboardMidiInputId() == VirtualInstrument::keyboardIdentifier; }));
    EXPECT_TRUE (dispatchUntil ([&] { return section.getKeyboardBox().getText() == VirtualInstrument::keyboardName; }));
    ASSERT_TRUE (dispatchUntil ([&] { return instrument->getNumHeldNotes() == 0; }));

    // reopened, it plays again; choosing none ends what it held
    instrument->playOnKeyboard (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 90));
    ASSERT_TRUE (dispatchUntil ([&] { return instrument->isNoteHeld (4, 62); }));
    // An empty identifier means no keyboard.
    processor->setKeyboardMidiInput ({});
    ASSERT_TRUE (dispatchUntil ([&] { return instrument->getNumHeldNotes() == 0; }));
    // The player's own record of held notes has to be empty too, not just the instrument's.
    EXPECT_FALSE (processor->getNotePlayer().isHoldingNotes());
    EXPECT_TRUE (dispatchUntil ([&] { return section.getKeyboardBox().getText() == "OFF"; }));
}

TEST_F (NotePlaying, NoNoteHangs)
{
    struct Case
    {
        const char* what;
        // Gets the fixture as an argument, so the lambdas in the table need no capture.
        std::function<void (NotePlaying&)> change;
        int offChannel;   // where the note-off must go
    };

    const Case cases[] {
        { "the channel changes", [] (NotePlaying& t) { t.setChannel (9); }, 2 },
        { "the output is closed", [] (NotePlaying& t) { t.processor->setDirectMidiOutput ({}); }, 2 },
        { "the instrument is unplugged and comes back", [] (NotePlaying& t) {
              t.instrument->setPluggedIn (false);
              // A failing ASSERT_TRUE leaves just this lambda; the loop that called it goes on
              // with its own checks.
              ASSERT_TRUE (dispatchUntil ([&] { return t.processor->getDirectMidiOutputId().isEmpty(); }));
              t.instrument->setPluggedIn (true);
              ASSERT_TRUE (dispatchUntil ([&] { return t.processor->getDirectMidiOutputId().isNotEmpty(); }));
          }, 2 },
        { "all notes off from the menu", [] (NotePlaying& t) { t.processor->getNotePlayer().sendAllNotesOff(); }, 2 },
        { "the keyboard input's note, on a channel change", [] (NotePlaying& t) { t.setChannel (3); }, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Repeated in each pass because the cases leave things changed: one closes the output,
        // others move the channel away from 2.
        openInstrument();
        setChannel (2);
        settle();

        // The case's text selects the source: one containing "keyboard input" plays through
        // playFromKeyboard(), the others through noteOn(). Rewording a case can therefore change
        // what it tests.
        if (juce::String (c.what).contains ("keyboard input"))
            processor->getNotePlayer().playFromKeyboard (juce::MidiMessage::noteOn (1, 70, (juce::uint8) 80));
        else
            processor->getNotePlayer().noteOn (70, 0.6f);

        // The note must be sounding on channel 2 before the change, or there would be nothing that
        // could hang.
        ASSERT_TRUE (dispatchUntil ([&] { return instrument->isNoteHeld (2, 70); }));

        c.change (*this);
        waitUntilWritten();

        // A closed output's last note-offs are written by its retired writer, in its own time.
        EXPECT_TRUE (dispatchUntil ([&] { instrument->waitUntilReceived(); return instrument->getNumHeldNotes() == 0; }))
            << instrument->getNumHeldNotes() << " notes held";
        EXPECT_FALSE (processor->getNotePlayer().isHoldingNotes());
    }
}

// Uses no fixture, because the processor has to be destroyed in the middle of the test while the
// instrument stays to be asked.
TEST (NotePlayingTeardown, ANoteEndsWhenTheProcessorGoes)
{
    VirtualInstrumentDeviceAccess access;   // the instrument outlives the processor
    auto& instrument = access.getInstrument();
    auto rig = std::make_unique<ProcessorRig> (access);
    rig->openInstrument();
    rig->settle();
    // Pressed and not released, so it is left to the teardown to end the note.
    rig->processor->getTestNote().press();
    ASSERT_TRUE (dispatchUntil ([&] { return instrument.getNumHeldNotes() == 1; }));

    // Taken before the teardown, to show that it ends the note without starting another.
    const auto played = instrument.getNumNotesPlayed();
    rig.reset();
    instrument.waitUntilReceived();
    EXPECT_EQ (instrument.getNumHeldNotes(), 0);
    EXPECT_EQ (instrument.getNumNotesPlayed(), played);
}

// With playing after load switched on, each way of replacing the sound has to be followed by a
// test note, and that note has to end by itself.
TEST_F (NotePlaying, ATestNotePlayedBehindADumpEndsAfterItsLength)
{
    struct Case
    {
        const char* what;
        std::function<void (NotePlaying&)> replaceSound;
    };

    ScratchFolder scratch;
    // A scratch folder keeps the stored sound out of the user's library.
    processor->getSoundKeeper().setLibraryFolder (scratch.folder);
    ASSERT_TRUE (processor->getSoundKeeper().storeInLibrary ("Stored", true).wasOk());

    const Case cases[] {
        { "a sound loaded from the library", [] (NotePlaying& t) {
              // front() needs an entry; the sound stored above provides it.
              t.processor->getSoundKeeper().loadFromLibrary (t.processor->getSoundKeeper().getLibrary().getEntries().front());
          } },
        { "REQUEST DUMP answered", [] (NotePlaying& t) { t.processor->requestPatchDump(); } },
        { "the start-up receive", [] (NotePlaying& t) {
              // a state saved with the devices and RECEIVE, restored with the link not yet made
              t.processor->setConnectAction (LinkSettings::ConnectAction::receive);
              juce::MemoryBlock saved;
              t.processor->getStateInformation (saved);
              t.processor->setDirectMidiInput ({});
              t.processor->setDirectMidiOutput ({});
              t.processor->setStateInformation (saved.getData(), (int) saved.getSize());
              // Back to nothing, so that the rule does not act in later passes. The note is still
              // expected in this one.
              t.processor->setConnectAction (LinkSettings::ConnectAction::nothing);
          } },
        { "a candidate chosen", [] (NotePlaying& t) {
              // Candidates have to be bred before one can be chosen.
              t.processor->getSoundShaper().breed (0.3f, 7);
              t.processor->chooseCandidate (2);
          } },
    };

    auto& testNote = processor->getTestNote();
    testNote.setPlayingAfterLoad (true);
    testNote.setLengthMs (100);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Lets the pass before finish, so that none of its notes arrives after the count is taken.
        settle();
        const auto played = instrument->getNumNotesPlayed();
        c.replaceSound (*this);
        settle();
        ASSERT_TRUE (dispatchUntil ([&] { return instrument->getNumNotesPlayed() > played; }));
        // Equal to the length set above, so the note is due to end now; nothing releases it.
        advanceClock (100);
        EXPECT_TRUE (dispatchUntil ([&] { waitUntilWritten(); return instrument->getNumHeldNotes() == 0; }));
        EXPECT_FALSE (testNote.isSounding());
    }
}

TEST_F (NotePlaying, AKeyboardThatGoesLeavesTheInstrumentAsIfEveryKeyAndPedalWereLetGo)
{
    struct Case
    {
        const char* what;
        std::function<void (NotePlaying&)> keyboardGoes;
    };

    // The second case picks another port of the virtual instrument, so an input is still chosen
    // afterwards; the third leaves none.
    const Case cases[] {
        { "unplugged", [] (NotePlaying& t) {
              t.instrument->setPluggedIn (false);
              ASSERT_TRUE (dispatchUntil ([&] { return t.processor->getKeyboardMidiInputId().isEmpty(); }));
              t.instrument->setPluggedIn (true);
              ASSERT_TRUE (dispatchUntil ([&] { return t.processor->getDirectMidiOutputId().isNotEmpty(); }));
          } },
        { "another keyboard chosen", [] (NotePlaying& t) { t.processor->setKeyboardMidiInput (VirtualInstrument::inputIdentifier); } },
        { "none chosen", [] (NotePlaying& t) { t.processor->setKeyboardMidiInput ({}); } },
    };

    setChannel (3);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Chosen again in each pass, since a case can leave another keyboard or none.
        processor->setKeyboardMidiInput (VirtualInstrument::keyboardIdentifier);
        settle();

        // a chord let go under the pedal, a bend, the wheel and pressure
        for (const auto note : { 60, 64, 67 })
            instrument->playOnKeyboard (juce::MidiMessage::noteOn (1, note, (juce::uint8) 90));

        // The pedal goes down while the three keys are held, so the note-offs for 60 and 64 leave
        // both sounding; 67 still has its key down.
        instrument->playOnKeyboard (juce::MidiMessage::controllerEvent (1, 64, 127));
        // Well away from the bend's centre, 8192.
        instrument->playOnKeyboard (juce::MidiMessage::pitchWheel (1, 12000));
        instrument->playOnKeyboard (juce::MidiMessage::controllerEvent (1, 1, 90));
        instrument->playOnKeyboard (juce::MidiMessage::channelPressureChange (1, 50));
        instrument->playOnKeyboard (juce::MidiMessage::noteOff (1, 60));
        instrument->playOnKeyboard (juce::MidiMessage::noteOff (1, 64));
        // The note-off for 64 is the last message played, so its effect shows that the rest has
        // arrived. Three notes sound: two by the pedal, one by its key.
        ASSERT_TRUE (dispatchUntil ([&] { return ! instrument->isNoteHeld (3, 64) && instrument->getNumSoundingNotes() == 3; }));
        // Without this, the empty description expected below could pass with no controller moved
        // at all.
        ASSERT_TRUE (instrument->describeControllersAwayFromRest().isNotEmpty());

        c.keyboardGoes (*this);
        settle();
        // Sounding notes are counted, not held ones: with the pedal stuck down, 60 and 64 would
        // sound on with their keys up.
        EXPECT_EQ (instrument->getNumSoundingNotes(), 0);
        EXPECT_EQ (instrument->describeControllersAwayFromRest(), juce::String());
        EXPECT_FALSE (processor->getNotePlayer().isHoldingNotes());
    }
}
