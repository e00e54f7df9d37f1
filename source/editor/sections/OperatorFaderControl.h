#pragma once

#include "parameters/ParameterCatalogue.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** One vertical operator fader: paints its label, track, value bar and value text itself,
    and lays an invisible vertical slider over the track to take the mouse.
*/
class OperatorFaderControl : public juce::Component
{
public:
    /** A linear-slider look that draws nothing: the fader paints the slider's value itself. */
    class EmptySliderLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        EmptySliderLookAndFeel() = default;

        void drawLinearSlider (juce::Graphics&, int, int, int, int, float, float, float,
                               juce::Slider::SliderStyle, juce::Slider&) override {}

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmptySliderLookAndFeel)
    };

    OperatorFaderControl (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                          const juce::String& labelText);
    ~OperatorFaderControl() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Slider& getSlider() noexcept { return slider; }
    const juce::String& getLabel() const noexcept { return label; }

    /** The text shown under the track for a value of the bound parameter. */
    juce::String getValueText() const;

private:
    const ParameterSpec* spec = nullptr;
    juce::String label;
    EmptySliderLookAndFeel emptyLookAndFeel;
    juce::Slider slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OperatorFaderControl)
};
