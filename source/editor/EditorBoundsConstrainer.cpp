#include "editor/EditorBoundsConstrainer.h"

OrvaneControlAudioProcessorEditor::EditorBoundsConstrainer::EditorBoundsConstrainer (OrvaneControlAudioProcessorEditor& editorToConstrain)
    : editor (&editorToConstrain)
{
}

void OrvaneControlAudioProcessorEditor::EditorBoundsConstrainer::updateLimits (int requestedWidth)
{
    // The limits are worked out in the content's pixels; the editor is those, zoomed.
    const auto limits = editor->getSizeLimits();
    const auto maxWidth = juce::jmax (limits.maxWidth, limits.minWidth);
    const auto width = juce::jlimit (limits.minWidth, maxWidth, editor->toLogical (requestedWidth));
    const auto height = editor->toPhysical (juce::jmax (editor->computeEditorHeight (width), 0));
    setSizeLimits (editor->toPhysical (limits.minWidth), height, editor->toPhysical (maxWidth), height);
}

void OrvaneControlAudioProcessorEditor::EditorBoundsConstrainer::checkBounds (juce::Rectangle<int>& bounds,
                                                                              const juce::Rectangle<int>& previousBounds,
                                                                              const juce::Rectangle<int>& limits,
                                                                              bool isStretchingTop, bool isStretchingLeft,
                                                                              bool isStretchingBottom, bool isStretchingRight)
{
    updateLimits (bounds.getWidth());
    ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits,
                                             isStretchingTop, isStretchingLeft, isStretchingBottom, isStretchingRight);
    const auto baseY = bounds.getY();
    const auto baseHeight = bounds.getHeight();

    updateLimits (bounds.getWidth());
    bounds.setHeight (editor->toPhysical (editor->computeEditorHeight (editor->toLogical (bounds.getWidth()))));

    if (isStretchingTop && ! isStretchingBottom)
        bounds.setY (baseY + baseHeight - bounds.getHeight());
}
