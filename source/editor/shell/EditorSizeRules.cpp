/*
 * Converts between the content's pixels and the zoomed editor's, and derives from the display's
 * usable area how large the editor may be. The area and the window's decorations are measured anew
 * at each call, so the answers follow a window that moves to another display; of the sizes, only
 * the zoom is stored. getSizeLimits hands the width ceiling and the height left over to
 * EditorLayout, which finds the widths that fit. setZoom does not look at the display, so a caller
 * that needs a fitting zoom asks largestFittingZoom first.
 */
#include "editor/shell/EditorSizeRules.h"

#include <cmath>

namespace orvane
{

namespace
{
    constexpr int layoutBudgetWithoutDisplay = 3184;
    constexpr int widthCeilingWithoutDisplay = 3200;
    constexpr int smallestScreenWidth = 874;

    std::optional<juce::Rectangle<int>> findUsableDisplayArea (const juce::Component& component)
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays();
        const auto screenBounds = component.getScreenBounds();
        // A component without a size yet is on no display, so the primary one stands in.
        const auto* display = screenBounds.isEmpty() ? displays.getPrimaryDisplay() : displays.getDisplayForRect (screenBounds);

        if (display == nullptr)
            return std::nullopt;

        return display->userArea;
    }
}

EditorSizeRules::EditorSizeRules (const juce::Component& editorToMeasure, UsableAreaSource usableAreaSource, bool isInsideHost)
    : editor (editorToMeasure),
      usableArea (usableAreaSource ? std::move (usableAreaSource) : UsableAreaSource (findUsableDisplayArea)),
      insideHost (isInsideHost)
{
}

std::optional<juce::Rectangle<int>> EditorSizeRules::getUsableArea() const
{
    return usableArea (editor);
}

void EditorSizeRules::setZoom (float newZoom) noexcept
{
    // The lower limit also keeps the divisor in toLogical above zero.
    zoom = juce::jlimit (minimumZoom, maximumZoom, newZoom);
}

int EditorSizeRules::toPhysical (int logical) const noexcept
{
    return juce::roundToInt ((float) logical * zoom);
}

int EditorSizeRules::toLogical (int physical) const noexcept
{
    return juce::roundToInt ((float) physical / zoom);
}

int EditorSizeRules::toLogicalWithin (int physical) const noexcept
{
    // Rounds down where toLogical rounds to the nearest: 1000 at zoom 1.5 gives 666, not 667,
    // which would need 1000.5. The small addition keeps a quotient that float arithmetic left just
    // under a whole number from losing a pixel.
    return (int) std::floor ((float) physical / zoom + 0.001f);
}

int EditorSizeRules::screenLayoutBudget() const
{
    // On a usable width of 1920 without decorations the budget is 1880 at zoom 1, and 1280 - 40 =
    // 1240 at 1.5. That is 16 less than the ceiling below, just the two outer margins that a row's
    // width leaves out.
    if (const auto area = getUsableArea())
        return toLogical (juce::jmax (area->getWidth() - getWindowDecorations().x, smallestScreenWidth)) - 40;

    return layoutBudgetWithoutDisplay;
}

int EditorSizeRules::screenWidthCeiling() const
{
    if (const auto area = getUsableArea())
        return juce::jmax (EditorLayout::minimumWidth,
                           toLogical (juce::jmax (area->getWidth() - getWindowDecorations().x, smallestScreenWidth)) - 24);

    return widthCeilingWithoutDisplay;
}

juce::Point<int> EditorSizeRules::getWindowDecorations() const
{
    if (insideHost)
        return { 0, hostWindowAllowance };

    // A window of ours (the standalone's) around the editor: its frame and title bar, and what
    // its content holds above the editor. Measured from the window's own borders, which hold
    // at every moment of a resize (the sizes of window and editor differ while one follows the
    // other).
    auto* window = dynamic_cast<const juce::ResizableWindow*> (editor.getTopLevelComponent());

    if (window == nullptr || window == &editor)
        return {};

    auto border = window->getContentComponentBorder();

    // A window not on the desktop has no peer, and a peer may not know its frame yet; the window's
    // own border then counts alone.
    if (auto* peer = window->getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            border = border.addedTo (*frame);

    auto offset = juce::Point<int>();

    // The editor's position inside the window's content is the space taken to its left and above
    // it: a 24 pixel strip on top adds 24 to the height.
    if (auto* content = window->getContentComponent(); content != nullptr && content->isParentOf (&editor))
        offset = content->getLocalPoint (&editor, juce::Point<int>());

    return { border.getLeftAndRight() + offset.x, border.getTopAndBottom() + offset.y };
}

EditorLayout::Limits EditorSizeRules::getSizeLimits (const EditorLayout& layout) const
{
    auto maxHeight = EditorLayout::noLimit;

    // An area of noLimit height stays unlimited and is not put through decorations and zoom.
    // Otherwise 1080 inside a host at zoom 1.5 leaves (1080 - 120) / 1.5 = 640.
    if (const auto area = getUsableArea(); area.has_value() && area->getHeight() < EditorLayout::noLimit)
        maxHeight = toLogical (area->getHeight() - juce::jmax (0, getWindowDecorations().y));

    return layout.computeLimits (screenWidthCeiling(), maxHeight);
}

bool EditorSizeRules::fitsAtZoom (float zoomToTry) const
{
    const auto area = getUsableArea();

    if (! area.has_value())
        return true;

    const auto decorations = getWindowDecorations();
    const auto smallest = EditorLayout::smallestSize();
    // Only the editor is scaled, as the decorations are physical already. The zoom to try is used
    // directly, so the current one stays as it is.
    return juce::roundToInt ((float) smallest.getWidth() * zoomToTry) + decorations.x <= area->getWidth()
           && juce::roundToInt ((float) smallest.getHeight() * zoomToTry) + decorations.y <= area->getHeight();
}

float EditorSizeRules::largestFittingZoom (float wanted) const
{
    // A wanted zoom need not be a step: 1.1 is returned if it fits, and otherwise 1.0 is the first
    // step tried.
    if (fitsAtZoom (wanted))
        return wanted;

    // The largest smaller step that fits; on a display too small for any, no more than 100 %.
    for (auto it = zoomSteps.rbegin(); it != zoomSteps.rend(); ++it)
        if (const auto step = (float) *it / 100.0f; step < wanted && fitsAtZoom (step))
            return step;

    return juce::jmin (wanted, 1.0f);
}

} // namespace orvane
