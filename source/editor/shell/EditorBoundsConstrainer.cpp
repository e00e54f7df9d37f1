#include "editor/shell/EditorBoundsConstrainer.h"

namespace orvane
{

EditorBoundsConstrainer::EditorBoundsConstrainer (const EditorSizeRules& rulesToFollow, LayoutSource layoutSource)
    : rules (rulesToFollow),
      layout (std::move (layoutSource))
{
}

int EditorBoundsConstrainer::heightForWidth (int physicalWidth) const
{
    const auto current = layout();
    return rules.toPhysical (juce::jmax (current.computeEditorHeight (rules.toLogical (physicalWidth), rules.getSizeLimits (current)), 0));
}

void EditorBoundsConstrainer::updateLimits (int requestedWidth)
{
    // The limits are worked out in the content's pixels; the editor is those, zoomed.
    const auto current = layout();
    const auto limits = rules.getSizeLimits (current);
    const auto maxWidth = juce::jmax (limits.maxWidth, limits.minWidth);
    const auto width = juce::jlimit (limits.minWidth, maxWidth, rules.toLogical (requestedWidth));
    const auto height = rules.toPhysical (juce::jmax (current.computeEditorHeight (width, limits), 0));

    // A host reads the height limits without a width (a VST3 host's size check): they span
    // every width's height, and checkBounds gives the height of the width chosen.
    const auto lowest = rules.toPhysical (juce::jmax (current.computeEditorHeight (maxWidth, limits), 0));
    const auto highest = rules.toPhysical (juce::jmax (current.computeEditorHeight (limits.minWidth, limits), 0));
    setSizeLimits (rules.toPhysical (limits.minWidth), juce::jmin (lowest, height), rules.toPhysical (maxWidth), juce::jmax (highest, height));
}

void EditorBoundsConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                           const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                                           bool isStretchingBottom, bool isStretchingRight)
{
    updateLimits (bounds.getWidth());
    ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop, isStretchingLeft, isStretchingBottom,
                                             isStretchingRight);
    const auto baseY = bounds.getY();
    const auto baseHeight = bounds.getHeight();

    updateLimits (bounds.getWidth());
    bounds.setHeight (heightForWidth (bounds.getWidth()));

    if (isStretchingTop && ! isStretchingBottom)
        bounds.setY (baseY + baseHeight - bounds.getHeight());
}

} // namespace orvane
