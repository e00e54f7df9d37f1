#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{

/** A choice box bound to an entry: a left click opens its list, a right-click is left to the
    control's menu (MIDI learn) instead of opening the list as well. */
class ChoiceBox : public juce::ComboBox
{
public:
    using juce::ComboBox::ComboBox;

    void mouseDown (const juce::MouseEvent& event) override
    {
        if (! event.mods.isPopupMenu())
            juce::ComboBox::mouseDown (event);
    }

    void mouseUp (const juce::MouseEvent& event) override
    {
        if (! event.mods.isPopupMenu())
            juce::ComboBox::mouseUp (event);
    }
};

} // namespace orvane
