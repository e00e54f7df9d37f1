#pragma once

#include "parameters/ParameterDescriptions.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace orvane
{

/** A toggle button whose tooltip is made when it is shown, so that it can tell the current
    state (what the switch does, and "On" or "Off"). */
class DescribedToggleButton : public juce::ToggleButton
{
public:
    using juce::ToggleButton::ToggleButton;

    /** Makes the tooltip; without it the button's own tooltip is used. */
    std::function<juce::String()> describe;

    juce::String getTooltip() override { return describe ? describe() : juce::ToggleButton::getTooltip(); }

    // A right-click opens the control's menu: it never flips the switch.
    void mouseDown (const juce::MouseEvent& event) override
    {
        if (! event.mods.isPopupMenu())
            juce::ToggleButton::mouseDown (event);
    }

    void mouseUp (const juce::MouseEvent& event) override
    {
        if (! event.mods.isPopupMenu())
            juce::ToggleButton::mouseUp (event);
    }

    void mouseDrag (const juce::MouseEvent& event) override
    {
        if (! event.mods.isPopupMenu())
            juce::ToggleButton::mouseDrag (event);
    }

    /** A tooltip for a switch bound to an entry. */
    void describeEntry (const ParameterSpec& entry)
    {
        describe = [this, &entry] { return ParameterDescriptions::makeTooltip (entry, getToggleState() ? 1.0 : 0.0); };
    }
};

} // namespace orvane
