#pragma once

#include "editor/sections/OperatorFaderControl.h"
#include "parameters/ParameterCatalogue.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** One step fader of the sequencer: a bipolar bar around a centre line for the note offset
    (-127..127) and "OFF" for 128, with an invisible vertical slider taking the mouse.
*/
class SequenceStepControl : public juce::Component
{
public:
    /** A linear-slider look that draws nothing: the step control paints the value itself. */
    using EmptySliderLookAndFeel = OperatorFaderControl::EmptySliderLookAndFeel;

    SequenceStepControl (juce::AudioProcessorValueTreeState& tree, int stepIndex);
    ~SequenceStepControl() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Slider& getSlider() noexcept { return slider; }
    const juce::String& getLabel() const noexcept { return label; }

    /** "OFF" for 128 and above, "+n" for positive offsets, the plain number otherwise. */
    static juce::String getValueText (int value);

private:
    const ParameterSpec* spec = nullptr;
    juce::String label;
    EmptySliderLookAndFeel emptyLookAndFeel;
    juce::Slider slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequenceStepControl)
};
