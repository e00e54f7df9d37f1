#pragma once

#include "editor/shell/Section.h"

#include <juce_graphics/juce_graphics.h>

#include <limits>
#include <vector>

namespace orvane
{

/** The arithmetic of the editor's layout, in the content's own pixels (the editor is these,
    zoomed): the top area (margin, top bar, gap), and under it the visible sections in rows of
    fixed height that wrap at the available width; the heights that follow, and the size rules
    that keep the window within the display: the narrowest width allowed is the one whose height
    still fits, and only when no width fits do the panels scroll (under the top bar, which stays).

    Plain values, no components: the editor and its tests use it alike.
*/
class EditorLayout
{
public:
    using Rows = std::vector<std::vector<Section>>;

    static constexpr int outerMargin = 8;
    static constexpr int topBarGap = 4;
    static constexpr int rowHeight = 212;
    static constexpr int rowGap = 10;
    static constexpr int panelGap = 10;
    static constexpr int minimumWidth = 850;
    static constexpr int keyboardHeight = 64;   // the keyboard strip under the rows, when shown
    static constexpr int noLimit = std::numeric_limits<int>::max() / 2;

    explicit EditorLayout (const Sections::Visible& visibleSections, bool keyboardShown = false);

    /** The height of what stays on top at an editor width: the margin, the top bar and its gap. */
    static int topAreaHeightFor (int editorWidth);

    /** The visible sections placed into rows no wider than the available width. */
    Rows computeSectionRows (int availableWidth) const;

    /** The height the panels need under the top area at an editor width (the keyboard strip and
        the bottom margin included). */
    int computePanelsHeight (int editorWidth) const;

    /** The narrowest width the visible panels fit in side by side or wrapped: the widest one and
        the margins. Narrower, they scroll sideways. */
    int computeNarrowestPanelsWidth() const;

    /** The height kept at the editor's bottom for the keyboard strip (none while it is hidden):
        the strip stays there, in view, while the panels above it scroll. */
    int computeKeyboardDockHeight() const;

    /** The height the whole content needs at an editor width: the top area and every row. */
    int computeContentHeight (int editorWidth) const;

    /** The width of the widest row when the rows are broken at the budget, with the margins;
        at least the minimum width and at most the ceiling. */
    int computeWidthForBudget (int layoutBudget, int widthCeiling) const;

    /** What the editor may be, for a largest size (noLimit where there is none). */
    struct Limits
    {
        int minWidth = minimumWidth;
        int maxWidth = noLimit;
        int maxHeight = noLimit;
        bool contentScrolls = false;   // no width lets every row fit the height
    };

    Limits computeLimits (int maxWidth, int maxHeight) const;

    /** The editor's height at a width within the limits: the content's, or the largest height
        when the content is taller (the panels then scroll). */
    int computeEditorHeight (int editorWidth, const Limits& limits) const;

    /** The nearest width to the one asked for that the limits allow and whose height fits. */
    int constrainWidth (int requestedWidth, const Limits& limits) const;

    /** The smallest editor there is: the minimum width, the top area and one row. */
    static juce::Rectangle<int> smallestSize();

private:
    Sections::Visible visible;
    bool keyboard = false;
};

} // namespace orvane
