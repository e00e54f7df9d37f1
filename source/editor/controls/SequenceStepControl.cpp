/*
 * Paints a sequencer step as a bar that grows up or down from the middle of the track, with a
 * short text below it. The slider's value is rounded to a whole number before it is drawn or
 * written.
 */
#include "editor/controls/SequenceStepControl.h"

#include "editor/look/Palette.h"
#include "parameters/EntryIds.h"

namespace orvane
{

SequenceStepControl::SequenceStepControl (juce::AudioProcessorValueTreeState& tree, int stepIndex)
    : FaderControl (tree, EntryIds::ofStep (stepIndex), juce::String (stepIndex + 1), { 14, 6, 10, 180, 1.0 })
{
    startDescribing();
}

juce::String SequenceStepControl::getValueText (int value)
{
    if (value >= 128)
        return "OFF";

    if (value > 0)
        return "+" + juce::String (value);

    return juce::String (value);
}

void SequenceStepControl::paint (juce::Graphics& g)
{
    const auto frame = paintFrame (g);
    const auto value = juce::roundToInt (getSlider().getValue());
    const auto barArea = frame.track.reduced (3.0f, 2.0f);
    const auto centreY = barArea.getY() + barArea.getHeight() / 2.0f;

    g.setColour (Palette::outline.withAlpha (0.75f));
    g.drawLine (barArea.getX(), centreY, barArea.getRight(), centreY, 1.0f);

    // Both 0 and the off value leave just the centre line.
    if (value != 0 && value <= 127)
    {
        // Each half of the track stands for 127 steps, so 64 fills about half of the upper part
        // and -127 all of the lower.
        const auto amount = juce::jlimit (-1.0f, 1.0f, (float) value / 127.0f);
        auto barHeight = 0.0f;
        auto barTop = centreY;

        if (amount > 0.0f)
        {
            barHeight = (centreY - barArea.getY()) * amount;
            barTop = centreY - barHeight;
        }
        else
        {
            barHeight = -amount * (barArea.getBottom() - centreY);
        }

        // Bars of one pixel or less are left out: with a half 35 high, offset 3 gives 0.83 and is
        // not drawn, while 4 gives 1.1 and is.
        if (barHeight > 1.0f)
            paintValueBar (g, { barArea.getX(), barTop, barArea.getWidth(), barHeight }, 1.4f);
    }

    paintValueText (g, frame, getValueText (value), value < 128 ? Palette::text : Palette::textDim);
}

} // namespace orvane
