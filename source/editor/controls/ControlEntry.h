#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{

/** Which catalogue entry a control edits, kept on the control itself so that anything that
    meets the control under the pointer (MIDI learn's menu and its map view) can tell. */
namespace ControlEntry
{
    /** Marks a control as editing the entry. */
    void mark (juce::Component& control, const juce::String& entryId);

    /** The entry a control edits (empty for none). */
    juce::String of (const juce::Component& control);

    /** The control, at or above this component (up to, not past, top), that edits an entry. */
    juce::Component* findControl (juce::Component* component, const juce::Component* top = nullptr);

    /** Whether a control and every component above it, up to (not past) top, are visible. */
    bool isShownWithin (const juce::Component& control, const juce::Component& top);

    /** Every control inside a component that edits an entry, in the order they are found. */
    juce::Array<juce::Component*> findAll (juce::Component& parent);
}

} // namespace orvane
