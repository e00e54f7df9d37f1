/*
 * Wraps the visible sections into rows and derives the editor's heights and width limits from
 * them. computeSectionRows is the base: the panels' height and the width measures are counted from
 * its rows, and computeLimits searches for a width by asking for the content height at each try.
 * Editor widths include both outer margins while the width given to computeSectionRows does not,
 * so 2 * outerMargin comes off on the way in and is added again on the way out.
 */
#include "editor/shell/EditorLayout.h"

#include "editor/shell/TopBarGeometry.h"

namespace orvane
{

EditorLayout::EditorLayout (const Sections::Visible& visibleSections, bool keyboardShown)
    : visible (visibleSections),
      keyboard (keyboardShown)
{
}

int EditorLayout::topAreaHeightFor (int editorWidth)
{
    return outerMargin + TopBarGeometry::heightFor (editorWidth - 2 * outerMargin) + topBarGap;
}

EditorLayout::Rows EditorLayout::computeSectionRows (int availableWidth) const
{
    Rows rows;
    std::vector<Section> row;
    auto running = 0;

    for (const auto& info : Sections::table())
    {
        if (! visible[(size_t) Sections::indexOf (info.section)])
            continue;

        // A row may be filled exactly: two panels of 300 share a row at 610 (300 + 10 + 300) and
        // wrap at 609. An empty row takes its panel however wide it is, so none is dropped.
        if (! row.empty() && juce::jmax (availableWidth, 1) < running + panelGap + info.panelWidth)
        {
            rows.push_back (std::move (row));
            // A vector that was moved from has no specified content; clearing it makes it surely
            // empty for the next row.
            row.clear();
            running = 0;
        }

        running += row.empty() ? info.panelWidth : info.panelWidth + panelGap;
        row.push_back (info.section);
    }

    if (! row.empty())
        rows.push_back (std::move (row));

    // With nothing visible there is still one row, so the sizes derived from the rows stay usable.
    if (rows.empty())
        rows.push_back ({ Section::main });

    return rows;
}

int EditorLayout::computePanelsHeight (int editorWidth) const
{
    const auto numRows = (int) computeSectionRows (editorWidth - 2 * outerMargin).size();
    // Each row brings a gap and the last one is taken back: two rows without the keyboard need 2 *
    // 222 - 10 + 8 = 442, and with it 74 more.
    return juce::jmax (numRows, 1) * (rowHeight + rowGap) - rowGap + computeKeyboardDockHeight() + outerMargin;
}

int EditorLayout::computeNarrowestPanelsWidth() const
{
    auto widest = 0;

    for (const auto& row : computeSectionRows (0))   // (one panel to a row)
        for (auto section : row)
            widest = juce::jmax (widest, Sections::info (section).panelWidth);

    return widest + 2 * outerMargin;
}

int EditorLayout::computeKeyboardDockHeight() const
{
    return keyboard ? rowGap + keyboardHeight : 0;
}

int EditorLayout::computeContentHeight (int editorWidth) const
{
    return topAreaHeightFor (editorWidth) + computePanelsHeight (editorWidth);
}

int EditorLayout::computeWidthForBudget (int layoutBudget, int widthCeiling) const
{
    auto widest = 0;

    for (const auto& row : computeSectionRows (layoutBudget))
    {
        auto rowWidth = panelGap * ((int) row.size() - 1);

        for (auto section : row)
            rowWidth += Sections::info (section).panelWidth;

        widest = juce::jmax (widest, rowWidth);
    }

    // The ceiling is applied last, so one below the minimum width wins over it.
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
        // minWidth keeps its default here: as even the widest editor is too tall, a narrower one
        // is not ruled out.
        limits.contentScrolls = true;
        return limits;
    }

    // high is always a width that fits, as the test above showed for the widest, and low only
    // passes widths that do not; they meet at the narrowest that fits.
    auto low = minimumWidth, high = limits.maxWidth;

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
    // The inner jmax keeps the range in order, as jlimit requires, when maxWidth is below
    // minWidth.
    return juce::jlimit (limits.minWidth, juce::jmax (limits.minWidth, limits.maxWidth), requestedWidth);
}

juce::Rectangle<int> EditorLayout::smallestSize()
{
    return { minimumWidth, topAreaHeightFor (minimumWidth) + rowHeight + outerMargin };
}

} // namespace orvane
