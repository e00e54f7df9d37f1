#pragma once

#include "editor/controls/LeavesRightClickToMenu.h"

namespace orvane
{

/** A choice box bound to an entry: a left click opens its list, a right-click is left to the
    control's menu (MIDI learn) instead of opening the list as well. */
using ChoiceBox = LeavesRightClickToMenu<juce::ComboBox>;

} // namespace orvane
