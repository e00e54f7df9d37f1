/*
 * Binds a slider to one operator parameter and paints that slider's value as a filled track with
 * text. The slider lies in front, takes the mouse and draws nothing, so its changes, whether
 * dragged or sent by the attachment, have to repaint this component.
 */
#include "editor/sections/OperatorFaderControl.h"

#include "editor/ControlLookAndFeel.h"
#include "editor/Palette.h"

namespace
{
    // Falls back to the catalogue's first entry for an unknown id, so spec can be used without a
    // null test; the catalogue must not be empty.
    const ParameterSpec& findSpecOrFirst (const juce::String& id)
    {
        if (auto* found = findParameterSpec (id))
            return *found;

        return getParameterCatalogue().front();
    }
}

OperatorFaderControl::OperatorFaderControl (juce::AudioProcessorValueTreeState& tree,
                                            const juce::String& parameterId,
                                            const juce::String& labelText)
    : spec (&findSpecOrFirst (parameterId)),
      label (labelText)
{
    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange (spec->minValue, spec->maxValue, spec->kind == ParameterKind::Float ? 0.01 : 1.0);
    slider.setMouseDragSensitivity (140);
    slider.setDoubleClickReturnValue (true, spec->defaultValue);
    slider.setLookAndFeel (&emptyLookAndFeel);
    slider.onValueChange = [this] { repaint(); };
    addAndMakeVisible (slider);

    // Made last, so that the first value it sends finds onValueChange in place.
    sliderAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, parameterId, slider);
}

OperatorFaderControl::~OperatorFaderControl()
{
    // The slider lets go of the look, a member of this component, before either is destroyed.
    slider.setLookAndFeel (nullptr);
    sliderAttachment.reset();
}

juce::String OperatorFaderControl::getValueText() const
{
    const auto i = juce::roundToInt (slider.getValue());

    // A choice index outside the list is shown as a plain number. Other kinds are shown rounded:
    // 2.6 gives "3".
    if (spec->kind == ParameterKind::Choice && juce::isPositiveAndBelow (i, spec->choices.size()))
        return spec->choices[i];

    return juce::String (i);
}

void OperatorFaderControl::paint (juce::Graphics& g)
{
    const auto inner = getLocalBounds().reduced (1);
    const auto labelHeight = juce::jmin (14, inner.getHeight());
    const auto valueHeight = juce::jmin (10, inner.getHeight() - labelHeight);

    const juce::Rectangle<int> labelRow (inner.getX(), inner.getY(), inner.getWidth(), labelHeight);
    const juce::Rectangle<int> valueRow (inner.getX(), inner.getBottom() - valueHeight, inner.getWidth(), valueHeight);
    // In a fader 128 high this runs from y = 16 to 116, one pixel short of the value row.
    const juce::Rectangle<int> trackArea (4, labelHeight + 2, inner.getWidth() - 6,
                                          inner.getHeight() - labelHeight - valueHeight - 2);

    const auto value = slider.getValue();
    auto fraction = 0.0f;

    // The fraction stays 0 when the range is empty, which avoids a division by zero.
    if (spec->maxValue > spec->minValue)
        fraction = juce::jlimit (0.0f, 1.0f, ((float) value - spec->minValue) / (spec->maxValue - spec->minValue));

    g.setColour (Palette::textDim);
    g.setFont (juce::Font (juce::FontOptions (12.0f, juce::Font::bold)));
    ControlLookAndFeel::drawFittedText (g, *this, label, labelRow, juce::Justification::centred, 1);

    const auto track = trackArea.toFloat();
    g.setColour (juce::Colour (0xff151515));
    g.fillRoundedRectangle (track, 2.0f);
    g.setColour (juce::Colour (0xff666666));
    g.drawRoundedRectangle (track, 2.0f, 1.0f);

    auto bar = track;
    // The part above the value is cut away: a 100-pixel track at 0.25 loses 75 and keeps 25.
    bar.removeFromTop (juce::jmin (track.getHeight(), (1.0f - fraction) * track.getHeight()));
    bar = bar.reduced (1.5f);

    // The inset uses up a bar of 3 pixels or less, and then nothing is filled.
    if (! bar.isEmpty())
    {
        g.setGradientFill (juce::ColourGradient (Palette::blue.darker (0.18f).withAlpha (0.82f), bar.getCentreX(), bar.getBottom(),
                                                 Palette::blue.brighter (0.28f).withAlpha (0.9f), bar.getCentreX(), bar.getY(),
                                                 false));
        g.fillRoundedRectangle (bar, 1.2f);
    }

    g.setColour (Palette::text);
    g.setFont (juce::Font (juce::FontOptions (9.0f)));
    ControlLookAndFeel::drawFittedText (g, *this, getValueText(), valueRow, juce::Justification::centred, 1);
}

void OperatorFaderControl::resized()
{
    // The 24 is the label's 14 pixels plus the value row's 10.
    slider.setBounds (-3, 14, getWidth() + 6, juce::jmax (0, getHeight() - 24));
}
