/*
 * Paints one sequencer step as a signed bar about a centre line, upward for positive and downward
 * for negative offsets. A slider takes the mouse and shares its value with the parameter through
 * an attachment, and a change of that value repaints this component. 128 is not an offset but the
 * off state: it has no bar and reads "OFF".
 */
#include "editor/sections/SequenceStepControl.h"

#include "editor/ControlLookAndFeel.h"
#include "editor/Palette.h"

namespace
{
    // An unknown id gives the catalogue's first entry. The constructor keeps the entry's address,
    // so it has to outlive the control.
    const ParameterSpec& findSpecOrFirst (const juce::String& id)
    {
        if (auto* found = findParameterSpec (id))
            return *found;

        return getParameterCatalogue().front();
    }
}

// The index counts from 0 and the label from 1: index 0 binds arp_step_0 and shows "1".
SequenceStepControl::SequenceStepControl (juce::AudioProcessorValueTreeState& tree, int stepIndex)
    : spec (&findSpecOrFirst ("arp_step_" + juce::String (stepIndex))),
      label (juce::String (stepIndex + 1))
{
    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange (spec->minValue, spec->maxValue, 1.0);
    slider.setMouseDragSensitivity (180);
    slider.setDoubleClickReturnValue (true, spec->defaultValue);
    slider.setLookAndFeel (&emptyLookAndFeel);
    slider.onValueChange = [this] { repaint(); };
    addAndMakeVisible (slider);

    sliderAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, spec->id, slider);
}

SequenceStepControl::~SequenceStepControl()
{
    // Clears the slider's pointer to the look before the members are destroyed.
    slider.setLookAndFeel (nullptr);
    sliderAttachment.reset();
}

juce::String SequenceStepControl::getValueText (int value)
{
    // Tested first, since 128 would otherwise read "+128". Zero and negative values need no added
    // sign: 0 and -5 stay as they are.
    if (value >= 128)
        return "OFF";

    if (value > 0)
        return "+" + juce::String (value);

    return juce::String (value);
}

void SequenceStepControl::paint (juce::Graphics& g)
{
    const auto inner = getLocalBounds().reduced (1);
    const auto labelHeight = juce::jmin (14, inner.getHeight());
    const auto valueHeight = juce::jmin (14, inner.getHeight() - labelHeight);

    const juce::Rectangle<int> labelRow (inner.getX(), inner.getY(), inner.getWidth(), labelHeight);
    const juce::Rectangle<int> valueRow (inner.getX(), inner.getBottom() - valueHeight, inner.getWidth(), valueHeight);
    const juce::Rectangle<int> trackArea (6, labelHeight + 2, inner.getWidth() - 10,
                                          inner.getHeight() - labelHeight - valueHeight - 2);

    g.setColour (Palette::textDim);
    g.setFont (juce::Font (juce::FontOptions (12.0f, juce::Font::bold)));
    ControlLookAndFeel::drawFittedText (g, *this, label, labelRow, juce::Justification::centred, 1);

    const auto track = trackArea.toFloat();
    g.setColour (juce::Colour (0xff151515));
    g.fillRoundedRectangle (track, 2.0f);
    g.setColour (juce::Colour (0xff666666));
    g.drawRoundedRectangle (track, 2.0f, 1.0f);

    const auto value = juce::roundToInt (slider.getValue());
    const auto barArea = track.reduced (3.0f, 2.0f);
    // At a height of 132 the track spans y = 16 to 116, barArea 18 to 114, and the centre is 66.
    const auto centreY = barArea.getY() + barArea.getHeight() / 2.0f;

    g.setColour (Palette::outline.withAlpha (0.75f));
    g.drawLine (barArea.getX(), centreY, barArea.getRight(), centreY, 1.0f);

    if (value != 0 && value <= 127)
    {
        // Scaled so that 127 fills a half: 64 gives 0.504, or about 24 of 48 pixels.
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
            // Here barTop stays on the centre line, so the bar hangs from it; the minus makes the
            // height positive.
            barHeight = -amount * (barArea.getBottom() - centreY);
        }

        // With 48 pixels a half, 2 gives about 0.76 and draws no bar, while 3 gives about 1.13 and
        // does. The text still shows the value.
        if (barHeight > 1.0f)
        {
            g.setGradientFill (juce::ColourGradient (Palette::blue.darker (0.18f).withAlpha (0.82f), barArea.getCentreX(), barTop + barHeight,
                                                     Palette::blue.brighter (0.28f).withAlpha (0.9f), barArea.getCentreX(), barTop,
                                                     false));
            g.fillRoundedRectangle (barArea.getX(), barTop, barArea.getWidth(), barHeight, 1.4f);
        }
    }

    g.setColour (value < 128 ? Palette::text : Palette::textDim);
    g.setFont (juce::Font (juce::FontOptions (9.0f)));
    ControlLookAndFeel::drawFittedText (g, *this, getValueText (value), valueRow, juce::Justification::centred, 1);
}

void SequenceStepControl::resized()
{
    // The 28 covers the label and the value row, 14 pixels each.
    slider.setBounds (-3, 14, getWidth() + 6, juce::jmax (0, getHeight() - 28));
}
