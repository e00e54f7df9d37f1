#pragma once

#include "editor/controls/FaderControl.h"

namespace orvane
{

/** One vertical operator fader: a value bar from the bottom of the track and the value (or
    the choice text) under it.
*/
class OperatorFaderControl : public FaderControl
{
public:
    OperatorFaderControl (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                          const juce::String& labelText);

    void paint (juce::Graphics& g) override;

    /** The text shown under the track for a value of the bound parameter. */
    juce::String getValueText() const;
    juce::String getShownValue() const override { return getValueText(); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OperatorFaderControl)
};

} // namespace orvane
