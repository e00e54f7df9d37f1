#pragma once

#include "editor/shell/Section.h"

#include <array>

namespace orvane
{

/** Where the parts of the top bar go, as plain numbers that the layout and the bar share. The
    logo and the tabs keep their places at every width (a tab never moves under the pointer);
    the sound's name over the status line and the action buttons follow the tabs on the same
    row where the bar is wide enough, and take a second row of their own where it is not.
*/
struct TopBarGeometry
{
    TopBarGeometry() = delete;

    static constexpr int rowHeight = 36;
    static constexpr int rowGap = 4;
    static constexpr int logoWidth = 148;
    static constexpr int minimumNameWidth = 160;   // the name and the status line, at the least

    /** The action buttons, from the right edge leftwards. */
    enum class Button
    {
        pushAll,
        requestDump,
        compare,
        redo,
        undo,
        keyboard,
        play,
        learn
    };

    static constexpr std::array<int, 8> buttonWidths { 84, 104, 44, 30, 30, 46, 46, 84 };

    static int tabsWidth()
    {
        auto total = 0;

        for (const auto& row : Sections::table())
            total += row.tabWidth;

        return total;
    }

    static int buttonsWidth()
    {
        auto total = 0;

        for (const auto width : buttonWidths)
            total += width;

        return total;
    }

    /** The narrowest bar (inside the editor's margins) that holds everything on one row. */
    static int singleRowWidth() { return logoWidth + tabsWidth() + minimumNameWidth + buttonsWidth(); }

    /** The bar's height at a width (inside the editor's margins). */
    static int heightFor (int barWidth) { return barWidth >= singleRowWidth() ? rowHeight : 2 * rowHeight + rowGap; }
};

} // namespace orvane
