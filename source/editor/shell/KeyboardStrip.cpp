/*
 * Plays notes from the mouse and the computer's keys into the note player's keyboard state, and
 * builds the menu that sets the test note. A typed key passes through the held-key filter, becomes
 * a note from its place in the letter row and the octave, and is remembered until its release is
 * final. The strip's timer completes those releases; without it a typed note would last until the
 * focus is lost. Keys that the inner keyboard leaves unused go on to the strip, which takes Z and
 * X for the octave.
 */
#include "editor/shell/KeyboardStrip.h"

#include "editor/look/ControlLookAndFeel.h"
#include "editor/look/Palette.h"
#include "parameters/ParameterDescriptions.h"
#include "playing/NotePlayer.h"
#include "playing/TestNote.h"

namespace orvane
{

const juce::Identifier KeyboardStrip::shownProperty { "editorKeyboardShown" };
// The index is the number of semitones above the octave's C: a is 0, w is 1, k is 12 and the
// semicolon is 16. Playing and labelling both read it, so a changed order moves the two together.
const juce::String KeyboardStrip::playingKeys { "awsedftgyhujkolp;" };

namespace
{
    constexpr int menuWidth = 46;
    constexpr int shownNotesIntervalMs = 20;
    constexpr int lowestOctave = 0;
    constexpr int highestOctave = 8;
    // MidiKeyboardState takes velocity as 0 to 1, so this stands for MIDI velocity 100.
    constexpr float keyVelocity = 100.0f / 127.0f;   // of a note played on the computer's keys
}

KeyboardStrip::PlayedKeys::PlayedKeys (juce::MidiKeyboardState& stateToPlay, const Clock& clock)
    : juce::MidiKeyboardComponent (stateToPlay, juce::MidiKeyboardComponent::horizontalKeyboard),
      keyState (stateToPlay),
      heldKeys (clock)
{
    clearKeyMappings();   // the keys are played here, not by JUCE's own mapping
}

void KeyboardStrip::PlayedKeys::setOctave (int newOctave)
{
    octave = juce::jlimit (0, 9, newOctave);
    repaint();   // the letters move with the octave
}

juce::String KeyboardStrip::PlayedKeys::getKeyLetter (int note) const
{
    // In octave 5, note 67 gives 67 - 60 = 7, the letter G; notes below 60 or above 76 get no
    // letter.
    const auto offset = note - 12 * octave;

    if (! juce::isPositiveAndBelow (offset, playingKeys.length()))
        return {};

    return juce::String::charToString (playingKeys[offset]).toUpperCase();
}

juce::String KeyboardStrip::PlayedKeys::getWhiteNoteText (int note)
{
    return note % 12 == 0 ? ParameterDescriptions::noteName (note) : juce::String();
}

void KeyboardStrip::PlayedKeys::drawWhiteNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown,
                                               bool isOver, juce::Colour lineColour, juce::Colour textColour)
{
    juce::MidiKeyboardComponent::drawWhiteNote (note, g, area, isDown, isOver, lineColour, textColour);

    if (const auto letter = getKeyLetter (note); letter.isNotEmpty())
    {
        g.setColour (textColour);
        g.setFont (juce::FontOptions (juce::jmin (11.0f, getKeyWidth() * 0.9f), juce::Font::bold));
        // between the black keys' ends and the note name at the bottom
        const auto top = area.getY() + getBlackNoteLength();
        // On a key 60 pixels high with black keys of 33, the letter lies between 33 and 47, which
        // leaves 13 for the note name; on a short key it still gets 8.
        g.drawText (letter, area.withTop (top).withBottom (juce::jmax (top + 8.0f, area.getBottom() - 13.0f)),
                    juce::Justification::centred, false);
    }
}

void KeyboardStrip::PlayedKeys::drawBlackNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown,
                                               bool isOver, juce::Colour noteFillColour)
{
    juce::MidiKeyboardComponent::drawBlackNote (note, g, area, isDown, isOver, noteFillColour);

    if (const auto letter = getKeyLetter (note); letter.isNotEmpty())
    {
        g.setColour (juce::Colours::white);
        g.setFont (juce::FontOptions (juce::jmin (11.0f, area.getWidth() * 1.1f), juce::Font::bold));
        g.drawText (letter, area.withTrimmedTop (area.getHeight() * 0.55f), juce::Justification::centred, false);
    }
}

bool KeyboardStrip::PlayedKeys::keyPressed (const juce::KeyPress& key)
{
    // Keys with a modifier are left unused, so that shortcuts can still get them.
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    // Lower case makes the key match playingKeys whichever case its code comes in; the same code
    // then identifies it in heldKeys and notesOfKeys.
    const auto code = (int) juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode());
    const auto offset = playingKeys.indexOfChar ((juce::juce_wchar) code);

    if (offset < 0)
        return false;

    // A repeat of a held key (with or without the release X11 sends before it) is no new note.
    if (heldKeys.press (code))
    {
        const auto note = juce::jlimit (0, 127, 12 * octave + offset);
        // Kept because the octave may change while the key is held: the note off has to go to the
        // note that was started.
        notesOfKeys[code] = note;
        keyState.noteOn (getMidiChannel(), note, keyVelocity);
    }

    // Repeats count as used too, so they do not travel on to the parent.
    return true;
}

// The report does not say which key went up, so each key with a sounding note is checked against
// its real state. The note goes on for now; endReleasedKeys() ends it once no repeat has followed.
bool KeyboardStrip::PlayedKeys::keyStateChanged (bool isKeyDown)
{
    if (isKeyDown)
        return false;

    auto used = false;

    for (const auto& [key, note] : notesOfKeys)
    {
        if (heldKeys.isDown (key) && ! juce::KeyPress::isKeyCurrentlyDown (key))
        {
            heldKeys.release (key);
            used = true;
        }
    }

    return used;
}

void KeyboardStrip::PlayedKeys::focusLost (FocusChangeType cause)
{
    // Keys let go elsewhere are never reported here: their notes end now.
    for (const auto key : heldKeys.releaseAll())
        endNoteOf (key);

    juce::MidiKeyboardComponent::focusLost (cause);
}

void KeyboardStrip::PlayedKeys::endReleasedKeys()
{
    for (const auto& [key, releasedAtMs] : heldKeys.takeFinalReleases())
        endNoteOf (key);
}

void KeyboardStrip::PlayedKeys::endNoteOf (int key)
{
    if (const auto found = notesOfKeys.find (key); found != notesOfKeys.end())
    {
        keyState.noteOff (getMidiChannel(), found->second, 0.0f);
        notesOfKeys.erase (found);
    }
}

//==============================================================================
KeyboardStrip::KeyboardStrip (NotePlayer& notesToPlay, TestNote& testNoteToSet, const Clock& clock)
    : notes (notesToPlay),
      testNote (testNoteToSet),
      keyboard (notesToPlay.getKeyboardState(), clock)
{
    keyboard.setMidiChannel (NotePlayer::playedHere);
    keyboard.setVelocity (1.0f, true);   // lower on the key is louder
    keyboard.setAvailableRange (24, 108);
    keyboard.setBlackNoteLengthProportion (0.55f);   // room under the black keys for the letters
    keyboard.setColour (juce::MidiKeyboardComponent::keyDownOverlayColourId, Palette::orange);
    keyboard.setColour (juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId, Palette::orange.withAlpha (0.3f));
    addAndMakeVisible (keyboard);

    menuButton.getProperties().set (ControlLookAndFeel::sectionTabButtonProperty, true);
    menuButton.setButtonText ("MENU");
    menuButton.setTooltip ("All notes off, and the test note's pitch, velocity and length. The keys play the instrument: "
                           "click one (lower is louder), or type on the computer's keys while the keyboard has the focus "
                           "(Z and X: octave down and up; each key shows its letter). Note names: middle C, "
                           "MIDI note 60, is C4 everywhere in the editor");
    // Built anew at each click, so the ticks show the test note's present settings.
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
    // Notes 24 to 108 are 7 octaves of 7 white keys plus the top C, 50 in all, so 1000 pixels give
    // 20 each. Under 400 pixels the keys stay 8 wide and no longer all fit.
    const auto whiteKeys = (108 - 24) * 7 / 12 + 1;
    keyboard.setKeyWidth (juce::jmax (8.0f, (float) keyboard.getWidth() / (float) whiteKeys));
}

void KeyboardStrip::paint (juce::Graphics& g)
{
    g.fillAll (Palette::panelFill);
}

bool KeyboardStrip::keyPressed (const juce::KeyPress& key)
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    const auto letter = juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode());

    if (letter != 'z' && letter != 'x')
        return false;

    // Stops at 0 and 8; in octave 8 the last letter plays 96 + 16 = 112, still within MIDI's 127.
    // At a limit the key counts as used all the same.
    keyboard.setOctave (juce::jlimit (lowestOctave, highestOctave, keyboard.getOctave() + (letter == 'x' ? 1 : -1)));
    return true;
}

juce::PopupMenu KeyboardStrip::createMenu()
{
    juce::PopupMenu menu;
    // Clearing the keyboard state ends the notes held on that channel; sendAllNotesOff() is a
    // separate request to the player, made whether or not a note is held here.
    menu.addItem ("All notes off", [this] {
        notes.getKeyboardState().allNotesOff (NotePlayer::playedHere);
        notes.sendAllNotesOff();
    });
    menu.addSeparator();

    juce::PopupMenu pitches, velocities, lengths;

    // Offers the Cs from 36 to 84; a test note at another pitch leaves none of them ticked.
    for (int note = 36; note <= 84; note += 12)
        pitches.addItem (ParameterDescriptions::noteName (note), true, testNote.getNote() == note,
                         [this, note] { testNote.setNote (note); });

    for (const auto velocity : { 32, 64, 100, 127 })
        velocities.addItem (juce::String (velocity), true, testNote.getVelocity() == velocity,
                            [this, velocity] { testNote.setVelocity (velocity); });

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

// With a tick about every 20 ms and a grace of 120, a typed note ends roughly 120 to 140 ms after
// its key is let go. Releases go first, so that the shown notes are updated after them.
void KeyboardStrip::timerCallback()
{
    keyboard.endReleasedKeys();
    notes.updateShownNotes();
}

} // namespace orvane
