/*
 * Turns a right-click on a control into a menu of learning commands for the entry it edits.
 * mouseDown() finds the control under the pointer, gives way to panels that show their own menu,
 * and otherwise fills a menu with addItems(). That function is static and keeps no state, so other
 * menus can use it too. Its items act later, when one is chosen, so they carry copies of the
 * values they need and a pointer to the learning object, which must outlive the menu.
 */
#include "editor/panels/ControllerMenu.h"

#include "editor/controls/ControlEntry.h"

#include <set>

namespace orvane
{

const juce::Identifier ControllerMenu::ownMenuProperty ("orvaneOwnControlMenu");

ControllerMenu::ControllerMenu (juce::Component& areaToWatch, ControllerLearning& learningToUse)
    : area (areaToWatch),
      learning (learningToUse)
{
    // The true also delivers the clicks of components nested at any depth inside the area.
    area.addMouseListener (this, true);
}

ControllerMenu::~ControllerMenu()
{
    // The area must still exist here, so it has to outlive this object.
    area.removeMouseListener (this);
}

void ControllerMenu::mouseDown (const juce::MouseEvent& event)
{
    if (! event.mods.isPopupMenu())
        return;

    auto* control = ControlEntry::findControl (event.eventComponent, &area);

    if (control == nullptr)
        return;

    // Climbs from the control towards the area and stops at a marked parent, since otherwise one
    // click would open two menus. Just the presence of the property counts, not its value.
    for (auto* c = control; c != nullptr && c != &area; c = c->getParentComponent())
        if (c->getProperties().contains (ownMenuProperty))
            return;

    juce::PopupMenu menu;
    addItems (menu, learning, ControlEntry::of (*control));
    showMenu (menu, PointerMenu::optionsAt (event, area));
}

void ControllerMenu::addItems (juce::PopupMenu& menu, ControllerLearning& learning, const juce::String& entryId)
{
    auto* learner = &learning;
    // Null when the entry has no controller. The lambdas below copy the source and the range
    // instead of this pointer, because the map may have changed by the time an item is chosen.
    const auto* mapping = learning.getMapping (entryId);

    // While this very entry waits for a controller, the first item ends the wait instead of
    // starting another.
    if (learning.getLearningEntry() == entryId)
        menu.addItem ("Stop learning", [learner] { learner->cancelLearning(); });
    else
        menu.addItem (mapping != nullptr ? "Learn another MIDI controller" : "Learn MIDI controller", [learner, entryId] { learner->learn (entryId); });

    // The controllers mapped already, for a macro: one knob, several entries.
    std::vector<ControllerSource> others;

    // Collects each source once, however many entries it moves, and leaves out the entry's own: a
    // controller mapped to three other entries gives one item.
    for (const auto& other : learning.getMap().getMappings())
        if ((mapping == nullptr || other.source != mapping->source)
            && std::none_of (others.begin(), others.end(), [&] (const auto& s) { return s == other.source; }))
            others.push_back (other.source);

    if (! others.empty())
    {
        juce::PopupMenu macro;

        for (const auto& source : others)
            macro.addItem ("Also move with " + source.describe(), [learner, entryId, source] { learner->addToMacro (entryId, source); });

        menu.addSubMenu ("Add to a controller's macro", macro);
    }

    // The remaining items change an existing mapping, so an unmapped entry ends here.
    if (mapping == nullptr)
        return;

    const auto source = mapping->source;
    menu.addItem ("Forget " + source.describe(), [learner, entryId] { learner->forget (entryId); });
    menu.addSeparator();

    if (source.kind == ControllerSource::Kind::controlChange && ! source.fine)
    {
        juce::PopupMenu counting;

        // The mode in use gets the tick.
        for (const auto mode : { ControllerMap::Mode::absolute, ControllerMap::Mode::relativeTwosComplement,
                                 ControllerMap::Mode::relativeSignedBit, ControllerMap::Mode::relativeOffset64 })
            counting.addItem (ControllerMap::describe (mode), true, mapping->mode == mode,
                              [learner, entryId, mode] { learner->setMode (entryId, mode); });

        menu.addSubMenu ("How " + source.describe() + " counts", counting);
    }

    // The direction is held in the order of the two ends: a low above the high means inverted.
    // Swapping them turns 0.2 to 0.8 into 0.8 to 0.2, and choosing the item again turns it back.
    const auto low = mapping->low, high = mapping->high;
    const auto inverted = high < low;
    menu.addItem ("Inverted (turning up turns it down)", true, inverted, [learner, entryId, low, high] { learner->setRange (entryId, high, low); });

    // Read while the menu is built, so the items use the value from that moment. Setting one end
    // keeps the other, so a low end of 0.7 with a high end of 0.3 gives an inverted range.
    const auto value = learning.getEntryValue (entryId);
    menu.addItem ("The controller's low end: the value now", [learner, entryId, value, high] { learner->setRange (entryId, value, high); });
    menu.addItem ("The controller's high end: the value now", [learner, entryId, value, low] { learner->setRange (entryId, low, value); });

    // Enabled unless the range already runs from 0 to 1 in either direction. The direction is
    // kept: 0.8 to 0.2 becomes 1 to 0.
    menu.addItem ("Whole range", ! (juce::exactlyEqual (juce::jmin (low, high), 0.0f) && juce::exactlyEqual (juce::jmax (low, high), 1.0f)),
                  false, [learner, entryId, inverted] { learner->setRange (entryId, inverted ? 1.0f : 0.0f, inverted ? 0.0f : 1.0f); });
}

} // namespace orvane
