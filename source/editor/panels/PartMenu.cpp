/*
 * Serves one operator's or LFO's panel from outside, by listening to its mouse and keys. A click
 * moves the keyboard focus to the panel so that the copy and paste keys arrive in keyPressed; a
 * right-click also builds a menu and hands it to showMenu. Both ways end in the same shaper calls,
 * addressed by part and index. The menu is built anew each time, so its ticks and disabled items
 * show the shaper's state at that moment.
 */
#include "editor/panels/PartMenu.h"

#include "editor/controls/ControlEntry.h"
#include "editor/controls/EditorKeys.h"
#include "editor/panels/ControllerMenu.h"

namespace orvane
{

PartMenu::PartMenu (juce::Component& panelToServe, SoundShaper& shaperToUse, ControllerLearning& learningToUse, SoundShaper::Part partToUse,
                    int indexToUse)
    : panel (panelToServe),
      shaper (shaperToUse),
      learning (learningToUse),
      part (partToUse),
      index (indexToUse)
{
    panel.addMouseListener (this, true);   // the controls on it too
    panel.addKeyListener (this);
    panel.setWantsKeyboardFocus (true);
    panel.getProperties().set (ControllerMenu::ownMenuProperty, true);
}

// The panel is held by reference and must outlive this object, which takes its two listeners off
// again here.
PartMenu::~PartMenu()
{
    panel.removeKeyListener (this);
    panel.removeMouseListener (this);
}

juce::uint32 PartMenu::nextSeed()
{
    return (juce::uint32) juce::Random::getSystemRandom().nextInt64();
}

juce::String PartMenu::getName() const
{
    return (part == SoundShaper::Part::operatorPart ? "OP" : "LFO") + juce::String (index + 1);
}

// Counts on from the first section of the kind, so the sections of the operators, and those of the
// LFOs, must have consecutive indices. Index 2 of an operator gives the index of op1 plus 2.
SoundSection PartMenu::getSection() const noexcept
{
    const auto first = part == SoundShaper::Part::operatorPart ? SoundSection::op1 : SoundSection::lfo1;
    return SoundSections::fromIndex (SoundSections::indexOf (first) + index);
}

juce::PopupMenu PartMenu::createMenu (const juce::String& controlEntry)
{
    const auto name = getName();
    const auto locked = shaper.isLocked (getSection());
    juce::PopupMenu menu;

    if (controlEntry.isNotEmpty())
    {
        ControllerMenu::addItems (menu, learning, controlEntry);
        menu.addSeparator();
    }

    menu.addItem ("Copy " + name + "\tCtrl+C", [this] { shaper.copy (part, index); });
    menu.addItem ("Paste to " + name + "\tCtrl+V", shaper.canPaste (part), false, [this] { shaper.paste (part, index); });

    juce::PopupMenu swaps;

    // Offers the others of the same kind: for LFO2 these are LFO1 and LFO3.
    for (int other = 0; other < getCount(); ++other)
        if (other != index)
            swaps.addItem ((part == SoundShaper::Part::operatorPart ? "OP" : "LFO") + juce::String (other + 1),
                           [this, other] { shaper.swap (part, index, other); });

    menu.addSubMenu ("Swap " + name + " with", swaps);
    menu.addSeparator();

    // A set with just this part's section, copied into the callbacks because they run after this
    // method has returned.
    SoundSections::Set only;
    only.set ((size_t) SoundSections::indexOf (getSection()));
    menu.addItem ("Mutate " + name + " a little (10 %)", ! locked, false, [this, only] { shaper.mutate (only, smallAmount, nextSeed()); });
    menu.addItem ("Mutate " + name + " a lot (40 %)", ! locked, false, [this, only] { shaper.mutate (only, largeAmount, nextSeed()); });
    // The lock state is the one read when the menu was built, so picking the item gives the
    // opposite of the tick shown.
    menu.addItem ("Lock " + name + " (mutation and breeding leave it)", true, locked, [this, locked] { shaper.setLocked (getSection(), ! locked); });
    return menu;
}

void PartMenu::mouseDown (const juce::MouseEvent& event)
{
    // (a control that takes the keys itself, a value box being typed in, keeps them)
    const auto* clicked = event.eventComponent;

    // JUCE expects a component to be showing when it grabs the focus, hence the first test.
    if (panel.isShowing() && (clicked == &panel || clicked == nullptr || ! clicked->getWantsKeyboardFocus()))
        panel.grabKeyboardFocus();

    if (event.mods.isPopupMenu() && ! PointerMenu::answersRightClickItself (event.eventComponent))
    {
        const auto* control = ControlEntry::findControl (event.eventComponent, &panel);
        // With no control under the pointer the entry is empty, and createMenu leaves out the MIDI
        // learn items.
        showMenu (createMenu (control != nullptr ? ControlEntry::of (*control) : juce::String()), PointerMenu::optionsAt (event, panel));
    }
}

bool PartMenu::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const auto command = EditorKeys::commandFor (key);

    if (command == EditorKeys::Command::copy)
        shaper.copy (part, index);
    else if (command == EditorKeys::Command::paste)
        shaper.paste (part, index);
    else
        return false;

    return true;
}

} // namespace orvane
