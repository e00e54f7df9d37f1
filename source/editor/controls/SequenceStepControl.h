#pragma once

#include "editor/controls/FaderControl.h"

namespace orvane
{

/** One step fader of the sequencer: a bipolar bar around a centre line for the note offset
    (-127..127) and "OFF" for 128.
*/
class SequenceStepControl : public FaderControl
{
public:
    SequenceStepControl (juce::AudioProcessorValueTreeState& tree, int stepIndex);

    void paint (juce::Graphics& g) override;

    /** The fader's own short form, under the panel's caption that names the unit: "OFF" for
        128 and above, "+n" for positive offsets, the plain number otherwise (its bubble and
        tooltip say it in full, "+12 semitones"). */
    static juce::String getValueText (int value);
    juce::String getShownValue() const override { return getValueText (juce::roundToInt (getSlider().getValue())); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequenceStepControl)
};

} // namespace orvane
