/*
 * Puts a playable keyboard and a menu button on one strip. The keys work on the note player's
 * keyboard state, and a timer has the player update the notes shown. The menu acts directly on the
 * note player and the test note. Both are held by reference, and the destructor still uses the
 * note player, so they must outlive the strip.
 */
#include "editor/KeyboardStrip.h"

#include "editor/ControlLookAndFeel.h"
#include "editor/Palette.h"
#include "processor/NotePlayer.h"
#include "processor/TestNote.h"

const juce::Identifier KeyboardStrip::shownProperty { "editorKeyboardShown" };

namespace
{
    constexpr int menuWidth = 46;
    constexpr int shownNotesIntervalMs = 40;
    constexpr int lowestOctave = 0;
    constexpr int highestOctave = 8;
}

KeyboardStrip::KeyboardStrip (NotePlayer& notesToPlay, TestNote& testNoteToSet)
    : notes (notesToPlay),
      testNote (testNoteToSet),
      keyboard (notesToPlay.getKeyboardState(), juce::MidiKeyboardComponent::horizontalKeyboard)
{
    keyboard.setMidiChannel (NotePlayer::playedHere);
    keyboard.setVelocity (1.0f, true);   // lower on the key is louder
    // resized() repeats these two note numbers to count the white keys, so change them together.
    keyboard.setAvailableRange (24, 108);
    keyboard.setKeyPressBaseOctave (keyOctave);
    keyboard.setColour (juce::MidiKeyboardComponent::keyDownOverlayColourId, Palette::orange);
    keyboard.setColour (juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId, Palette::orange.withAlpha (0.3f));
    addAndMakeVisible (keyboard);

    menuButton.getProperties().set (ControlLookAndFeel::sectionTabButtonProperty, true);
    menuButton.setButtonText ("MENU");
    menuButton.setTooltip ("All notes off, and the test note's pitch, velocity and length. The keys play the instrument: "
                           "click one (lower is louder), or type on the computer's keys while the keyboard has the focus "
                           "(Z and X: octave down and up)");
    // The menu is built anew for each click, so its ticks show the test note's settings of that
    // moment.
    menuButton.onClick = [this] { createMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (menuButton)); };
    addAndMakeVisible (menuButton);

    startTimer (shownNotesIntervalMs);
}

KeyboardStrip::~KeyboardStrip()
{
    // Keys held with the mouse or the computer's keys end with the strip.
    notes.getKeyboardState().allNotesOff (NotePlayer::playedHere);
}

void KeyboardStrip::resized()
{
    auto area = getLocalBounds();
    menuButton.setBounds (area.removeFromLeft (menuWidth).reduced (2));

    // The keys follow the width: as many as fit at a readable size.
    keyboard.setBounds (area.withTrimmedLeft (4));
    // Seven of every twelve notes are white, plus the closing C: 84 * 7 / 12 + 1 = 50 keys. At 600
    // pixels a key is 12 wide; below 400 pixels the width stays at 8 and the keys no longer all
    // fit.
    const auto whiteKeys = (108 - 24) * 7 / 12 + 1;
    keyboard.setKeyWidth (juce::jmax (8.0f, (float) keyboard.getWidth() / (float) whiteKeys));
}

void KeyboardStrip::paint (juce::Graphics& g)
{
    g.fillAll (Palette::panelFill);
}

bool KeyboardStrip::keyPressed (const juce::KeyPress& key)
{
    // Z with a modifier is left unhandled here, so that the undo and redo keys can go on to a
    // parent component.
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    const auto letter = juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode());

    if (letter != 'z' && letter != 'x')
        return false;

    // At either end the octave stays put, yet the key still counts as handled.
    keyOctave = juce::jlimit (lowestOctave, highestOctave, keyOctave + (letter == 'x' ? 1 : -1));
    keyboard.setKeyPressBaseOctave (keyOctave);
    return true;
}

juce::PopupMenu KeyboardStrip::createMenu()
{
    juce::PopupMenu menu;
    menu.addItem ("All notes off", [this] {
        notes.getKeyboardState().allNotesOff (NotePlayer::playedHere);
        notes.sendAllNotesOff();
    });
    menu.addSeparator();

    juce::PopupMenu pitches, velocities, lengths;

    // Offers the Cs from 36 to 84. With middle C numbered 3, note 60 reads C3 and note 36 reads
    // C1.
    for (int note = 36; note <= 84; note += 12)
        pitches.addItem (juce::MidiMessage::getMidiNoteName (note, true, true, 3), true, testNote.getNote() == note,
                         [this, note] { testNote.setNote (note); });

    for (const auto velocity : { 32, 64, 100, 127 })
        velocities.addItem (juce::String (velocity), true, testNote.getVelocity() == velocity,
                            [this, velocity] { testNote.setVelocity (velocity); });

    // Lengths under a second get two decimals, so that 250 ms reads "0.25 s".
    for (const auto lengthMs : { 250, 500, 1000, 2000, 4000 })
        lengths.addItem (juce::String (lengthMs / 1000.0, lengthMs < 1000 ? 2 : 0) + " s", true, testNote.getLengthMs() == lengthMs,
                         [this, lengthMs] { testNote.setLengthMs (lengthMs); });

    menu.addSubMenu ("Test note", pitches);
    menu.addSubMenu ("Test note velocity", velocities);
    menu.addSubMenu ("Test note length (a click)", lengths);
    menu.addItem ("Play the test note after a sound is loaded or received", true, testNote.isPlayingAfterLoad(),
                  [this] { testNote.setPlayingAfterLoad (! testNote.isPlayingAfterLoad()); });
    return menu;
}

void KeyboardStrip::timerCallback()
{
    notes.updateShownNotes();
}
