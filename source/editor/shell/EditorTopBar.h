#pragma once

#include "editor/shell/Section.h"
#include "editor/shell/SoundNameLabel.h"
#include "editor/shell/TopBarGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace orvane
{

class OrvaneControlAudioProcessor;

/** The editor's top bar, which stays in place while the panels scroll under it: the logo, a
    tab per section, the sound's name over the status line, and the undo, redo, A/B, REQUEST DUMP
    and PUSH ALL buttons. While the processor has no open direct MIDI input or output, the CONFIG
    tab pulses.

    The logo and the tabs keep their places whatever the width; the name and the buttons follow
    on the same row where there is room (TopBarGeometry), otherwise on a second row.
*/
class EditorTopBar : public juce::Component
{
public:
    /** The tabs call back with the section whose tab was clicked. */
    EditorTopBar (OrvaneControlAudioProcessor& processor, std::function<void (Section)> sectionClicked);
    ~EditorTopBar() override;

    void showSections (const Sections::Visible& visible);
    void resized() override;

    /** Brings the status line, the name, A/B, undo and redo, and the CONFIG tab's pulse up to date. */
    void update();

    /** The CONFIG tab's pulse: a triangle from 0 up to 1 and back over 1.1 seconds. */
    static double pulseAmountAt (juce::uint32 milliseconds) noexcept;

    juce::TextButton& getSectionButton (Section section) noexcept { return sectionButtons[(size_t) Sections::indexOf (section)]; }
    juce::TextButton& getRequestDumpButton() noexcept { return requestDumpButton; }
    juce::TextButton& getPushAllButton() noexcept { return pushAllButton; }
    juce::TextButton& getCompareButton() noexcept { return compareButton; }
    juce::TextButton& getUndoButton() noexcept { return undoButton; }
    juce::TextButton& getRedoButton() noexcept { return redoButton; }
    juce::TextButton& getPlayButton() noexcept { return playButton; }
    juce::TextButton& getKeyboardButton() noexcept { return keyboardButton; }
    juce::TextButton& getLearnButton() noexcept { return learnButton; }

    /** The KEYS button's state, as the editor shows the keyboard. */
    void showKeyboard (bool shown);

    /** Told when KEYS is clicked, with whether the keyboard is to be shown. */
    std::function<void (bool)> onKeyboardClicked;

    /** MIDI LEARN was switched on or off. */
    std::function<void (bool)> onLearnClicked;
    juce::Label& getStatusLine() noexcept { return statusLine; }

    /** Called when the status line is clicked (the editor opens the MIDI monitor). */
    std::function<void()> onStatusLineClicked;

    /** FIND, offered at the status line's end while a dump request went unanswered. */
    juce::TextButton& getFindOfferButton() noexcept { return findOfferButton; }
    SoundNameLabel& getSoundName() noexcept { return soundName; }
    juce::ImageComponent& getLogo() noexcept { return logo; }

private:
    static void makeActionButton (juce::TextButton& button, const juce::String& text, const juce::String& tooltip);
    void updateUndoButtons();
    void layOutFindOffer();
    void mouseUp (const juce::MouseEvent& event) override;
    void followPlayButton();
    juce::TextButton& buttonAt (TopBarGeometry::Button button) noexcept;

    OrvaneControlAudioProcessor& processor;
    juce::ImageComponent logo;
    std::array<juce::TextButton, Sections::count> sectionButtons;
    SoundNameLabel soundName;
    juce::Label statusLine;   // what the link to the instrument is doing
    juce::TextButton findOfferButton;
    juce::TextButton undoButton, redoButton, compareButton, requestDumpButton, pushAllButton, playButton, keyboardButton, learnButton;
    bool playButtonDown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorTopBar)
};

} // namespace orvane
