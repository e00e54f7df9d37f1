// EXPLORE driven with the mouse: INIT, MUTATE with a lock, the MORPH slider dragged, a row of
// what differs clicked, BREED, parents marked with a right-click and a candidate chosen.

#include "editor/panels/ExplorePanelComponent.h"
#include "editor/panels/PartMenu.h"
#include "editor/panels/LfoModuleComponent.h"
#include "editor/panels/OperatorGridComponent.h"
#include "support/EditorFixture.h"

using namespace orvane;

namespace
{
    // Starts each test with two sounds to compare: B is the sound kept right after opening, and A
    // is the playing one, which differs from it in four entries.
    class ExplorePanel : public ProcessorFixture
    {
    public:
        void SetUp() override
        {
            // The instrument has to be open and settled before the sound is kept, or B could be
            // taken from a state still in transit.
            openInstrument();
            settle();
            processor->keepSoundForComparison();   // B

            // Edited after B was kept, so these four are exactly the rows that the list of
            // differences shows.
            for (const auto& [id, value] : std::vector<std::pair<const char*, float>> {
                     { "op0_level", 30.0f }, { "feedback", 6.0f }, { "lfo2_shape", 4.0f }, { "tune", 12.5f } })
                set (id, value);

            // Lets the edits arrive before the panel is built, so that it starts from the finished
            // comparison.
            settle();
            panel = std::make_unique<ExplorePanelComponent> (*processor);
            panel->setSize (640, 212);
        }

        // Runs before the fixture is destroyed, so the panel goes while its processor still
        // exists.
        void TearDown() override { panel.reset(); }

        // Calls the mouse handlers directly on the component, so JUCE's search for the component
        // under the pointer plays no part. The queue is flushed afterwards for work the click has
        // posted. A failed assertion here leaves only this helper; the test itself goes on.
        void press (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
        {
            c.mouseDown (sectiontests::mouseAt (c, at, mods));
            c.mouseUp (sectiontests::mouseAt (c, at, mods));
            ASSERT_TRUE (flushMessageQueue());
        }

        void pressCentre (juce::Component& c, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
        {
            press (c, c.getLocalBounds().getCentre().toFloat(), mods);
        }

        SoundShaper& shaper() { return processor->getSoundShaper(); }
        // The history names its latest step, which lets a test check both that an action was
        // recorded and what it was called.
        juce::String lastStep() { return processor->getEditHistory().getUndoDescription(); }

        std::unique_ptr<ExplorePanelComponent> panel;
    };
}

TEST_F (ExplorePanel, EveryControlLiesInsideThePanel)
{
    // Four pixels must stay free on each side: at 640 by 212, children have to lie within x 4 to
    // 636 and y 4 to 208.
    for (auto* child : panel->getChildren())
        EXPECT_TRUE (panel->getLocalBounds().reduced (4).contains (child->getBounds())) << child->getBounds().toString();
}

TEST_F (ExplorePanel, MorphDragAndTheDifferencesList)
{
    auto& list = panel->getDifferenceList();
    // One row for each of the four edits made in SetUp.
    ASSERT_EQ (list.getListBoxModel()->getNumRows(), 4);
    // Rows do not follow the order of the edits: feedback comes first although op0_level was set
    // before it. A row holds the name, the value in A and the value in B.
    const auto row = panel->getDifferenceRow (0);
    ASSERT_EQ (row.size(), 3);
    EXPECT_EQ (row[0], getParameterCatalogue()[indexOf ("feedback")].name);
    EXPECT_EQ (row[1], "6");
    EXPECT_EQ (row[2], "0");
    // Given as bytes and marked as UTF-8, because a plain char literal with bytes above 127 is not
    // valid input for juce::String.
    const juce::String dash (juce::CharPointer_UTF8 ("\xe2\x80\x94"));
    EXPECT_EQ (panel->getColumnNames(), juce::StringArray ("A " + dash + " playing", "B"));

    // after A/B the kept sound plays: the columns keep their sides and the names follow
    processor->swapCompareSound();
    settle();
    // The column names are read after an explicit refresh, so the test does not depend on when the
    // panel would update by itself.
    panel->refresh();
    EXPECT_EQ (panel->getColumnNames(), juce::StringArray ("A", "B " + dash + " playing"));
    EXPECT_EQ (panel->getDifferenceRow (0).joinIntoString ("/"), row.joinIntoString ("/"));
    // Swaps back, so that A plays again and the drag below starts from the edited sound.
    processor->swapCompareSound();
    settle();
    panel->refresh();

    // a drag from A to B: one step, and the instrument follows
    auto& morph = panel->getMorphSlider();
    ASSERT_TRUE (morph.isEnabled());
    const auto y = (float) morph.getHeight() / 2.0f;
    morph.mouseDown (sectiontests::mouseAt (morph, { 1.0f, y }));

    // Moves in steps of ten pixels, so the drag passes through many positions between the two
    // sounds and still has to end up as one undo step.
    for (int x = 10; x <= morph.getWidth(); x += 10)
        morph.mouseDrag (sectiontests::mouseAt (morph, { (float) x, y }, juce::ModifierKeys::leftButtonModifier, 1, true));

    // The loop stops at the last multiple of ten within the width, for example at 200 for a width
    // of 205. Going 20 pixels past the edge makes sure that the slider reaches its end.
    morph.mouseDrag (sectiontests::mouseAt (morph, { (float) morph.getWidth() + 20.0f, y }, juce::ModifierKeys::leftButtonModifier, 1, true));
    morph.mouseUp (sectiontests::mouseAt (morph, { (float) morph.getWidth() + 20.0f, y }));
    settle();

    panel->refresh();
    // At the far end A equals B, so nothing is left to list.
    EXPECT_EQ (list.getListBoxModel()->getNumRows(), 0);
    EXPECT_FLOAT_EQ (get ("feedback"), 0.0f);
    EXPECT_EQ (lastStep(), "Morph");
    EXPECT_TRUE (screenEqualsInstrument (*this));

    // A single undo has to bring back all four differences; had each drag event made its own step,
    // only the last would be undone.
    ASSERT_TRUE (processor->getEditHistory().undo());
    settle();
    EXPECT_FLOAT_EQ (get ("feedback"), 6.0f);
    panel->refresh();
    ASSERT_EQ (list.getListBoxModel()->getNumRows(), 4);

    // a click on a row takes B's value for that entry only
    auto* rowComponent = list.getComponentAt (juce::Point<int> (20, 8));
    ASSERT_NE (rowComponent, nullptr);
    press (*rowComponent, { 20.0f, 8.0f });
    settle();
    EXPECT_FLOAT_EQ (get ("feedback"), 0.0f);
    // Still the edited value: the click took over its own row and left the others alone.
    EXPECT_FLOAT_EQ (get ("op0_level"), 30.0f);
    EXPECT_EQ (list.getListBoxModel()->getNumRows(), 3);
    EXPECT_TRUE (lastStep().startsWith ("Take"));
    EXPECT_TRUE (screenEqualsInstrument (*this));
}

TEST_F (ExplorePanel, InitMutateLocksAndBreeding)
{
    pressCentre (panel->getInitButton());
    settle();
    // Differs from the 30 set in SetUp, so INIT really replaced the value.
    EXPECT_FLOAT_EQ (get ("op0_level"), 63.0f);
    EXPECT_EQ (lastStep(), "Init sound");
    EXPECT_TRUE (screenEqualsInstrument (*this));

    // OP1 locked, then mutated alone: nothing moves; all at 60 %: the rest does, OP1 not
    auto& lock = panel->getLockButton (SoundSections::indexOf (SoundSection::op1));
    pressCentre (lock);
    EXPECT_TRUE (shaper().isLocked (SoundSection::op1));
    EXPECT_TRUE (lock.getToggleState());
    // Taken with the lock already on; both mutations below are measured against this sound.
    const auto before = shaper().getSound();
    // ID 1 stands for all sections and the sections follow from ID 2, so a section's ID is its
    // index plus two.
    panel->getMutateSections().setSelectedId (1 + 1 + SoundSections::indexOf (SoundSection::op1), juce::sendNotificationSync);
    pressCentre (panel->getMutateButton());
    // The only section chosen is locked, so the mutation has nothing left to change, and the
    // status text has to say why.
    EXPECT_EQ (shaper().getSound(), before);
    EXPECT_EQ (processor->getLinkStatusText(), "MUTATE changed nothing: OP1 is locked (unlock it with LOCK on EXPLORE)");

    panel->getMutateSections().setSelectedId (1, juce::sendNotificationSync);
    // The slider counts in percent.
    panel->getAmountSlider().setValue (60.0);
    pressCentre (panel->getMutateButton());
    settle();
    const auto after = shaper().getSound();
    EXPECT_NE (after, before);

    for (const auto i : shaper().getVariation().entriesOfOperator (0))
    {
        // The lock covers what the variation counts under OP1, so an entry of this operator filed
        // under another section is passed over.
        if (shaper().getVariation().getSection (i) == SoundSection::op1)
        {
            EXPECT_FLOAT_EQ (after[i], before[i]) << getParameterCatalogue()[i].id;
        }
    }

    EXPECT_TRUE (screenEqualsInstrument (*this));

    // BREED, two parents by right-click, a candidate chosen, a second generation and BACK
    EXPECT_FALSE (panel->getCandidateButton (0).isEnabled());
    pressCentre (panel->getBreedButton());
    // Breeding has to fill the candidates before any of them can be clicked, hence an assertion.
    ASSERT_TRUE (panel->getCandidateButton (0).isEnabled());
    EXPECT_TRUE (panel->getSeedLabel().getText().startsWith ("generation 1, seed "));
    // The first generation has none before it to go back to.
    EXPECT_FALSE (panel->getBackButton().isEnabled());

    const auto rightButton = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    pressCentre (panel->getCandidateButton (1), rightButton);
    pressCentre (panel->getCandidateButton (6), rightButton);
    // Buttons count from one while indices count from zero, so index 1 reads 2; the P marks a
    // parent.
    EXPECT_EQ (panel->getCandidateButton (1).getButtonText(), "2 P");
    EXPECT_EQ (shaper().getBreeder().getParents().size(), 2u);
    EXPECT_EQ (shaper().getSound(), after) << "a right-click chooses nothing";

    // each candidate says in a line what it would change; the one chosen is the sound now
    for (int k = 0; k < 8; ++k)
    {
        const auto line = panel->getCandidateLine (k);
        // The expected line is worked out from the candidate itself and not from the text under
        // test.
        const auto& candidate = shaper().getBreeder().getCurrent()->candidates[(size_t) k];
        SoundSections::Set changed;

        // Differing entries are gathered by section, so several changes within one section count
        // once.
        for (const auto i : shaper().getVariation().findDifferences (shaper().getSound(), candidate))
            changed.set ((size_t) SoundSections::indexOf (shaper().getVariation().getSection (i)));

        // Also keeps the search below finite, since it has no end condition of its own and would
        // run past the set if no section had changed.
        ASSERT_TRUE (changed.any()) << k;
        EXPECT_TRUE (line.endsWith (" changed")) << line;
        EXPECT_FALSE (line.contains ("OP1")) << "OP1 is locked: " << line;
        // Called on the spot to find the changed section with the lowest index, which the line has
        // to name first.
        const auto first = [&changed] {
            for (int section = 0;; ++section)
                if (changed[(size_t) section])
                    return SoundSections::getName (SoundSections::fromIndex (section));
        }();
        EXPECT_TRUE (line.startsWith (first)) << line;
        // The plus stands for sections that are not named: three changed sections show none, four
        // or more do.
        EXPECT_EQ (line.contains ("+"), changed.count() > 3) << line;
    }

    pressCentre (panel->getCandidateButton (3));
    settle();
    // A left click makes the candidate the playing sound, unlike the right-clicks above.
    EXPECT_EQ (shaper().getSound(), shaper().getBreeder().getCurrent()->candidates[3]);
    EXPECT_TRUE (screenEqualsInstrument (*this));
    panel->refresh();
    // The chosen candidate no longer differs from the sound, so its line says so instead of
    // listing changes.
    EXPECT_EQ (panel->getCandidateLine (3), "the sound now");

    pressCentre (panel->getBreedButton());
    EXPECT_TRUE (panel->getSeedLabel().getText().startsWith ("generation 2, seed "));
    EXPECT_TRUE (panel->getBackButton().isEnabled());
    pressCentre (panel->getBackButton());
    EXPECT_TRUE (panel->getSeedLabel().getText().startsWith ("generation 1, seed "));
    // Going back restores the parent marks along with the generation: index 6 still reads 7 with
    // its P.
    EXPECT_EQ (panel->getCandidateButton (6).getButtonText(), "7 P");
}

TEST_F (ExplorePanel, OperatorAndLfoPanelsCopyPasteSwapAndLockFromTheirMenuAndKeys)
{
    OperatorGridComponent grid (processor->getParameters());
    LfoModuleComponent lfo1 (processor->getParameters(), 0);
    // Declared after the components they serve, so the menus are destroyed first. The index counts
    // from zero, so 2 means OP3.
    PartMenu op1Menu (grid.getBank (0), shaper(), processor->getControllerLearning(), SoundShaper::Part::operatorPart, 0);
    PartMenu op3Menu (grid.getBank (2), shaper(), processor->getControllerLearning(), SoundShaper::Part::operatorPart, 2);
    PartMenu lfoMenu (lfo1, shaper(), processor->getControllerLearning(), SoundShaper::Part::lfoPart, 0);
    // Without keyboard focus the bank would never receive the shortcuts.
    EXPECT_TRUE (grid.getBank (0).getWantsKeyboardFocus());

    // Ctrl+C on OP1, Ctrl+V on OP3, as X11 reports the keys (lower-case letters)
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    // The third argument is the character the key produces. With Ctrl held it is a control code,
    // the letter's place in the alphabet: 3 for C and 22, or 0x16, for V.
    EXPECT_TRUE (op1Menu.keyPressed (juce::KeyPress ('c', ctrl, 0x03), &grid.getBank (0)));
    EXPECT_TRUE (op3Menu.keyPressed (juce::KeyPress ('v', ctrl, 0x16), &grid.getBank (2)));
    // A key without a meaning here returns false, so that JUCE can offer it to other components.
    EXPECT_FALSE (op3Menu.keyPressed (juce::KeyPress ('z', {}, 'z'), &grid.getBank (2)));
    settle();
    // The 30 given to op0_level in SetUp has arrived in the third operator.
    EXPECT_FLOAT_EQ (get ("op2_level"), 30.0f);
    EXPECT_EQ (lastStep(), "Paste to OP3");
    EXPECT_TRUE (screenEqualsInstrument (*this));

    // the menu: what it offers, and its items act
    const auto items = [] (const juce::PopupMenu& menu) {
        // Items are copied out of the menu, so they can still be read and run after the menu
        // itself is gone.
        std::vector<juce::PopupMenu::Item> found;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            found.push_back (it.getItem());
        return found;
    };

    auto menu = items (lfoMenu.createMenu());
    // The fixed size is what makes the indices below valid: 0 to 2 are copy, paste and swap, 4 and
    // 5 the mutations, 6 the lock.
    ASSERT_EQ (menu.size(), 7u);   // copy, paste, swap, separator, two mutations, lock
    EXPECT_EQ (menu[0].text, "Copy LFO1\tCtrl+C");
    EXPECT_FALSE (menu[1].isEnabled) << "nothing of an LFO copied yet";
    ASSERT_NE (menu[2].subMenu, nullptr);
    const auto swaps = items (*menu[2].subMenu);
    // An LFO can be swapped with either of the two others, so it is not offered itself.
    ASSERT_EQ (swaps.size(), 2u);
    EXPECT_EQ (swaps[1].text, "LFO3");

    // Runs what choosing the item would run, without showing a menu.
    swaps[0].action();   // swap LFO1 with LFO2
    settle();
    EXPECT_FLOAT_EQ (get ("lfo1_shape"), 0.0f);
    EXPECT_TRUE (screenEqualsInstrument (*this));

    menu[6].action();   // lock
    EXPECT_TRUE (shaper().isLocked (SoundSection::lfo1));
    // Built again, because ticks and enabled states are fixed when the menu is created.
    menu = items (lfoMenu.createMenu());
    EXPECT_TRUE (menu[6].isTicked);
    EXPECT_FALSE (menu[4].isEnabled) << "a locked LFO is not mutated";
}

TEST_F (ExplorePanel, RightClickMenusOpenAtThePointerAnywhereOnTheirPanel)
{
    OperatorGridComponent grid (processor->getParameters());
    LfoModuleComponent lfo1 (processor->getParameters(), 0);
    grid.setBounds (0, 0, 900, 300);
    lfo1.setBounds (0, 320, 220, 240);
    juce::Component window;
    // The window is never put on the desktop; its position still counts when points are converted
    // to the screen.
    window.setBounds (100, 50, 1200, 700);
    window.addAndMakeVisible (grid);
    window.addAndMakeVisible (lfo1);

    PartMenu opMenu (grid.getBank (1), shaper(), processor->getControllerLearning(), SoundShaper::Part::operatorPart, 1);
    PartMenu lfoMenu (lfo1, shaper(), processor->getControllerLearning(), SoundShaper::Part::lfoPart, 0);
    std::vector<juce::Rectangle<int>> shownAt;
    // Takes the place of showing a menu: no popup opens, and the requested position is recorded.
    // It refers to shownAt, which therefore has to outlive every call.
    const auto capture = [&shownAt] (const juce::PopupMenu&, const juce::PopupMenu::Options& options) {
        shownAt.push_back (options.getTargetScreenArea());
    };
    opMenu.showMenu = capture;
    lfoMenu.showMenu = capture;

    // The second argument is a null pointer that only carries the type to look for. The search
    // goes depth first, testing a child before its own children, and gives nullptr if there is
    // none.
    const auto firstChildOf = [] (juce::Component& parent, auto* kind) -> juce::Component* {
        std::function<juce::Component* (juce::Component&)> find = [&] (juce::Component& c) -> juce::Component* {
            for (auto* child : c.getChildren())
                if (dynamic_cast<decltype (kind)> (child) != nullptr)
                    return child;
                else if (auto* deeper = find (*child))
                    return deeper;
            return nullptr;
        };
        return find (parent);
    };

    struct Case
    {
        const char* what;
        PartMenu& menu;
        juce::Component* clicked;
        bool opens;
    };

    const Case cases[] {
        { "the operator's panel itself", opMenu, &grid.getBank (1), true },
        { "a fader on the operator", opMenu, firstChildOf (grid.getBank (1), (juce::Slider*) nullptr), true },
        { "the LFO's panel itself", lfoMenu, &lfo1, true },
        { "a knob on the LFO", lfoMenu, firstChildOf (lfo1, (juce::Slider*) nullptr), true },
        { "the LFO's shape box (a right-click gives its MIDI learn items, a left click its list)", lfoMenu,
          firstChildOf (lfo1, (juce::ComboBox*) nullptr), true },
    };

    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Ends the test if the search found no such child, before the pointer is dereferenced.
        ASSERT_NE (c.clicked, nullptr);
        shownAt.clear();
        const juce::Point<float> at (5.0f, 7.0f);
        // Goes to the menu's own handler with the clicked component in the event, the way a mouse
        // listener is told about clicks on children.
        c.menu.mouseDown (sectiontests::mouseAt (*c.clicked, at, right));

        if (! c.opens)
        {
            EXPECT_TRUE (shownAt.empty());
            continue;
        }

        ASSERT_EQ (shownAt.size(), 1u);
        // The click is relative to the component that was hit, so it has to be converted from
        // there. For the LFO's panel this gives x = 100 + 0 + 5 = 105 and y = 50 + 320 + 7 = 377.
        EXPECT_EQ (shownAt[0].getPosition(), c.clicked->localPointToGlobal (at.toInt())) << "at the pointer";
    }

    // a left click opens nothing
    shownAt.clear();
    lfoMenu.mouseDown (sectiontests::mouseAt (lfo1, { 5.0f, 7.0f }));
    EXPECT_TRUE (shownAt.empty());
}

TEST_F (EditorFixture, TheEditorsZoomMenuOpensAtThePointer)
{
    auto& e = createEditor();
    std::vector<juce::Rectangle<int>> shownAt;
    e.showMenu = [&shownAt] (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options) {
        // The iterator moves to a first item only if there is one, so this rejects an empty menu.
        EXPECT_TRUE (juce::PopupMenu::MenuItemIterator (menu).next());
        shownAt.push_back (options.getTargetScreenArea());
    };

    // Three pixels inside the right edge and halfway down.
    const juce::Point<float> at ((float) e.getWidth() - 3.0f, (float) e.getHeight() / 2.0f);
    e.mouseDown (sectiontests::mouseAt (e, at, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    ASSERT_EQ (shownAt.size(), 1u);
    EXPECT_EQ (shownAt[0].getPosition(), e.localPointToGlobal (at.toInt()));
}

TEST_F (ExplorePanel, MorphShowsItsPositionAndAmountIsRememberedLikeTheLocks)
{
    // A second panel on the same processor, which can be destroyed within the test while the
    // fixture keeps its own.
    auto created = std::make_unique<ExplorePanelComponent> (*processor);
    created->setSize (900, 200);
    EXPECT_EQ (created->getAmountSlider().getValue(), 20.0) << "the default";
    EXPECT_EQ (created->getMorphValue().getText(), "0 %");

    created->getAmountSlider().setValue (35.0, juce::sendNotificationSync);
    // This slider runs from 0 to 1, so 0.3 reads as 30 %, whereas AMOUNT is set in percent.
    created->getMorphSlider().setValue (0.3, juce::sendNotificationSync);
    EXPECT_EQ (created->getMorphValue().getText(), "30 %");

    // a new panel (the editor closed and opened) and a saved state keep AMOUNT
    created.reset();
    // Nothing is set on this panel, so the 35 can only come from what the processor kept.
    ExplorePanelComponent again (*processor);
    EXPECT_EQ (again.getAmountSlider().getValue(), 35.0);

    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    // A separate processor shows that the amount travels in the saved state and not through
    // anything shared.
    ProcessorRig other;
    other.processor->setStateInformation (saved.getData(), (int) saved.getSize());
    // The shaper holds a fraction: 35 percent on the slider is 0.35 here.
    EXPECT_FLOAT_EQ (other.processor->getSoundShaper().getAmount(), 0.35f);

    // a damaged value is brought into range
    processor->getParameters().state.setProperty (SoundShaper::amountProperty, 7.5, nullptr);
    // The property is written past the slider, so the limit has to be applied when the amount is
    // read: 7.5 becomes 1.
    EXPECT_FLOAT_EQ (processor->getSoundShaper().getAmount(), 1.0f);
}
