#pragma once

#include "editor/shell/EditorLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <optional>

namespace orvane
{

/** The size rules that keep the editor, and the window that holds it, on its display: what the
    display allows at the current zoom, what a window around the editor takes (its frame and
    title bar), and which zooms fit at all.

    Sizes are in the content's own pixels unless they say physical (the editor's, zoomed).
*/
class EditorSizeRules
{
public:
    /** The usable area of the display the editor is on (its user area, in logical pixels), or
        nothing when no display is known. */
    using UsableAreaSource = std::function<std::optional<juce::Rectangle<int>> (const juce::Component&)>;

    static constexpr std::array<int, 6> zoomSteps { 75, 100, 125, 150, 175, 200 };
    static constexpr float minimumZoom = 0.75f;
    static constexpr float maximumZoom = 2.0f;

    /** Room left for a host's own window (its title bar, menus and tool bar), which the editor
        inside cannot measure. */
    static constexpr int hostWindowAllowance = 120;

    /** The display measures come from JUCE's displays unless a source is given (tests, tools). */
    EditorSizeRules (const juce::Component& editor, UsableAreaSource usableArea, bool insideHost);

    std::optional<juce::Rectangle<int>> getUsableArea() const;

    float getZoom() const noexcept { return zoom; }
    void setZoom (float newZoom) noexcept;
    int toPhysical (int logical) const noexcept;
    int toLogical (int physical) const noexcept;

    /** The most logical pixels that fit within these physical ones (children laid out in it
        never reach past the edge). */
    int toLogicalWithin (int physical) const noexcept;

    /** The width rows are broken at for the display, and the widest the editor may be. */
    int screenLayoutBudget() const;
    int screenWidthCeiling() const;

    /** The extra size of a window around the editor (its frame and title bar, and what else
        it holds above the editor), physical; none when the editor is the window, and an
        allowance inside a host. */
    juce::Point<int> getWindowDecorations() const;

    /** The sizes the editor may take on its display for this layout. */
    EditorLayout::Limits getSizeLimits (const EditorLayout& layout) const;

    /** Whether the smallest editor fits the display at this zoom (with the window around it). */
    bool fitsAtZoom (float zoomToTry) const;

    /** This zoom if it fits, else the largest smaller step that does; on a display too small for
        any, this zoom but no more than 100 %. */
    float largestFittingZoom (float wanted) const;

private:
    const juce::Component& editor;
    UsableAreaSource usableArea;
    const bool insideHost;
    float zoom = 1.0f;
};

} // namespace orvane
