#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <limits>
#include <optional>
#include <vector>

/** The arithmetic of the editor's layout: the visible sections placed into rows of fixed
    height that wrap at the available width, the content height that follows, and the size
    rules that keep the window within the display: the narrowest width allowed is the one
    whose height still fits, and only when no width fits does the content scroll.

    Plain values, no components: the editor and its tests use it alike.
*/
class EditorLayout
{
public:
    static constexpr int numSections = 10;
    static constexpr int mainSection = 0;

    static constexpr int outerMargin = 8;
    static constexpr int topBarHeight = 36;
    static constexpr int topBarGap = 4;
    static constexpr int rowHeight = 212;
    static constexpr int rowGap = 10;
    static constexpr int panelGap = 10;
    static constexpr int minimumWidth = 850;
    static constexpr int noLimit = std::numeric_limits<int>::max() / 2;

    static constexpr std::array<int, numSections> sectionWidths { 456, 620, 214, 214, 214, 160, 600, 540, 500, 460 };

    explicit EditorLayout (const std::array<bool, numSections>& visibleSections);

    /** The visible sections placed into rows no wider than the available width. */
    std::vector<std::vector<int>> computeSectionRows (int availableWidth) const;

    /** The height the content needs at an editor width: the top bar and every row. */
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
        when the content is taller (it then scrolls). */
    int computeEditorHeight (int editorWidth, const Limits& limits) const;

    /** The nearest width to the one asked for that the limits allow and whose height fits. */
    int constrainWidth (int requestedWidth, const Limits& limits) const;

private:
    std::array<bool, numSections> visible;
};
