#pragma once

#include "editor/controls/PointerMenu.h"
#include "processor/ControllerLearning.h"
#include "sounds/SoundShaper.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{

/** The right-click menu of an operator's or an LFO's panel, and its Ctrl+C and Ctrl+V: copy,
    paste, swap with another of its kind, mutate it, lock it; a right-click anywhere on the panel
    (but on a choice box or a text box) opens it at the pointer; on a control, MIDI learn's items
    for the control's entry come first. A click on the panel gives it the
    keyboard focus, so that the keys reach it. Attached to a panel it does not own, and taken off
    when it goes. */
class PartMenu final : private juce::MouseListener, private juce::KeyListener
{
public:
    PartMenu (juce::Component& panel, SoundShaper& shaper, ControllerLearning& learning, SoundShaper::Part part, int index);
    ~PartMenu() override;

    /** The menu as the right-click shows it; over a control that edits an entry, with MIDI
        learn's items for it first. */
    juce::PopupMenu createMenu (const juce::String& controlEntry = {});

    /** What the keys do: true when the key was one of the menu's. */
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override;

    /** How the right-click shows the menu. */
    PointerMenu::Show showMenu = PointerMenu::showAsync();

    static constexpr float smallAmount = 0.1f;
    static constexpr float largeAmount = 0.4f;

    void mouseDown (const juce::MouseEvent& event) override;

private:
    static juce::uint32 nextSeed();
    juce::String getName() const;
    SoundSection getSection() const noexcept;
    int getCount() const noexcept { return part == SoundShaper::Part::operatorPart ? 4 : 3; }

    juce::Component& panel;
    SoundShaper& shaper;
    ControllerLearning& learning;
    const SoundShaper::Part part;
    const int index;

    JUCE_DECLARE_NON_COPYABLE (PartMenu)
};

} // namespace orvane
