#pragma once

#include "editor/controls/PointerMenu.h"
#include "processor/ControllerLearning.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{

/** MIDI learn's right-click menu for a control that edits an entry: learn a controller, add the
    entry to a controller's macro, forget it, how the controller counts, its direction and
    range. Listens to right-clicks on every such control inside an area (the editor), but on
    controls inside a panel with a menu of its own, which adds these items to its own (see
    ownMenuProperty). */
class ControllerMenu final : private juce::MouseListener
{
public:
    ControllerMenu (juce::Component& area, ControllerLearning& learning);
    ~ControllerMenu() override;

    /** The items for an entry, for a menu of its own or another's. */
    static void addItems (juce::PopupMenu& menu, ControllerLearning& learning, const juce::String& entryId);

    /** Set on a panel whose own right-click menu adds the items. */
    static const juce::Identifier ownMenuProperty;

    /** How the right-click shows the menu. */
    PointerMenu::Show showMenu = PointerMenu::showAsync();

    void mouseDown (const juce::MouseEvent& event) override;

private:
    juce::Component& area;
    ControllerLearning& learning;

    JUCE_DECLARE_NON_COPYABLE (ControllerMenu)
};

} // namespace orvane
