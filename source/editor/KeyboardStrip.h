#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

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

    KeyboardStrip (NotePlayer& notes, TestNote& testNote);
    ~KeyboardStrip() override;

    void resized() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;

    juce::MidiKeyboardComponent& getKeyboard() noexcept { return keyboard; }
    int getKeyOctave() const noexcept { return keyOctave; }
    juce::TextButton& getMenuButton() noexcept { return menuButton; }

    /** The menu's items; shown by the menu button. */
    juce::PopupMenu createMenu();

private:
    void timerCallback() override;

    NotePlayer& notes;
    TestNote& testNote;
    juce::MidiKeyboardComponent keyboard;
    juce::TextButton menuButton;
    int keyOctave = 5;   // of the computer's keys

    JUCE_DECLARE_NON_COPYABLE (KeyboardStrip)
};
