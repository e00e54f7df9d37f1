/*
 * Paints an operator's fader by filling the track from the bottom in proportion to the slider's
 * value, on top of the frame the base class draws.
 */
#include "editor/controls/OperatorFaderControl.h"

#include "editor/look/Palette.h"
#include "parameters/ParameterDescriptions.h"

namespace orvane
{

// The step is looked up from the identifier because spec belongs to the base, which is not yet
// built when its arguments are evaluated.
OperatorFaderControl::OperatorFaderControl (juce::AudioProcessorValueTreeState& tree,
                                            const juce::String& parameterId,
                                            const juce::String& labelText)
    : FaderControl (tree, parameterId, labelText,
                    { 10, 4, 6, 140, findParameterSpecOrFirst (parameterId).kind == ParameterKind::Float ? 0.01 : 1.0 })
{
    startDescribing();
}

juce::String OperatorFaderControl::getValueText() const
{
    return ParameterDescriptions::formatValue (*spec, juce::roundToInt (getSlider().getValue()));
}

void OperatorFaderControl::paint (juce::Graphics& g)
{
    const auto frame = paintFrame (g);
    const auto value = getSlider().getValue();
    auto fraction = 0.0f;

    // An empty range would divide by zero, so the fraction stays 0.
    if (spec->maxValue > spec->minValue)
        fraction = juce::jlimit (0.0f, 1.0f, ((float) value - spec->minValue) / (spec->maxValue - spec->minValue));

    auto bar = frame.track;
    // Cuts the unfilled part off the top: at a quarter of the range, a track 72 high loses 54 and
    // keeps 18, or 15 after the inset.
    bar.removeFromTop (juce::jmin (frame.track.getHeight(), (1.0f - fraction) * frame.track.getHeight()));
    bar = bar.reduced (1.5f);

    if (! bar.isEmpty())
        paintValueBar (g, bar, 1.2f);

    paintValueText (g, frame, getValueText(), Palette::text);
}

} // namespace orvane
