#pragma once

#include "editor/EditorSections.h"
#include "editor/SoundNameLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class OrvaneControlAudioProcessor;

/** The editor's top bar: the logo, a tab per section, the sound's name over the status line,
    and the A/B, REQUEST DUMP and PUSH ALL buttons. While the processor has no open direct MIDI
    input or output, the CONFIG tab pulses.

    Not a component of its own: its parts sit on the component given (the editor's content), so
    that they scroll and zoom with the panels.
*/
class EditorTopBar
{
public:
    static constexpr int numSections = EditorSections::numSections;
    static constexpr int configSection = 8;
    static constexpr std::array<int, numSections> tabSlotWidths { 50, 82, 48, 48, 48, 44, 44, 58, 64, 70 };
    static constexpr int logoSlotWidth = 148;   // less where the bar is narrow, down to none
    static constexpr int compareSlotWidth = 44;
    static constexpr int requestDumpSlotWidth = 104;
    static constexpr int pushAllSlotWidth = 84;
    static constexpr int minimumNameSlotWidth = 120;

    /** The tabs call back with the section whose tab was clicked. */
    EditorTopBar (OrvaneControlAudioProcessor& processor, juce::Component& parent, std::function<void (int)> sectionClicked);

    void showSections (const EditorSections::Visible& visible);

    /** Places the parts within the bar's area. */
    void layOut (juce::Rectangle<int> bar);

    /** Brings the status line, the name, A/B and the CONFIG tab's pulse up to date. */
    void update();

    /** The CONFIG tab's pulse: a triangle from 0 up to 1 and back over 1.1 seconds. */
    static double pulseAmountAt (juce::uint32 milliseconds) noexcept;

    juce::TextButton& getSectionButton (int section) noexcept { return sectionButtons[(size_t) section]; }
    juce::TextButton& getRequestDumpButton() noexcept { return requestDumpButton; }
    juce::TextButton& getPushAllButton() noexcept { return pushAllButton; }
    juce::TextButton& getCompareButton() noexcept { return compareButton; }
    juce::Label& getStatusLine() noexcept { return statusLine; }
    SoundNameLabel& getSoundName() noexcept { return soundName; }
    juce::ImageComponent& getLogo() noexcept { return logo; }

private:
    static void makeActionButton (juce::TextButton& button, const juce::String& text, const juce::String& tooltip);

    OrvaneControlAudioProcessor& processor;
    juce::ImageComponent logo;
    std::array<juce::TextButton, numSections> sectionButtons;
    SoundNameLabel soundName;
    juce::Label statusLine;   // what the link to the instrument is doing
    juce::TextButton compareButton, requestDumpButton, pushAllButton;

    JUCE_DECLARE_NON_COPYABLE (EditorTopBar)
};
