#pragma once

#include "processor/EditHistory.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The standalone's Edit menu: Undo and Redo, each named after the step it takes back or does
    again, with their keys; disabled when there is nothing to undo or redo. */
namespace EditMenu
{
    juce::PopupMenu create (const EditHistory& history, int undoItemId, int redoItemId);
}
