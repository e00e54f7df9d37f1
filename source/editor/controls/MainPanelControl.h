#pragma once

#include "editor/controls/EntryActivity.h"
#include "editor/controls/ValueSlider.h"
#include "parameters/ParameterCatalogue.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace orvane
{

/** A caption over a rotary knob with a value box, or over a drop-down list, bound to one
    parameter of the tree. An identifier that is not in the catalogue binds the first entry.
*/
class MainPanelControl : public juce::Component
{
public:
    enum class Style
    {
        Knob = 0,
        DropDown = 1
    };

    MainPanelControl (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                      const juce::String& labelText, Style controlStyle);
    ~MainPanelControl() override;

    /** Makes a control, adds it to a panel as a visible child and keeps it in the panel's list. */
    static MainPanelControl& addTo (juce::Component& parent, std::vector<std::unique_ptr<MainPanelControl>>& controls,
                                    juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                    const juce::String& labelText, Style controlStyle);

    void resized() override;

    /** Whether the bound entry is active on the instrument; an inactive control is dimmed. */
    bool isEntryActive() const { return activity == nullptr || activity->isActive(); }

    const ParameterSpec& getSpec() const noexcept { return *spec; }
    Style getStyle() const noexcept { return style; }
    juce::Label& getLabel() noexcept { return label; }

    /** The knob, or nullptr for a drop-down. */
    ValueSlider* getSlider() noexcept { return slider.get(); }

    /** The drop-down list, or nullptr for a knob. */
    juce::ComboBox* getComboBox() noexcept { return comboBox.get(); }

    /** Places a caption over a drop-down list within a control of this size. */
    static void layOutDropDown (juce::Label& caption, juce::Component& box, int width, int height);

    /** The value typed text stands for: a choice's text, or a number within the entry's range;
        anything else leaves the current value. */
    static double parseValue (const ParameterSpec& entry, const juce::String& text, double currentValue);

private:
    void followActivity (juce::AudioProcessorValueTreeState& tree);
    void updateTooltip();

    const ParameterSpec* spec = nullptr;
    Style style;
    juce::Label label;
    std::unique_ptr<ValueSlider> slider;
    std::unique_ptr<juce::ComboBox> comboBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> comboBoxAttachment;
    std::unique_ptr<EntryActivity> activity;   // dims the control while its entry is inactive

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainPanelControl)
};

} // namespace orvane
