#pragma once

#include "editor/controls/LeavesRightClickToMenu.h"
#include "parameters/ParameterDescriptions.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace orvane
{

/** A toggle button whose tooltip is made when it is shown, so that it can tell the current
    state (what the switch does, and "On" or "Off"). A right-click opens the control's menu: it
    never flips the switch. */
class DescribedToggleButton : public LeavesRightClickToMenu<juce::ToggleButton>
{
public:
    using LeavesRightClickToMenu::LeavesRightClickToMenu;

    /** Makes the tooltip; without it the button's own tooltip is used. */
    std::function<juce::String()> describe;

    juce::String getTooltip() override { return describe ? describe() : juce::ToggleButton::getTooltip(); }

    /** A tooltip for a switch bound to an entry. */
    void describeEntry (const ParameterSpec& entry)
    {
        describe = [this, &entry] { return ParameterDescriptions::makeTooltip (entry, getToggleState() ? 1.0 : 0.0); };
    }
};

} // namespace orvane
