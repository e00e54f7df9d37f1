#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{

class SoundShaper;

/** EXPLORE's MORPH: a slider between A (the edited sound) and B (the one received or loaded),
    the instrument following as it is dragged, and its position as a number. A drag is one
    undo step; a wheel or key move is one of its own. */
class MorphTool : public juce::Component
{
public:
    explicit MorphTool (SoundShaper& shaper);

    void resized() override;

    /** Re-reads whether there is a B to morph to, and the position. */
    void refresh();

    /** Called when a drag ends. */
    std::function<void()> onDragEnded;

    juce::Slider& getSlider() noexcept { return slider; }
    juce::Label& getValueLabel() noexcept { return value; }

    static constexpr int preferredHeight = 22;

private:
    void showValue();

    SoundShaper& shaper;
    juce::Slider slider { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
    juce::Label caption, aLabel, bLabel, value;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorphTool)
};

} // namespace orvane
