#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace orvane
{

/** The current sound's name in the top bar ("*" marks unsaved edits). Dragging it out of the
    window drops the sound as a .syx file where it lands (a file manager, a folder, a DAW).
*/
class SoundNameLabel : public juce::Component, public juce::SettableTooltipClient
{
public:
    /** The sound to drag out: its file name and its bytes. */
    struct Sound
    {
        juce::String fileName;
        std::vector<juce::uint8> bytes;
    };

    SoundNameLabel();

    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    std::function<Sound()> getSoundToDrag;

    void paint (juce::Graphics& g) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    /** Where a dragged sound's file is written before it is handed over. */
    static juce::File getDragFolder();

private:
    juce::String text;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SoundNameLabel)
};

} // namespace orvane
