/*
 * Turns mouse positions in a grid of sixteen columns into sequencer step values, and paints the
 * stored values back as notes. The mouse handlers pick a column, open that step's change gesture,
 * then write through its parameter; painting reads the tree's raw values afresh, so the timer's
 * repaints also show changes made elsewhere. Both directions depend on viewCentre: after a scroll
 * the same height stands for a different offset. gestureStep carries the open gesture from one
 * mouse event to the next.
 */
#include "editor/panels/SequenceRollComponent.h"

#include "editor/look/Palette.h"
#include "parameters/EntryIds.h"
#include "parameters/ParameterDescriptions.h"

#include <cmath>

namespace orvane
{

namespace
{
    constexpr float rollInset = 2.0f;
    constexpr float stripHeight = 14.0f;
    // One past the highest note offset, 127; a step at or above it is painted as off.
    constexpr int offValue = 128;

    // The offset counts from a C. The remainder is taken twice because % keeps the sign in C++: -2
    // gives -2, then 10, a black key.
    bool isBlackKey (int offset)
    {
        const auto pitchClass = ((offset % 12) + 12) % 12;
        return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
    }
}

SequenceRollComponent::SequenceRollComponent (juce::AudioProcessorValueTreeState& parameterTree)
    : tree (parameterTree)
{
    for (size_t i = 0; i < stepIds.size(); ++i)
        stepIds[i] = EntryIds::ofStep ((int) i);

    lengthParameter = tree.getParameter (EntryIds::arpLength);

    for (size_t i = 0; i < stepIds.size(); ++i)
        stepParameters[i] = tree.getParameter (stepIds[i]);

    startTimer (50);
}

SequenceRollComponent::~SequenceRollComponent()
{
    stopTimer();
    // Closes the gesture if the component is destroyed in mid-drag, so the begin the host saw gets
    // its end. The tree's parameters must still be alive here.
    endGesture();
}

void SequenceRollComponent::timerCallback()
{
    repaint();
}

juce::RangedAudioParameter* SequenceRollComponent::getStepParameter (int step) const noexcept
{
    if (juce::isPositiveAndBelow (step, numSteps))
        return stepParameters[(size_t) step];

    return nullptr;
}

float SequenceRollComponent::getGridHeight() const noexcept
{
    const auto height = juce::jmax (0.0f, (float) getHeight() - 2.0f * rollInset);
    // The strip takes its height first: a height of 120 leaves 116 inside the insets and 102 for
    // the grid, while 14 or less inside leaves a grid of 0.
    return height - juce::jmin (stripHeight, height);
}

// Offsets are clamped to six either side of viewCentre. With a grid of 102 and centre 0, +6 lies
// at 2, 0 at 53 and -6 at 104. The rows' half-semitone edges are clamped too, so the top and
// bottom rows come out half as tall as the others.
float SequenceRollComponent::valueToY (float value) const noexcept
{
    const auto grid = getGridHeight();
    return (rollInset + grid) - ((juce::jlimit (-6.0f, 6.0f, value - (float) viewCentre) + 6.0f) / 12.0f) * grid;
}

int SequenceRollComponent::getStepAt (float x) const noexcept
{
    const auto stepWidth = juce::jmax (0.0f, (float) getWidth() - 2.0f * rollInset) / (float) numSteps;
    const auto column = (x - rollInset) / stepWidth;

    // Written as a negation so that NaN, from 0 / 0 when the roll has no width, also ends at
    // column 0. Both limits come before the cast, which is undefined for values an int cannot
    // hold.
    if (! (column > 0.0f))
        return 0;

    if (column >= (float) numSteps)
        return numSteps - 1;

    return (int) column;
}

// Staying on one step changes nothing, so a drag within a column is a single gesture. Moving on
// ends the old step's gesture before the new one begins.
void SequenceRollComponent::switchGestureTo (int step)
{
    if (step == gestureStep)
        return;

    if (gestureStep >= 0)
        if (auto* previous = getStepParameter (gestureStep))
            previous->endChangeGesture();

    gestureStep = step;

    if (auto* parameter = getStepParameter (step))
        parameter->beginChangeGesture();
}

void SequenceRollComponent::endGesture()
{
    if (gestureStep < 0)
        return;

    if (auto* parameter = getStepParameter (gestureStep))
        parameter->endChangeGesture();

    gestureStep = -1;
}

void SequenceRollComponent::setStepFromPosition (int step, juce::Point<float> position, juce::ModifierKeys modifiers)
{
    const auto grid = getGridHeight();
    int value = offValue;

    if (! (modifiers.isAltDown() || modifiers.isRightButtonDown() || position.y > grid + rollInset))
    {
        // The proportion is 1 at the grid's top and 0 at its bottom. A quarter of the way down
        // gives 0.75 * 12 - 6 = 3, so +3 at centre 0 and +15 at centre 12.
        const auto proportion = grid > 0.0f ? juce::jlimit (0.0f, 1.0f, 1.0f - (position.y - rollInset) / grid) : 0.0f;
        value = juce::roundToInt (proportion * 12.0f - 6.0f) + viewCentre;
    }

    if (auto* parameter = getStepParameter (step))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) juce::jlimit (-127, offValue, value)));

    repaint();
}

void SequenceRollComponent::mouseDown (const juce::MouseEvent& event)
{
    const auto step = getStepAt (event.position.x);
    // The gesture opens before the value is written, so that the host sees the edit inside it.
    switchGestureTo (step);
    setStepFromPosition (step, event.position, event.mods);
}

// A drag repeats the press at the new position, so crossing into another column edits that step
// too. Columns skipped between two mouse events keep their values.
void SequenceRollComponent::mouseDrag (const juce::MouseEvent& event)
{
    mouseDown (event);
}

void SequenceRollComponent::mouseUp (const juce::MouseEvent&)
{
    endGesture();
}

// Sets offset 0, the held note's own pitch, wherever in the column the click falls, the OFF strip
// included. It opens and closes its own gesture if none is open on entry.
void SequenceRollComponent::mouseDoubleClick (const juce::MouseEvent& event)
{
    const auto step = getStepAt (event.position.x);
    switchGestureTo (step);

    if (auto* parameter = getStepParameter (step))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (0.0f));

    repaint();
    endGesture();
}

void SequenceRollComponent::setViewCentre (int newCentre)
{
    // At the limit of 121 the outer row is 127, so scrolling cannot bring OFF's value into the
    // grid.
    viewCentre = juce::jlimit (-maxViewCentre, maxViewCentre, newCentre);
    repaint();
}

// The size of deltaY is ignored, and a purely horizontal scroll, where it is 0, does nothing.
void SequenceRollComponent::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // one semitone a notch; wheel up shows higher notes
    if (std::abs (wheel.deltaY) > 0.0f)
        setViewCentre (viewCentre + (wheel.deltaY > 0.0f ? 1 : -1) * (wheel.isReversed ? -1 : 1));
}

// The strip and grid heights must agree with getGridHeight, which valueToY uses; otherwise notes
// and strip would be drawn to different scales.
SequenceRollComponent::Geometry SequenceRollComponent::getGeometry() const noexcept
{
    Geometry geometry;
    geometry.width = juce::jmax (0.0f, (float) getWidth() - 2.0f * rollInset);
    geometry.height = juce::jmax (0.0f, (float) getHeight() - 2.0f * rollInset);
    geometry.strip = juce::jmin (stripHeight, geometry.height);
    geometry.grid = geometry.height - geometry.strip;
    geometry.stripTop = rollInset + geometry.grid;
    geometry.stepWidth = geometry.width / (float) numSteps;
    return geometry;
}

void SequenceRollComponent::paint (juce::Graphics& g)
{
    const auto geometry = getGeometry();

    std::array<int, numSteps> values {};

    for (size_t i = 0; i < values.size(); ++i)
    {
        auto* raw = tree.getRawParameterValue (stepIds[i]);
        values[i] = raw != nullptr ? juce::roundToInt (raw->load()) : offValue;
    }

    auto playedSteps = numSteps;

    // The stored length counts from 0: 7 means eight steps, and values above 15 still give
    // sixteen.
    if (auto* rawLength = tree.getRawParameterValue (EntryIds::arpLength))
        playedSteps = juce::jmin (15, juce::roundToInt (rawLength->load())) + 1;

    paintGrid (g, geometry, playedSteps);
    paintPitchLabels (g, geometry);

    for (int i = 0; i < numSteps; ++i)
        paintStep (g, geometry, i, values[(size_t) i], i < playedSteps ? 1.0f : 0.42f);

    g.setColour (Palette::outline);
    g.drawRoundedRectangle (rollInset, rollInset, geometry.width, geometry.height, 3.0f, 1.0f);
}

void SequenceRollComponent::paintGrid (juce::Graphics& g, const Geometry& geometry, int playedSteps) const
{
    const auto width = geometry.width;
    const auto right = rollInset + width;

    // background and OFF strip
    g.setColour (Palette::trackFill);
    g.fillRoundedRectangle (rollInset, rollInset, width, geometry.height, 3.0f);
    g.setColour (Palette::rollStrip);
    g.fillRect (rollInset, geometry.stripTop, width, geometry.strip);

    // one band per semitone, black keys shaded darker
    const auto lowest = (float) (viewCentre - 6), highest = (float) (viewCentre + 6);

    for (int offset = viewCentre - 6; offset <= viewCentre + 6; ++offset)
    {
        const auto a = valueToY ((float) offset - 0.5f);
        const auto b = valueToY ((float) offset + 0.5f);
        const auto top = juce::jmin (a, b);
        const auto bandHeight = juce::jmax (0.35f, std::abs (a - b));

        g.setColour (isBlackKey (offset) ? Palette::rollBlackKey : Palette::rollWhiteKey);
        g.fillRect (rollInset, top, width, bandHeight);
    }

    g.setColour (Palette::outline.withAlpha (0.26f));
    g.drawLine (rollInset, valueToY (lowest), width + rollInset, valueToY (lowest), 1.0f);
    g.drawLine (rollInset, valueToY (highest), width + rollInset, valueToY (highest), 1.0f);

    // Outside this range valueToY would clamp offset 0 to an edge, and the line would mark the
    // wrong row.
    if (std::abs (viewCentre) <= 6)
    {
        g.setColour (Palette::blue.withAlpha (0.32f));
        g.drawLine (rollInset, valueToY (0.0f), width + rollInset, valueToY (0.0f), 1.3f);
    }

    // column lines span the pitch grid
    for (int i = 0; i <= numSteps; ++i)
    {
        const auto x = rollInset + (float) i * geometry.stepWidth;
        const auto isBeat = i % 4 == 0;
        g.setColour (Palette::outline.withAlpha (isBeat ? 0.45f : 0.25f));
        g.drawLine (x, rollInset, x, geometry.stripTop, isBeat ? 1.1f : 1.0f);
    }

    // Shaded before the notes are painted, so steps past the length stay visible on top, at
    // paintStep's lower factor.
    if (playedSteps < numSteps)
    {
        const auto left = rollInset + (float) playedSteps * geometry.stepWidth;
        g.setColour (Palette::rollBeyondLength);
        g.fillRect (left, rollInset, right - left, geometry.grid);
    }

    g.setColour (Palette::outline.withAlpha (0.55f));
    g.drawLine (rollInset, geometry.stripTop, width + rollInset, geometry.stripTop, 1.0f);
}

void SequenceRollComponent::paintPitchLabels (juce::Graphics& g, const Geometry& geometry) const
{
    // Each row's note as it plays from a held C4, at the row's left end; notes drawn later cover them.
    g.setFont (juce::FontOptions (7.5f, juce::Font::bold));
    g.setColour (Palette::textDim.withAlpha (0.8f));

    for (int offset = viewCentre - 6; offset <= viewCentre + 6; ++offset)
    {
        const auto a = valueToY ((float) offset - 0.5f);
        const auto b = valueToY ((float) offset + 0.5f);
        const juce::Rectangle<float> row (rollInset + 2.0f, juce::jmin (a, b), geometry.stepWidth * 2.0f, std::abs (a - b));
        g.drawText (getPitchLabel (offset), row, juce::Justification::centredLeft, false);
    }
}

void SequenceRollComponent::paintStep (juce::Graphics& g, const Geometry& geometry, int step, int value, float factor) const
{
    const auto cellX = rollInset + (float) step * geometry.stepWidth + 0.8f;
    const auto cellWidth = juce::jmax (0.0f, geometry.stepWidth - 1.6f);
    const juce::Rectangle<float> stripCell (cellX, geometry.stripTop + 1.0f, cellWidth, juce::jmax (0.0f, geometry.strip - 2.0f));
    juce::Colour labelColour;

    // "OFF" is written in the strip for a playing step too; being off fills the cell and brightens
    // the word.
    if (value >= offValue)
    {
        g.setColour (Palette::textDim.withAlpha (0.35f * factor));
        g.fillRect (stripCell);
        labelColour = Palette::text.withAlpha (juce::jmax (0.58f, 0.78f * factor));
    }
    else
    {
        labelColour = Palette::textDim.withAlpha (juce::jmax (0.30f, 0.38f * factor));

        const auto a = valueToY ((float) value - 0.5f);
        const auto b = valueToY ((float) value + 0.5f);
        const auto top = juce::jmin (a, b);
        // A note outside the view has both edges clamped to the same y, so the minimum height
        // leaves a one-pixel line beside the marker.
        const auto noteHeight = juce::jmax (1.0f, std::abs (a - b));
        const auto centreX = cellX + cellWidth / 2.0f;

        g.setGradientFill (juce::ColourGradient (Palette::blue.darker (0.18f).withAlpha (0.84f * factor), centreX, top + noteHeight,
                                                 Palette::blue.brighter (0.28f).withAlpha (0.95f * factor), centreX, top, false));
        g.fillRect (cellX, top, cellWidth, noteHeight);
        g.setColour (Palette::rollNoteEdge.withAlpha (0.12f * factor));
        g.drawRect (cellX, top, cellWidth, noteHeight, 1.0f);

        // a note beyond the rows on show: a triangle at that edge points the way to it
        if (value > viewCentre + 6 || value < viewCentre - 6)
        {
            const auto above = value > viewCentre + 6;
            const auto tipY = above ? rollInset + 1.0f : rollInset + geometry.grid - 1.0f;
            const auto baseY = above ? tipY + 5.0f : tipY - 5.0f;
            juce::Path marker;
            marker.addTriangle (centreX, tipY, centreX - 4.0f, baseY, centreX + 4.0f, baseY);
            g.setColour (Palette::orange.withAlpha (factor));
            g.fillPath (marker);
        }
    }

    g.setColour (labelColour);
    g.setFont (juce::FontOptions (8.0f, juce::Font::bold));
    g.drawFittedText ("OFF", stripCell.toNearestInt(), juce::Justification::centred, 1);
}

juce::String SequenceRollComponent::getPitchLabel (int offset)
{
    return ParameterDescriptions::noteName (heldNote + offset);
}

} // namespace orvane
