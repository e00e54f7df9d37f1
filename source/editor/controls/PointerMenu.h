#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace orvane
{

/** Context menus open where the pointer is: at the screen position of the right-click that asked
    for them, whichever component under the panel took the click. */
class PointerMenu
{
public:
    /** How a menu is shown: asynchronously by default; tests put their own in to see where. */
    using Show = std::function<void (const juce::PopupMenu&, const juce::PopupMenu::Options&)>;

    static Show showAsync();

    /** Options that place a menu at the click, for a menu that belongs to a component. */
    static juce::PopupMenu::Options optionsAt (const juce::MouseEvent& event, juce::Component& owner);

    /** Whether the component a right-click landed on answers it itself (a choice box opens its
        list, a text box its own menu): then no panel menu opens over it. A choice box that edits
        an entry (a ChoiceBox) leaves its right-click to the control's menu. */
    static bool answersRightClickItself (const juce::Component* component);
};

} // namespace orvane
