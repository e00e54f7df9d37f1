/*
 * Works out how the visible sections wrap into rows and which window sizes follow from that. The
 * row breaking is the base: content height is counted from its rows, and the limits are found by
 * trying heights at different widths. The limits are then handed back in to cap a height or clamp
 * a width. An object holds only the visibility flags and no method changes them, so a new set of
 * sections needs a new object.
 */
#include "editor/EditorLayout.h"

EditorLayout::EditorLayout (const std::array<bool, numSections>& visibleSections)
    : visible (visibleSections)
{
}

std::vector<std::vector<int>> EditorLayout::computeSectionRows (int availableWidth) const
{
    std::vector<std::vector<int>> rows;
    std::vector<int> row;
    auto running = 0;

    for (int i = 0; i < numSections; ++i)
    {
        if (! visible[(size_t) i])
            continue;

        const auto width = sectionWidths[(size_t) i];

        // A section wider than the space still gets a row of its own, as an empty row is never
        // closed. At 834 the three LFOs and ARP share a row (3 * 214 + 160 + 3 * 10 = 832), while
        // OPERATORS and LFO 1 (844) do not.
        if (! row.empty() && juce::jmax (availableWidth, 1) < running + panelGap + width)
        {
            rows.push_back (std::move (row));
            // A moved-from vector has no promised contents, so it is emptied before reuse.
            row.clear();
            running = 0;
        }

        running += row.empty() ? width : width + panelGap;
        row.push_back (i);
    }

    if (! row.empty())
        rows.push_back (std::move (row));

    // With nothing visible the main section is listed all the same, so callers get at least one
    // row.
    if (rows.empty())
        rows.push_back ({ mainSection });

    return rows;
}

int EditorLayout::computeContentHeight (int editorWidth) const
{
    const auto numRows = (int) computeSectionRows (editorWidth - 2 * outerMargin).size();
    // Every row brings a gap and the last one is taken off again: one row gives 268, two give 490.
    return juce::jmax (numRows, 1) * (rowHeight + rowGap) + 2 * outerMargin + topBarHeight + topBarGap - rowGap;
}

// The rows are broken at the budget, then the width shrinks to what they use: MAIN and CONFIG at a
// budget of 1000 need 456 + 10 + 500, so 982 with margins. The ceiling is applied last and wins
// even over the minimum width.
int EditorLayout::computeWidthForBudget (int layoutBudget, int widthCeiling) const
{
    auto widest = 0;

    for (const auto& row : computeSectionRows (layoutBudget))
    {
        auto rowWidth = panelGap * ((int) row.size() - 1);

        for (auto section : row)
            rowWidth += sectionWidths[(size_t) section];

        widest = juce::jmax (widest, rowWidth);
    }

    return juce::jmin (juce::jmax (widest, minimumWidth - 2 * outerMargin) + 2 * outerMargin, widthCeiling);
}

EditorLayout::Limits EditorLayout::computeLimits (int maxWidth, int maxHeight) const
{
    Limits limits;
    limits.maxWidth = juce::jmax (minimumWidth, maxWidth);
    limits.maxHeight = juce::jmax (1, maxHeight);

    // The content height only falls as the width grows: the narrowest width that fits is found
    // by halving, between the minimum and the widest width allowed.
    if (computeContentHeight (limits.maxWidth) > limits.maxHeight)
    {
        // Even the widest width is too tall, so there is nothing to search for and the minimum
        // width stays at its default.
        limits.contentScrolls = true;
        return limits;
    }

    auto low = minimumWidth, high = limits.maxWidth;

    // The height at high fits throughout, and widths below low do not. For MAIN and CONFIG with
    // 300 of height, two rows (490) are too tall, so the search ends at 982, the first width that
    // holds both in one row.
    while (low < high)
    {
        const auto middle = low + (high - low) / 2;

        if (computeContentHeight (middle) <= limits.maxHeight)
            high = middle;
        else
            low = middle + 1;
    }

    limits.minWidth = low;
    return limits;
}

int EditorLayout::computeEditorHeight (int editorWidth, const Limits& limits) const
{
    return juce::jmin (computeContentHeight (editorWidth), limits.maxHeight);
}

int EditorLayout::constrainWidth (int requestedWidth, const Limits& limits) const
{
    return juce::jlimit (limits.minWidth, juce::jmax (limits.minWidth, limits.maxWidth), requestedWidth);
}
