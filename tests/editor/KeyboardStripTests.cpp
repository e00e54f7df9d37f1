// The test note from PLAY and the space bar, and the keyboard strip under the sections.

#include "support/EditorFixture.h"

#include "editor/KeyboardStrip.h"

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

    // the space bar as X11 reports it, repeating while held: one note; let go, it ends
    const auto played = instrument->getNumNotesPlayed();
    const juce::KeyPress space (juce::KeyPress::spaceKey, {}, ' ');
    EXPECT_TRUE (e.keyPressed (space));
    EXPECT_TRUE (e.keyPressed (space));
    ASSERT_TRUE (dispatchUntil ([&] { return heldOnChannelOne (note); }));
    EXPECT_TRUE (e.keyStateChanged (false));
    ASSERT_TRUE (dispatchUntil ([&] { return ! heldOnChannelOne (note); }));
    waitUntilWritten();
    EXPECT_EQ (instrument->getNumNotesPlayed(), played + 1);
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
