/*
 * Connects an invisible slider to one parameter and paints the parts that faders have in common.
 * The slider attachment carries values both ways between the parameter and the slider, and each
 * change of the slider repaints the fader and renews its tooltip. A derived fader calls
 * startDescribing in its constructor, then in its paint calls paintFrame first and uses the
 * returned frame to place its bar and value text.
 */
#include "editor/controls/FaderControl.h"

#include "editor/controls/ControlEntry.h"
#include "editor/look/ControlLookAndFeel.h"
#include "editor/look/Palette.h"
#include "parameters/ParameterDescriptions.h"

namespace orvane
{

FaderControl::FaderControl (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                            const juce::String& labelText, const Measures& measuresToUse)
    : spec (&findParameterSpecOrFirst (parameterId)),
      label (labelText),
      measures (measuresToUse)
{
    slider.setRange (spec->minValue, spec->maxValue, measures.interval);
    slider.setWheelSteps (measures.interval, measures.interval);
    // The spec pointer is captured by value, so the function does not depend on the fader itself.
    slider.describeValue = [entry = spec] (double value) { return ParameterDescriptions::formatValue (*entry, value); };
    slider.setMouseDragSensitivity (measures.dragSensitivity);
    slider.setDoubleClickReturnValue (true, spec->defaultValue);
    slider.setLookAndFeel (&emptyLookAndFeel);
    slider.onValueChange = [this] {
        repaint();
        updateTooltip();
    };
    addAndMakeVisible (slider);

    // The attachment sets the slider to the parameter's value while it is being built, which can
    // already run onValueChange; updateTooltip returns early then because describing is still
    // false.
    sliderAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, spec->id, slider);
    ControlEntry::mark (slider, spec->id);

    // Entries that are not gated get no activity object, and a null activity counts as active.
    if (EntryActivity::isGated (*spec))
        activity = std::make_unique<EntryActivity> (tree, *spec, [this] (bool active) {
            setAlpha (active ? 1.0f : EntryActivity::inactiveAlpha);
            updateTooltip();
        });
}

FaderControl::~FaderControl()
{
    // The activity goes first because its callback changes the fader. The slider then lets go of
    // the look while both still exist, and the attachment is removed before the slider it listens
    // to.
    activity.reset();
    slider.setLookAndFeel (nullptr);
    sliderAttachment.reset();
}

void FaderControl::startDescribing()
{
    describing = true;
    updateTooltip();
}

void FaderControl::updateTooltip()
{
    // The value text comes from the derived fader: not before it has been built.
    if (! describing)
        return;

    const auto tooltip = ParameterDescriptions::makeTooltip (*spec, slider.getValue());
    slider.setTooltip (activity != nullptr ? activity->withReason (tooltip) : tooltip);
}

void FaderControl::resized()
{
    // The fitted font depends only on the label and the width, so it is worked out here and not on
    // every paint.
    labelFont = getCaptionFontToFit (label, (float) juce::jmax (0, getWidth()));

    slider.setBounds (0, labelRowHeight, getWidth(), juce::jmax (0, getHeight() - labelRowHeight - measures.valueRowHeight));
}

FaderControl::Frame FaderControl::paintFrame (juce::Graphics& g)
{
    const auto inner = getLocalBounds().reduced (1);
    const auto labelHeight = juce::jmin (labelRowHeight, inner.getHeight());
    // The label takes its height first and the value row gets what remains. For a 40 by 100 fader
    // with a value row of 10, trackLeft 4 and margins 6, the track is 32 wide and 72 high from y
    // 16, and the value row starts at y 89.
    const auto valueHeight = juce::jmin (measures.valueRowHeight, inner.getHeight() - labelHeight);

    Frame frame;
    frame.labelRow = { inner.getX(), inner.getY(), inner.getWidth(), labelHeight };
    frame.valueRow = { inner.getX(), inner.getBottom() - valueHeight, inner.getWidth(), valueHeight };
    frame.track = juce::Rectangle<int> (measures.trackLeft, labelHeight + 2, inner.getWidth() - measures.trackSideMargins,
                                        inner.getHeight() - labelHeight - valueHeight - 2)
                      .toFloat();

    // A caption longer than the fader is wide ("DETUNE") is set smaller rather than cut short.
    g.setColour (Palette::textDim);
    g.setFont (labelFont);
    ControlLookAndFeel::drawFittedText (g, *this, label, frame.labelRow, juce::Justification::centred, 1);

    g.setColour (Palette::trackFill);
    g.fillRoundedRectangle (frame.track, 2.0f);
    g.setColour (Palette::trackOutline);
    g.drawRoundedRectangle (frame.track, 2.0f, 1.0f);

    return frame;
}

void FaderControl::paintValueText (juce::Graphics& g, const Frame& frame, const juce::String& text, juce::Colour colour)
{
    g.setColour (colour);
    g.setFont (getValueFont());
    ControlLookAndFeel::drawFittedText (g, *this, text, frame.valueRow, juce::Justification::centred, 1);
}

void FaderControl::paintValueBar (juce::Graphics& g, juce::Rectangle<float> bar, float cornerSize)
{
    // The gradient spans the bar and not the track, so a short bar also runs from the dark shade
    // at its bottom to the bright one at its top.
    g.setGradientFill (juce::ColourGradient (Palette::blue.darker (0.18f).withAlpha (0.82f), bar.getCentreX(), bar.getBottom(),
                                             Palette::blue.brighter (0.28f).withAlpha (0.9f), bar.getCentreX(), bar.getY(),
                                             false));
    g.fillRoundedRectangle (bar, cornerSize);
}

} // namespace orvane
