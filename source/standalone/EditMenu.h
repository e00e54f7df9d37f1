#pragma once

#include "sounds/EditHistory.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{

/** The standalone's Edit menu: Undo and Redo, each named after the step it takes back or does
    again, with their keys, disabled when there is nothing to undo or redo; and the Undo history,
    the latest steps by name, where choosing one takes back it and every step after it. */
namespace EditMenu
{
    /** How many of the latest steps the Undo history lists. */
    constexpr int historyLength = 12;

    juce::PopupMenu create (EditHistory& history, int undoItemId, int redoItemId);
}

} // namespace orvane
