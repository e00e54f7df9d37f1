/*
 * Ties the editor's height to its width while it is being resized. The editor supplies limits and
 * heights in unzoomed content pixels, and they are converted to zoomed pixels before they reach
 * the JUCE base class. checkBounds sets the limits for the width asked for, lets the base class
 * clamp the bounds, then sets the limits again and takes the height from the width that came out.
 */
#include "editor/EditorBoundsConstrainer.h"

OrvaneControlAudioProcessorEditor::EditorBoundsConstrainer::EditorBoundsConstrainer (OrvaneControlAudioProcessorEditor& editorToConstrain)
    : editor (&editorToConstrain)
{
}

void OrvaneControlAudioProcessorEditor::EditorBoundsConstrainer::updateLimits (int requestedWidth)
{
    // The limits are worked out in the content's pixels; the editor is those, zoomed.
    const auto limits = editor->getSizeLimits();
    // Raised to the minimum where the display is narrower, so that jlimit never gets an upturned
    // range.
    const auto maxWidth = juce::jmax (limits.maxWidth, limits.minWidth);
    const auto width = juce::jlimit (limits.minWidth, maxWidth, editor->toLogical (requestedWidth));
    const auto height = editor->toPhysical (juce::jmax (editor->computeEditorHeight (width), 0));

    // A host reads the height limits without a width (a VST3 host's size check): they span
    // every width's height, and checkBounds gives the height of the width chosen.
    const auto lowest = editor->toPhysical (juce::jmax (editor->computeEditorHeight (maxWidth), 0));
    const auto highest = editor->toPhysical (juce::jmax (editor->computeEditorHeight (limits.minWidth), 0));
    // The lowest height belongs to the widest width, as wider content needs fewer rows. The height
    // of the width at hand is included as well, so the range cannot shut it out.
    setSizeLimits (editor->toPhysical (limits.minWidth), juce::jmin (lowest, height), editor->toPhysical (maxWidth),
                   juce::jmax (highest, height));
}

void OrvaneControlAudioProcessorEditor::EditorBoundsConstrainer::checkBounds (juce::Rectangle<int>& bounds,
                                                                              const juce::Rectangle<int>& previousBounds,
                                                                              const juce::Rectangle<int>& limits,
                                                                              bool isStretchingTop, bool isStretchingLeft,
                                                                              bool isStretchingBottom, bool isStretchingRight)
{
    // The base class clamps against the limits last set, so they must suit this width before it
    // runs.
    updateLimits (bounds.getWidth());
    ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits,
                                             isStretchingTop, isStretchingLeft, isStretchingBottom, isStretchingRight);
    // Together these hold the bottom edge as the base class left it.
    const auto baseY = bounds.getY();
    const auto baseHeight = bounds.getHeight();

    // The base class may have changed the width, and the limits follow the width.
    updateLimits (bounds.getWidth());
    bounds.setHeight (editor->toPhysical (editor->computeEditorHeight (editor->toLogical (bounds.getWidth()))));

    // With a top of 100 and a height of 500 the bottom is at 600; a new height of 480 moves the
    // top to 120. In other drags the top stays and the bottom moves.
    if (isStretchingTop && ! isStretchingBottom)
        bounds.setY (baseY + baseHeight - bounds.getHeight());
}
