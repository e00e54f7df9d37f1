/*
 * Supplies the default way to show a context menu, its placement at a click, and the test for
 * components that handle a right-click themselves.
 */
#include "editor/controls/PointerMenu.h"

#include "editor/controls/ControlEntry.h"

namespace orvane
{

PointerMenu::Show PointerMenu::showAsync()
{
    // Shows a copy, since the menu comes in as const and showMenuAsync is not a const method.
    return [] (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options) { juce::PopupMenu (menu).showMenuAsync (options); };
}

juce::PopupMenu::Options PointerMenu::optionsAt (const juce::MouseEvent& event, juce::Component& owner)
{
    const auto at = event.getScreenPosition();
    return juce::PopupMenu::Options().withTargetComponent (&owner).withTargetScreenArea ({ at.x, at.y, 1, 1 });
}

bool PointerMenu::answersRightClickItself (const juce::Component* component)
{
    // Climbs the parents because the click may land on a child inside the box, such as its label.
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if ((dynamic_cast<const juce::ComboBox*> (c) != nullptr && ControlEntry::of (*c).isEmpty())
            || dynamic_cast<const juce::TextEditor*> (c) != nullptr)
            return true;

    return false;
}

} // namespace orvane
