// The test note from PLAY and the space bar, and the keyboard strip under the sections.

#include "support/EditorFixture.h"

#include "editor/shell/HeldKeys.h"
#include "editor/shell/KeyboardStrip.h"
#include "parameters/ParameterDescriptions.h"

using namespace orvane;

using namespace sectiontests;

class KeyboardStripTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        openInstrument();
        settle();
        processor->getTestNote().setLengthMs (60);
    }

    bool heldOnChannelOne (int note) { return instrument->isNoteHeld (1, note); }
};

TEST_F (KeyboardStripTest, PlayAndTheSpaceBarSoundTheTestNote)
{
    auto& e = createEditor();
    const auto note = TestNote::defaultNote;

    // PLAY held: sounds until let go
    e.getPlayButton().setState (juce::Button::buttonDown);
    ASSERT_TRUE (dispatchUntil ([&] { return heldOnChannelOne (note); }));
    advanceClock (2 * TestNote::clickMs);   // held longer than a click: letting go ends it
    e.getPlayButton().setState (juce::Button::buttonNormal);
    ASSERT_TRUE (dispatchUntil ([&] { return ! heldOnChannelOne (note); }));

    // the space bar as X11 reports it, repeating while held: a press repeated alone (JUCE took
    // out the release), or a release and a press (on a busy machine it could not): one note,
    // ended once the key is let go for good
    const auto played = instrument->getNumNotesPlayed();
    const juce::KeyPress space (juce::KeyPress::spaceKey, {}, ' ');
    EXPECT_TRUE (e.keyPressed (space));
    EXPECT_TRUE (e.keyPressed (space));
    ASSERT_TRUE (dispatchUntil ([&] { return heldOnChannelOne (note); }));

    for (int repeat = 0; repeat < 20; ++repeat)
    {
        advanceClock (40.0);   // X11's repeat rate, 25 a second
        EXPECT_TRUE (e.keyStateChanged (false));
        e.updateTopBar();
        advanceClock (HeldKeys::repeatGraceMs / 2);
        EXPECT_TRUE (e.keyPressed (space));
        ASSERT_TRUE (flushMessageQueue());
    }

    waitUntilWritten();
    EXPECT_TRUE (heldOnChannelOne (note)) << "a repeat is no release";
    EXPECT_TRUE (e.keyStateChanged (false));
    advanceClock (HeldKeys::repeatGraceMs);
    ASSERT_TRUE (dispatchUntil ([&] { return ! heldOnChannelOne (note); }));
    waitUntilWritten();
    EXPECT_EQ (instrument->getNumNotesPlayed(), played + 1);
}

TEST_F (KeyboardStripTest, AKeyOfTheStripHeldDownIsOneNoteHoweverItRepeats)
{
    auto& e = createEditor();
    click (e.getKeyboardButton());
    auto& keys = e.getKeyboardStrip().getKeyboard();
    const auto note = 12 * e.getKeyboardStrip().getKeyOctave();   // "a" plays the octave's C
    const juce::KeyPress a ('a', {}, 'a');

    ASSERT_TRUE (keys.keyPressed (a));
    ASSERT_TRUE (dispatchUntil ([&] { return heldOnChannelOne (note); }));

    for (int repeat = 0; repeat < 20; ++repeat)
    {
        advanceClock (40.0);
        keys.keyStateChanged (false);
        advanceClock (HeldKeys::repeatGraceMs / 2);
        EXPECT_TRUE (keys.keyPressed (a));
        EXPECT_TRUE (keys.keyPressed (a));   // and a press whose release JUCE took out
    }

    keys.keyStateChanged (false);
    advanceClock (HeldKeys::repeatGraceMs);
    ASSERT_TRUE (dispatchUntil ([&] { return ! heldOnChannelOne (note); }));
    waitUntilWritten();
    EXPECT_EQ (instrument->getNumNotesPlayed(), 1);

    // two real presses are two notes, and a key held when the focus goes ends with it
    ASSERT_TRUE (keys.keyPressed (a));
    ASSERT_TRUE (dispatchUntil ([&] { return heldOnChannelOne (note); }));
    keys.focusLost (juce::Component::focusChangedDirectly);
    ASSERT_TRUE (dispatchUntil ([&] { return ! heldOnChannelOne (note); }));
    waitUntilWritten();
    EXPECT_EQ (instrument->getNumNotesPlayed(), 2);
}

TEST_F (KeyboardStripTest, KeysShowsTheStripUnderTheSectionsAndIsRemembered)
{
    auto& e = createEditor();
    auto& strip = e.getKeyboardStrip();
    const auto heightWithout = e.getHeight();
    EXPECT_FALSE (strip.isVisible());

    click (e.getKeyboardButton());
    EXPECT_TRUE (strip.isVisible());
    EXPECT_TRUE (e.getKeyboardButton().getToggleState());
    EXPECT_EQ (e.getHeight(), heightWithout + EditorLayout::rowGap + EditorLayout::keyboardHeight);
    EXPECT_EQ (strip.getHeight(), EditorLayout::keyboardHeight);
    EXPECT_EQ (strip.getRight(), e.getWidth() - EditorLayout::outerMargin);

    destroyEditor();
    auto& again = createEditor();
    EXPECT_TRUE (again.getKeyboardStrip().isVisible());
    EXPECT_TRUE (again.getKeyboardButton().getToggleState());

    click (again.getKeyboardButton());
    EXPECT_FALSE (again.getKeyboardStrip().isVisible());
    EXPECT_EQ (again.getHeight(), heightWithout);
}

TEST_F (KeyboardStripTest, TheStripsKeysSoundAndIncomingNotesLightUp)
{
    auto& e = createEditor();
    click (e.getKeyboardButton());
    auto& keyboard = e.getKeyboardStrip().getKeyboard();
    auto& state = processor->getNotePlayer().getKeyboardState();

    // what the strip's keys play (the mouse and the computer's keys go through JUCE's keyboard
    // onto this state, on the strip's channel) sounds on the instrument
    ASSERT_EQ (keyboard.getMidiChannel(), NotePlayer::playedHere);
    state.noteOn (keyboard.getMidiChannel(), 60, 0.5f);
    ASSERT_TRUE (dispatchUntil ([&] { return heldOnChannelOne (60); }));

    // the strip going ends the notes held on it
    destroyEditor();
    ASSERT_TRUE (dispatchUntil ([&] { return ! heldOnChannelOne (60); }));

    // a note the instrument plays lights up, and sounds nothing back
    auto& again = createEditor();
    click (again.getKeyboardButton());
    waitUntilWritten();
    instrument->clearReceivedMessages();
    set ("local_pass_midi", 0.0f);
    deliver (juce::MidiMessage::noteOn (1, 67, (juce::uint8) 90));
    EXPECT_TRUE (dispatchUntil ([&] { return state.isNoteOn (NotePlayer::shownOnly, 67); }));
    deliver (juce::MidiMessage::noteOff (1, 67));
    EXPECT_TRUE (dispatchUntil ([&] { return ! state.isNoteOn (NotePlayer::shownOnly, 67); }));
    waitUntilWritten();
    EXPECT_TRUE (instrument->getReceivedMessages().empty());
}

TEST_F (KeyboardStripTest, EachKeyShowsTheLetterThatPlaysItAndNoteNamesAgree)
{
    auto& e = createEditor();
    click (e.getKeyboardButton());
    auto& keys = e.getKeyboardStrip().getKeyboard();
    auto& state = processor->getNotePlayer().getKeyboardState();

    // every computer key's letter is shown on the key it plays, at two octaves
    for (const auto octave : { 5, 3 })
    {
        keys.setOctave (octave);

        for (const auto letter : KeyboardStrip::playingKeys)
        {
            const juce::KeyPress press ((int) letter, {}, letter);
            ASSERT_TRUE (keys.keyPressed (press));
            const auto note = 12 * octave + KeyboardStrip::playingKeys.indexOfChar (letter);
            EXPECT_TRUE (state.isNoteOn (NotePlayer::playedHere, note)) << juce::String::charToString (letter);
            EXPECT_EQ (keys.getKeyLetter (note), juce::String::charToString (letter).toUpperCase());
            keys.focusLost (juce::Component::focusChangedDirectly);
        }

        EXPECT_EQ (keys.getKeyLetter (12 * octave - 1), "");
        EXPECT_EQ (keys.getKeyLetter (12 * octave + KeyboardStrip::playingKeys.length()), "");
    }

    // one convention: middle C (MIDI note 60) is C4 on the keys, in the ROLL and in the menu
    EXPECT_EQ (keys.getWhiteNoteText (60), "C4");
    EXPECT_EQ (keys.getWhiteNoteText (62), "");
    EXPECT_EQ (ParameterDescriptions::noteName (60), "C4");
    EXPECT_TRUE (e.getKeyboardStrip().getMenuButton().getTooltip().contains ("MIDI note 60, is C4"));

    juce::StringArray pitches;

    const auto menu = e.getKeyboardStrip().createMenu();

    for (juce::PopupMenu::MenuItemIterator item (menu, true); item.next();)
        if (item.getItem().text.startsWith ("C"))
            pitches.add (item.getItem().text);

    EXPECT_EQ (pitches.joinIntoString (" "), "C2 C3 C4 C5 C6");
}
