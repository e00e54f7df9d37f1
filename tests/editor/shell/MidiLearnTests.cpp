// MIDI learn in the editor: a control's right-click learns and forgets, MIDI LEARN mode shows
// the map and learns for the control clicked, and the control waiting is shown on it.

#include "support/EditorFixture.h"

#include "editor/controls/ControlEntry.h"
#include "editor/look/Palette.h"
#include "editor/panels/PartMenu.h"
#include "parameters/EntryIds.h"

namespace
{
    // Opens the virtual instrument and an editor with all sections shown, and catches the menus
    // that would pop up. A test finds a control by its entry id, opens a menu or clicks the
    // overlay, runs an item with choose, and completes the learning with playController.
    class MidiLearn : public EditorFixture
    {
    protected:
        void SetUp() override
        {
            openInstrument();
            settle();
            // playController sends through the instrument's keyboard port, so without this input
            // no controller message would arrive and its wait would fail.
            processor->setKeyboardMidiInput (VirtualInstrument::keyboardIdentifier);
            auto& e = createEditor (1920);
            e.setSize (1900, 1000);

            // controlFor accepts only controls that are shown within the editor, so a hidden
            // section would make its entries impossible to find.
            for (const auto& info : Sections::table())
                e.setSectionVisible (info.section, true);

            menuShown.reset();
            // The menu is copied instead of opened, so no popup waits for a mouse and choose can
            // look through it afterwards.
            const auto capture = [this] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&) { menuShown = menu; };
            e.getControllerMenu().showMenu = capture;
            e.getLearnOverlay().showMenu = capture;
        }

        ControllerLearning& learning() { return processor->getControllerLearning(); }

        // Returns the first shown control for the entry. When there is none, the failure is
        // recorded and the editor itself is returned, only to keep the reference valid, so the
        // test runs on and later failures may follow from this one.
        juce::Component& controlFor (const juce::String& entryId)
        {
            for (auto* control : ControlEntry::findAll (*editor))
                if (ControlEntry::of (*control) == entryId && ControlEntry::isShownWithin (*control, *editor))
                    return *control;

            ADD_FAILURE() << "no control shows " << entryId;
            return *editor;
        }

        /** Chooses an item of the menu last shown, by its text. */
        bool choose (const juce::String& text)
        {
            if (! menuShown.has_value())
                return false;

            // The true makes the iterator go into submenus too. An item without an action is
            // passed over even if its text matches, and the action is called here because no open
            // popup will do it.
            for (juce::PopupMenu::MenuItemIterator items (*menuShown, true); items.next();)
                if (items.getItem().text == text && items.getItem().action)
                {
                    items.getItem().action();
                    return true;
                }

            return false;
        }

        void playController (int number, int value)
        {
            // The count is read before sending, so the wait ends on this message and not on an
            // earlier one. A failed ASSERT leaves only this helper; the calling test goes on.
            const auto taken = learning().getNumMessagesTaken();
            instrument->playOnKeyboard (juce::MidiMessage::controllerEvent (1, number, value));
            ASSERT_TRUE (dispatchUntil ([&] { return learning().getNumMessagesTaken() > taken; }));
        }

        juce::Colour pixelAt (juce::Component& control, juce::Point<int> local)
        {
            // The whole editor is drawn, not the control alone, so that what the overlay paints on
            // top of the control is in the picture. The point is therefore converted to the
            // editor's coordinates first.
            const auto image = renderComponent (*editor);
            const auto at = editor->getLocalPoint (&control, local);
            return image.getPixelAt (at.x, at.y);
        }

        static juce::Point<float> centreOf (juce::Component& c) { return c.getLocalBounds().getCentre().toFloat(); }

        std::optional<juce::PopupMenu> menuShown;
        const juce::ModifierKeys right { juce::ModifierKeys::rightButtonModifier };
    };
}

TEST_F (MidiLearn, ARightClickOnAnyKindOfControlLearnsAndForgetsItsController)
{
    // The first link bit in the catalogue stands for the link cells, so no particular id is
    // written down here.
    const auto linkBit = [] {
        for (const auto& spec : getParameterCatalogue())
            if (spec.encoding == DeviceEncoding::LinkBit)
                return spec.id;
        return juce::String();
    }();

    // a knob, a fader, a choice, a switch, a step and a link cell
    const juce::String ids[] { "tune", EntryIds::ofOperator (0, "level"), "transpose", "vibrato_midi_sync", EntryIds::ofStep (0), linkBit };
    // Each control learns a number of its own, counting up from 20: \"tune\" gets 20 and the link
    // cell, the sixth, gets 25.
    auto number = 20;

    for (const auto& id : ids)
    {
        SCOPED_TRACE (id);
        auto& control = controlFor (id);
        const auto before = processor->getParameters().getParameter (id)->getValue();
        menuShown.reset();

        // the editor's own menu, or, on an operator's or LFO's panel, the panel's with these items first
        auto* panel = control.getParentComponent();

        // Climbs to the nearest ancestor marked as having its own menu; reaching null means that
        // the editor's menu serves this control.
        while (panel != nullptr && ! panel->getProperties().contains (ControllerMenu::ownMenuProperty))
            panel = panel->getParentComponent();

        if (panel == nullptr)
        {
            editor->getControllerMenu().mouseDown (sectiontests::mouseAt (control, centreOf (control), right));
        }
        else
        {
            // Part index 0 is the operator named OP1 in the items. This object ends with the
            // block, while the copied menu is used after it, so the learn item's action must not
            // depend on it.
            PartMenu partMenu (*panel, processor->getSoundShaper(), learning(), SoundShaper::Part::operatorPart, 0);
            partMenu.showMenu = [this] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&) { menuShown = menu; };
            partMenu.mouseDown (sectiontests::mouseAt (control, centreOf (control), right));
            ASSERT_TRUE (menuShown.has_value());
            bool hasPartItems = false;

            for (juce::PopupMenu::MenuItemIterator items (*menuShown, true); items.next();)
                hasPartItems |= items.getItem().text.startsWith ("Copy OP1");

            EXPECT_TRUE (hasPartItems) << "the panel's own items follow";
        }

        ASSERT_TRUE (choose ("Learn MIDI controller"));
        ASSERT_TRUE (flushMessageQueue());   // the overlay hears of it
        EXPECT_EQ (learning().getLearningEntry(), id);
        EXPECT_TRUE (editor->getLearnOverlay().isVisible()) << "the control shows that it waits";
        EXPECT_TRUE (coloursMatch (pixelAt (control, { 5, 1 }), Palette::learnWaiting, 40)) << "its tag";

        // A 0 is sent, yet the parameter must keep the value read before the menu was opened: the
        // message that completes the learning sets the mapping and does not move the control.
        playController (number, 0);
        ASSERT_NE (learning().getMapping (id), nullptr);
        EXPECT_EQ (learning().getMapping (id)->source.number, number);
        EXPECT_FLOAT_EQ (processor->getParameters().getParameter (id)->getValue(), before) << "a right-click changes nothing";
        ++number;
    }

    // forgetting, from the menu of a mapped control
    auto& knob = controlFor ("tune");
    editor->getControllerMenu().mouseDown (sectiontests::mouseAt (knob, centreOf (knob), right));
    // The item names the controller learned in the first pass of the loop, number 20 on channel 1,
    // which is the channel playController sends on.
    ASSERT_TRUE (choose ("Forget CC 20 (ch 1)"));
    EXPECT_EQ (learning().getMapping ("tune"), nullptr);
}

TEST_F (MidiLearn, MidiLearnModeShowsTheMapAndLearnsForTheControlClicked)
{
    auto& e = *editor;
    auto& overlay = e.getLearnOverlay();
    EXPECT_FALSE (overlay.isVisible()) << "shown nowhere while nothing is learned";

    click (e.getTopBar().getLearnButton());
    ASSERT_TRUE (overlay.isLearnMode());
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (overlay.getImportButton().isVisible());

    // a click on a control, then a knob moved: mapped
    auto& knob = controlFor ("tune");
    // The click goes to the overlay and not to the knob, so the knob's centre is converted to the
    // overlay's coordinates. The same point serves for the right-click and for the last hit test
    // below.
    const auto at = overlay.getLocalPoint (&knob, knob.getLocalBounds().getCentre()).toFloat();
    EXPECT_TRUE (overlay.hitTest (juce::roundToInt (at.x), juce::roundToInt (at.y))) << "the mode takes the clicks, so that no control moves";
    overlay.mouseDown (sectiontests::mouseAt (overlay, at));
    EXPECT_EQ (learning().getLearningEntry(), "tune");
    playController (74, 10);
    ASSERT_NE (learning().getMapping ("tune"), nullptr);

    // the mapped control carries its controller's name on a tag
    EXPECT_EQ (ControllerLearnOverlay::tagFor (*learning().getMapping ("tune")), "CC 74 (ch 1)");
    EXPECT_TRUE (coloursMatch (pixelAt (knob, { 5, 1 }), Palette::learnMapped, 40));

    // Shift+click puts another control on the same knob (a macro)
    auto& level = controlFor (EntryIds::ofOperator (0, "level"));
    overlay.mouseDown (sectiontests::mouseAt (overlay, overlay.getLocalPoint (&level, level.getLocalBounds().getCentre()).toFloat(),
                                              juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier)));
    // The same controller 74 now completes the learning for a second entry, and the mapping of
    // \"tune\" has to survive it.
    playController (74, 20);
    EXPECT_NE (learning().getMapping ("tune"), nullptr);
    EXPECT_NE (learning().getMapping (EntryIds::ofOperator (0, "level")), nullptr);

    // a right-click there gives the control's MIDI learn menu: inverted
    overlay.mouseDown (sectiontests::mouseAt (overlay, at, right));
    ASSERT_TRUE (choose ("Inverted (turning up turns it down)"));
    // Inversion shows in the mapping's range: its low end now lies above its high end.
    EXPECT_GT (learning().getMapping ("tune")->low, learning().getMapping ("tune")->high);

    // Escape ends the mode (as X11 reports the key), and the panels take clicks again
    EXPECT_TRUE (e.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (overlay.isLearnMode());
    EXPECT_FALSE (e.getTopBar().getLearnButton().getToggleState());
    EXPECT_FALSE (overlay.isVisible());
    // The point that the overlay took at the start is now let through to the knob beneath.
    EXPECT_FALSE (overlay.hitTest (juce::roundToInt (at.x), juce::roundToInt (at.y)));

    // FORGET ALL
    click (e.getTopBar().getLearnButton());
    // Two entries, \"tune\" and the operator's level, were mapped above, so an empty map shows
    // that more than one is forgotten at once.
    click (overlay.getForgetAllButton());
    EXPECT_TRUE (learning().getMap().getMappings().empty());
}

TEST_F (MidiLearn, ARightClickNeverFlipsASwitchNorOpensAChoicesList)
{
    // A cast to a reference throws if the control is of another kind, so the test stops there
    // instead of going on with a null pointer.
    auto& toggle = dynamic_cast<juce::Button&> (controlFor ("vibrato_midi_sync"));
    const auto wasOn = toggle.getToggleState();
    auto& choice = dynamic_cast<juce::ComboBox&> (controlFor ("transpose"));

    // The casts give both list elements one type, which the loop's braced list needs.
    for (auto* control : { static_cast<juce::Component*> (&toggle), static_cast<juce::Component*> (&choice) })
    {
        // Both halves of the click are sent, because a JUCE button normally toggles on release
        // while a combo box opens its list on the press.
        control->mouseDown (sectiontests::mouseAt (*control, centreOf (*control), right));
        control->mouseUp (sectiontests::mouseAt (*control, centreOf (*control), right));
    }

    // Whatever the clicks have posted is handled first, so a late change would still be seen by
    // the checks.
    ASSERT_TRUE (flushMessageQueue());
    EXPECT_EQ (toggle.getToggleState(), wasOn);
    EXPECT_FALSE (choice.isPopupActive());
}
