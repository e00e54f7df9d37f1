#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{

/** A control whose right-click is left to the control's menu (MIDI learn, a panel's menu): a
    switch is not flipped by it, a choice box does not open its list. Every other click works as
    the base control's does. */
template <typename Control>
class LeavesRightClickToMenu : public Control
{
public:
    using Control::Control;

    void mouseDown (const juce::MouseEvent& event) override
    {
        if (! event.mods.isPopupMenu())
            Control::mouseDown (event);
    }

    void mouseUp (const juce::MouseEvent& event) override
    {
        if (! event.mods.isPopupMenu())
            Control::mouseUp (event);
    }

    void mouseDrag (const juce::MouseEvent& event) override
    {
        if (! event.mods.isPopupMenu())
            Control::mouseDrag (event);
    }
};

} // namespace orvane
