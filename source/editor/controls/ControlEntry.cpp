/*
 * Stores an entry's id in a component's own property set and finds it again by walking the
 * component tree, upwards from a component or downwards from a parent. No separate registry
 * exists, so a mark lasts as long as its control.
 */
#include "editor/controls/ControlEntry.h"

namespace orvane
{

namespace
{
    const juce::Identifier entryProperty ("orvaneEntry");

    void collect (juce::Component& parent, juce::Array<juce::Component*>& found)
    {
        for (auto* child : parent.getChildren())
        {
            // A marked control is not searched further, so a mark on one of its children is not
            // listed.
            if (ControlEntry::of (*child).isNotEmpty())
                found.add (child);
            else
                collect (*child, found);
        }
    }
}

void ControlEntry::mark (juce::Component& control, const juce::String& entryId)
{
    control.getProperties().set (entryProperty, entryId);
}

juce::String ControlEntry::of (const juce::Component& control)
{
    return control.getProperties()[entryProperty].toString();
}

juce::Component* ControlEntry::findControl (juce::Component* component, const juce::Component* top)
{
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
    {
        if (of (*c).isNotEmpty())
            return c;

        if (c == top)
            break;
    }

    return nullptr;
}

bool ControlEntry::isShownWithin (const juce::Component& control, const juce::Component& top)
{
    for (const auto* c = &control; c != nullptr; c = c->getParentComponent())
    {
        // Tested before visibility, so a hidden top still gives true; a top that is not an
        // ancestor gives false.
        if (c == &top)
            return true;

        if (! c->isVisible())
            return false;
    }

    return false;
}

juce::Array<juce::Component*> ControlEntry::findAll (juce::Component& parent)
{
    juce::Array<juce::Component*> found;
    collect (parent, found);
    return found;
}

} // namespace orvane
