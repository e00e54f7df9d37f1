#pragma once

#include "editor/shell/HeldKeys.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <map>

namespace orvane
{

class NotePlayer;
class TestNote;

/** The keyboard under the sections: JUCE's keyboard on the note player's state. The mouse plays
    it (velocity from how low on the key it is clicked), and so do the computer's keys while it
    has the focus (Z and X move the keys' octave); notes the instrument or the keyboard input
    play light up. Its menu sends all notes off and sets the test note. */
class KeyboardStrip final : public juce::Component,
                            private juce::Timer
{
public:
    /** Whether the strip is shown, kept in the state. */
    static const juce::Identifier shownProperty;

    KeyboardStrip (NotePlayer& notes, TestNote& testNote, const Clock& clock);
    ~KeyboardStrip() override;

    void resized() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;

    int getKeyOctave() const noexcept { return keyboard.getOctave(); }
    juce::TextButton& getMenuButton() noexcept { return menuButton; }

    /** The menu's items; shown by the menu button. */
    juce::PopupMenu createMenu();

    /** The computer's keys that play notes, from C of the keys' octave up: "awsedftgyhujkolp;". */
    static const juce::String playingKeys;

    /** JUCE's keyboard, its computer keys played through HeldKeys: a key held down is one note
        however X11 repeats it, ended once it is really let go. */
    class PlayedKeys final : public juce::MidiKeyboardComponent
    {
    public:
        PlayedKeys (juce::MidiKeyboardState& stateToPlay, const Clock& clock);

        bool keyPressed (const juce::KeyPress& key) override;
        bool keyStateChanged (bool isKeyDown) override;
        void focusLost (FocusChangeType cause) override;

        /** Ends the notes of keys whose release is final (the strip's timer calls this). */
        void endReleasedKeys();

        /** The octave the computer's keys start at ("a" plays its C). */
        void setOctave (int octave);
        int getOctave() const noexcept { return octave; }

        /** The computer key that plays a note ("A" for the octave's C), or empty. */
        juce::String getKeyLetter (int note) const;

        juce::String getWhiteNoteText (int note) override;
        void drawWhiteNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                            juce::Colour lineColour, juce::Colour textColour) override;
        void drawBlackNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                            juce::Colour noteFillColour) override;

    private:
        void endNoteOf (int key);

        juce::MidiKeyboardState& keyState;
        HeldKeys heldKeys;
        int octave = 5;
        std::map<int, int> notesOfKeys;   // the note each held key started
    };

    PlayedKeys& getKeyboard() noexcept { return keyboard; }

private:
    void timerCallback() override;

    NotePlayer& notes;
    TestNote& testNote;
    PlayedKeys keyboard;
    juce::TextButton menuButton;

    JUCE_DECLARE_NON_COPYABLE (KeyboardStrip)
};

} // namespace orvane
