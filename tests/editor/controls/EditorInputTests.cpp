// Undo and redo from the keys as JUCE's Linux backend reports them, from the top bar's buttons and
// from the standalone's Edit menu; the value seen while a knob turns, and even wheel steps.

#include "support/EditorFixture.h"

#include "editor/controls/EditorKeys.h"
#include "editor/controls/MainPanelControl.h"
#include "editor/controls/EnvelopeGraph.h"
#include "editor/controls/OperatorFaderControl.h"
#include "editor/panels/SequenceRollComponent.h"
#include "editor/controls/SequenceStepControl.h"
#include "editor/panels/ExplorePanelComponent.h"
#include "parameters/ParameterDescriptions.h"
#include "standalone/EditMenu.h"

using namespace orvane;

namespace
{
    using Command = EditorKeys::Command;
    // Ctrl with a letter yields the letter's code with only its low five bits kept: 'z' is 0x7a,
    // which gives 0x1a, and 'y' is 0x79, which gives 0x19. The same sum gives the 0x18, 0x16 and
    // 0x03 used for X, V and C in the table below.
    constexpr juce::juce_wchar controlZ = 0x1a, controlY = 0x19;   // what X11 looks up for Ctrl+Z, Ctrl+Y

    // One key press and the command it must map to; the name is printed when the check fails.
    struct KeyCase
    {
        const char* name;
        juce::KeyPress key;
        Command expected;
    };

    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    const auto ctrlShift = juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier;
}

TEST (EditorKeys, LinuxKeyEventsUndoRedoAndZoomInEitherCase)
{
    // The key code carries the letter and the text character only the control code, so both cases
    // of a letter must give the same command. Shift alone tells undo from redo: 'Z' with Ctrl is
    // undo, 'z' with Ctrl+Shift is redo. The none rows pin down that an extra or missing modifier
    // turns a known key into no command.
    const KeyCase cases[] {
        { "Ctrl+Z as X11 reports it", juce::KeyPress ('z', ctrl, controlZ), Command::undo },
        { "Ctrl+Z with Caps Lock", juce::KeyPress ('Z', ctrl, controlZ), Command::undo },
        { "Ctrl+Shift+Z", juce::KeyPress ('Z', ctrlShift, controlZ), Command::redo },
        { "Ctrl+Shift+Z lower case", juce::KeyPress ('z', ctrlShift, controlZ), Command::redo },
        { "Ctrl+Y", juce::KeyPress ('y', ctrl, controlY), Command::redo },
        { "Ctrl+Y upper case", juce::KeyPress ('Y', ctrl, controlY), Command::redo },
        { "Ctrl+plus", juce::KeyPress ('+', ctrlShift, '+'), Command::zoomIn },
        { "Ctrl+= (plus without Shift)", juce::KeyPress ('=', ctrl, '='), Command::zoomIn },
        { "Ctrl+minus", juce::KeyPress ('-', ctrl, '-'), Command::zoomOut },
        { "z alone", juce::KeyPress ('z', {}, 'z'), Command::none },
        { "Alt+Ctrl+Z", juce::KeyPress ('z', ctrl | juce::ModifierKeys::altModifier, controlZ), Command::none },
        { "Ctrl+X", juce::KeyPress ('x', ctrl, 0x18), Command::none },
        { "Ctrl+C as X11 reports it", juce::KeyPress ('c', ctrl, 0x03), Command::copy },
        { "Ctrl+V with Caps Lock", juce::KeyPress ('V', ctrl, 0x16), Command::paste },
        { "Ctrl+Shift+C", juce::KeyPress ('C', ctrlShift, 0x03), Command::none },
        { "Space", juce::KeyPress (juce::KeyPress::spaceKey, {}, ' '), Command::playTestNote },
        { "Ctrl+Space", juce::KeyPress (juce::KeyPress::spaceKey, ctrl, ' '), Command::none },
    };

    for (const auto& c : cases)
        EXPECT_EQ (EditorKeys::commandFor (c.key), c.expected) << c.name;
}

TEST_F (EditorFixture, UndoAndRedoFromTheKeysTheButtonsAndTheMenu)
{
    auto& e = createEditor();
    auto& history = processor->getEditHistory();
    auto& level = parameter ("op0_level");
    // Sets a real value as a host-visible edit. The begin and end calls bracket it as one gesture,
    // and the value goes through the 0 to 1 range that JUCE parameters take.
    const auto edit = [&level] (float value) {
        level.beginChangeGesture();
        level.setValueNotifyingHost (level.convertTo0to1 (value));
        level.endChangeGesture();
    };

    edit (10.0f);
    // The pause must exceed runPauseMs, since the first undo below has to stop at 10 and not go
    // back to where the level started.
    advanceClock (EditHistory::runPauseMs + 1.0);   // a pause: two steps
    edit (20.0f);
    // The tooltips and enabled states are brought up to date by hand here, before they are read.
    e.updateTopBar();
    EXPECT_EQ (e.getTopBar().getUndoButton().getTooltip(), "Undo \"OP 1 Level\" (Ctrl+Z)");
    // A fresh edit is the newest step, so there is nothing ahead of it to redo.
    EXPECT_FALSE (e.getTopBar().getRedoButton().isEnabled());

    // the keys as they arrive from X11
    EXPECT_TRUE (e.keyPressed (juce::KeyPress ('z', ctrl, controlZ)));
    EXPECT_EQ (get ("op0_level"), 10.0f);
    EXPECT_TRUE (e.keyPressed (juce::KeyPress ('Z', ctrlShift, controlZ)));
    EXPECT_EQ (get ("op0_level"), 20.0f);
    EXPECT_TRUE (e.keyPressed (juce::KeyPress ('z', ctrl, controlZ)));
    EXPECT_TRUE (e.keyPressed (juce::KeyPress ('y', ctrl, controlY)));
    // Ctrl+Z went from 20 to 10 and Ctrl+Y back to 20. Only the end value is checked, but both
    // presses must also report that they were handled.
    EXPECT_EQ (get ("op0_level"), 20.0f);

    // the top bar's buttons, named after the steps they take back or do again
    clickButton (e.getTopBar().getUndoButton());
    EXPECT_EQ (get ("op0_level"), 10.0f);
    // The click has moved the history, so the bar is refreshed again before the redo button's new
    // name is read.
    e.updateTopBar();
    EXPECT_EQ (e.getTopBar().getRedoButton().getTooltip(), "Redo \"OP 1 Level\" (Ctrl+Shift+Z)");
    clickButton (e.getTopBar().getRedoButton());
    EXPECT_EQ (get ("op0_level"), 20.0f);

    // the standalone's Edit menu names them the same way
    const auto menu = EditMenu::create (history, 1, 2);
    juce::StringArray items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.add (it.getItem().text + (it.getItem().isEnabled ? "" : " (disabled)"));

    // Both level steps are in force at this point, so undo is named, while redo has no step to
    // name and is disabled.
    EXPECT_EQ (items, juce::StringArray ({ "Undo \"OP 1 Level\"", "Redo (disabled)", "Undo history" }));

    // One step back leaves the edit to 10 behind and the edit to 20 ahead, which is why both
    // entries carry the same name next.
    history.undo();
    juce::StringArray afterUndo;
    const auto menuAfterUndo = EditMenu::create (history, 1, 2);

    for (juce::PopupMenu::MenuItemIterator it (menuAfterUndo); it.next();)
        afterUndo.add (it.getItem().text);

    EXPECT_EQ (afterUndo, juce::StringArray ({ "Undo \"OP 1 Level\"", "Redo \"OP 1 Level\"", "Undo history" }));

    // the Undo history: the latest steps by name; choosing one takes it back with those after it
    history.redo();
    // Keeps the tune edit clear of the level edits in time. The history then holds three steps:
    // level to 10, level to 20, tune to 3.
    advanceClock (EditHistory::runPauseMs + 1.0);
    auto& tune = parameter ("tune");
    tune.beginChangeGesture();
    tune.setValueNotifyingHost (tune.convertTo0to1 (3.0f));
    tune.endChangeGesture();

    const auto withHistory = EditMenu::create (history, 1, 2);
    // The items are copied out so that their actions can be called after the iterators are gone,
    // and after the history has moved on.
    std::vector<juce::PopupMenu::Item> steps;

    for (juce::PopupMenu::MenuItemIterator it (withHistory); it.next();)
        if (it.getItem().subMenu != nullptr)
            for (juce::PopupMenu::MenuItemIterator step (*it.getItem().subMenu); step.next();)
                steps.push_back (step.getItem());

    // An assertion that stops the test, because the lines below index into the list.
    ASSERT_EQ (steps.size(), 3u);
    EXPECT_EQ (steps[0].text, "Back to before \"Fine Tune\"");
    // The list runs from newest to oldest, so index 1 is the edit from 10 to 20 and index 2 the
    // edit to 10.
    EXPECT_EQ (steps[1].text, "Back to before \"OP 1 Level\"");
    steps[1].action();   // Tune and the second level step taken back
    EXPECT_EQ (get ("op0_level"), 10.0f);
    EXPECT_NEAR (get ("tune"), 0.0f, 1.0e-4f);
    // Steps are taken back newest first, so the level step went last and is the first to be
    // redone.
    EXPECT_EQ (history.getRedoDescription(), "OP 1 Level");

    // If the stale action undid one more step, the edit to 10 would be lost and the level check
    // below would fail.
    steps[0].action();   // made from a history that has changed since: does nothing
    EXPECT_EQ (get ("op0_level"), 10.0f);
}

//==============================================================================
TEST_F (ProcessorFixture, TheWheelMovesOneStepPerClickAndAFinerOneWithShift)
{
    struct Case
    {
        const char* id;
        // The sign gives the direction and the size the number of separate wheel events sent.
        int clicks;
        bool shift;
        float expected;
    };

    // One click moves tune by 0.1, or by 0.01 with Shift, so three clicks give 0.3 or 0.03. The
    // other two parameters move by whole numbers.
    const Case cases[] {
        { "tune", 3, false, 0.3f },     // was 0.0 -> 5.6 by a share of the range
        { "tune", 3, true, 0.03f },
        { "tune", -2, false, -0.2f },
        { "algorithm", 3, false, 3.0f },
        { "feedback", 2, false, 2.0f },
        { "feedback", -1, false, 0.0f },   // at the end of its range already
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " " + juce::String (c.clicks) + (c.shift ? " shift" : ""));
        // The cases share one processor, so each starts from the default; otherwise the second
        // tune case would start at 0.3.
        set (c.id, findParameterSpec (c.id)->defaultValue);
        MainPanelControl knob (processor->getParameters(), c.id, "KNOB", MainPanelControl::Style::Knob);
        knob.setSize (60, 80);
        auto& slider = *knob.getSlider();

        for (int i = 0; i < std::abs (c.clicks); ++i)
        {
            // The braces zero the remaining fields, so the event carries vertical movement and
            // nothing else.
            juce::MouseWheelDetails wheel {};
            wheel.deltaY = ValueSlider::wheelClick * (c.clicks > 0 ? 1.0f : -1.0f);
            const auto mods = c.shift ? juce::ModifierKeys::shiftModifier : 0;
            slider.mouseWheelMove (sectiontests::mouseAt (slider, { 20.0f, 20.0f }, juce::ModifierKeys (mods), 0), wheel);
        }

        EXPECT_NEAR (get (c.id), c.expected, 1.0e-4f);
    }
}

TEST_F (ProcessorFixture, TheBubbleTheValueBoxAndTheListOfDifferencesShowTheSameText)
{
    juce::Component window;   // a top-level component for the bubble
    window.setSize (400, 300);
    // Must come before the first drag, since the B column is later expected to show each
    // parameter's default.
    processor->keepSoundForComparison();   // B: what the drags are compared with

    MainPanelControl volume (processor->getParameters(), "volume", "VOLUME", MainPanelControl::Style::Knob);
    MainPanelControl tune (processor->getParameters(), "tune", "TUNE", MainPanelControl::Style::Knob);
    OperatorFaderControl level (processor->getParameters(), "op2_level", "TL");
    SequenceStepControl step (processor->getParameters(), 0);

    // Holds references, so the controls declared above must outlive the table.
    struct Case
    {
        const char* id;
        juce::Component& control;
        ValueSlider& slider;
        // Pixels moved down from the centre; a negative number drags up.
        float dragDown;
        bool hasValueBox;
    };

    const Case cases[] {
        { "volume", volume, *volume.getSlider(), -40.0f, true },
        { "tune", tune, *tune.getSlider(), 30.0f, true },
        { "op2_level", level, level.getSlider(), 10.0f, false },
        { "arp_step_0", step, step.getSlider(), -30.0f, false },
    };

    auto x = 10;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        window.addAndMakeVisible (c.control);
        c.control.setBounds (x, 60, 60, 200);
        // Controls are 60 wide and 70 apart, at 10, 80, 150 and 220, so they don't overlap and the
        // last ends at 280 in a window of 400.
        x += 70;

        auto& slider = c.slider;
        const auto centre = slider.getLocalBounds().getCentre().toFloat();
        slider.mouseDown (sectiontests::mouseAt (slider, centre));
        slider.mouseDrag (sectiontests::mouseAt (slider, centre.translated (0.0f, c.dragDown), juce::ModifierKeys::leftButtonModifier, 1, true));
        // The button is still held here: the texts are compared before mouseUp, which must end the
        // display.
        ASSERT_TRUE (slider.isShowingValue());

        const auto& spec = *findParameterSpec (c.id);
        const auto text = ParameterDescriptions::formatValue (spec, get (c.id));
        EXPECT_EQ (slider.getBubbleText(), text);

        if (c.hasValueBox)
        {
            EXPECT_EQ (slider.getTextFromValue (slider.getValue()), text);
        }

        slider.mouseUp (sectiontests::mouseAt (slider, centre.translated (0.0f, c.dragDown)));
        EXPECT_FALSE (slider.isShowingValue());
        ASSERT_TRUE (flushMessageQueue());

        // Built anew for each case, after the queue has been emptied. Earlier drags are not reset,
        // so the list may hold several rows and the right one is found by name.
        ExplorePanelComponent explore (*processor);
        auto found = false;

        for (int row = 0; row < explore.getDifferenceList().getListBoxModel()->getNumRows(); ++row)
        {
            const auto texts = explore.getDifferenceRow (row);

            if (texts[0] == spec.name)
            {
                found = true;
                EXPECT_EQ (texts[1], text) << "A, the edited sound";
                EXPECT_EQ (texts[2], ParameterDescriptions::formatValue (spec, spec.defaultValue)) << "B, as it was";
            }
        }

        // Without this a missing row would pass unnoticed, as the text checks run only on a match.
        EXPECT_TRUE (found) << "the drag moved " << c.id;
    }

    EXPECT_TRUE (ParameterDescriptions::formatValue (*findParameterSpec ("arp_step_0"), get ("arp_step_0")).endsWith ("semitones"));

    // a choice's items read as its value does
    MainPanelControl transpose (processor->getParameters(), "transpose", "TRANSPOSE", MainPanelControl::Style::DropDown);
    ASSERT_NE (transpose.getComboBox(), nullptr);
    // The index counts from zero, so this is the third item.
    EXPECT_EQ (transpose.getComboBox()->getItemText (2), "+2 semitones");
}

//==============================================================================
TEST_F (ProcessorFixture, TheEnvelopeGraphFollowsTheOperatorsValues)
{
    EnvelopeGraph graph (processor->getParameters(), 1);
    graph.setSize (58, 22);

    set ("op1_attack_rate", 31.0f);   // fastest: the shortest rise
    set ("op1_decay_rate", 0.0f);
    set ("op1_sustain_level", 15.0f);
    set ("op1_sustain_rate", 0.0f);
    // Corner heights are fractions of full level: 1 is the peak and 0 is silence.
    const auto fast = graph.getCorners();
    EXPECT_EQ (fast[1].y, 1.0f);
    EXPECT_EQ (fast[2].y, 1.0f) << "full sustain level: no fall";
    EXPECT_EQ (fast[3].y, 1.0f) << "a sustain rate of 0 holds";

    set ("op1_attack_rate", 0.0f);
    set ("op1_sustain_level", 5.0f);
    set ("op1_sustain_rate", 31.0f);
    const auto slow = graph.getCorners();
    EXPECT_GT (slow[1].x, fast[1].x) << "a slower attack takes longer";
    // A sustain level of 5 out of 15 puts this corner at a third of the height. The decay rate is
    // still 0 from above, so the corner's height follows the sustain level alone.
    EXPECT_NEAR (slow[2].y, 5.0f / 15.0f, 1.0e-5f);
    EXPECT_NEAR (slow[3].y, 0.0f, 1.0e-5f) << "the fastest sustain rate fades to nothing while held";
    EXPECT_EQ (slow[4], juce::Point<float> (1.0f, 0.0f));

    // Checks that painting at this small size yields an image, not what it looks like.
    const auto image = sectiontests::render (graph);
    EXPECT_TRUE (image.isValid());
}

TEST (SequenceRoll, RowsAreLabelledWithTheNotesTheyPlayFromAHeldC4)
{
    EXPECT_EQ (SequenceRollComponent::getPitchLabel (0), "C4");
    EXPECT_EQ (SequenceRollComponent::getPitchLabel (2), "D4");
    // The octave number changes between B and C, so one semitone below C4 is B3.
    EXPECT_EQ (SequenceRollComponent::getPitchLabel (-1), "B3");
    EXPECT_EQ (SequenceRollComponent::getPitchLabel (12), "C5");
}

TEST_F (ProcessorFixture, ARunOfWheelClicksOnOneControlIsOneUndoStep)
{
    MainPanelControl tune (processor->getParameters(), "tune", "TUNE", MainPanelControl::Style::Knob);
    MainPanelControl feedback (processor->getParameters(), "feedback", "FEEDBACK", MainPanelControl::Style::Knob);
    tune.setSize (60, 80);
    feedback.setSize (60, 80);
    auto& history = processor->getEditHistory();

    // The pause is put on the test clock before the click, so no real time has to pass.
    const auto wheelClick = [this] (MainPanelControl& knob, double pauseMs) {
        advanceClock (pauseMs);
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = ValueSlider::wheelClick;
        auto& slider = *knob.getSlider();
        slider.mouseWheelMove (sectiontests::mouseAt (slider, { 20.0f, 20.0f }, {}, 0), wheel);
    };

    struct Case
    {
        const char* what;
        std::vector<std::pair<MainPanelControl*, double>> clicks;   // knob, pause before
        int steps;
    };

    // Five clicks with four such gaps span about 1.33 times runPauseMs and must still be one step,
    // so the pause counts from the latest click and not from the first.
    const auto shortPause = EditHistory::runPauseMs / 3;
    const auto longPause = EditHistory::runPauseMs + 50.0;
    // In the last case each change of knob starts a new step despite the short pauses, and
    // returning to tune does not reopen its earlier step.
    const Case cases[] {
        { "five clicks in a run", { { &tune, 0 }, { &tune, shortPause }, { &tune, shortPause }, { &tune, shortPause }, { &tune, shortPause } }, 1 },
        { "two runs with a pause between", { { &tune, 0 }, { &tune, shortPause }, { &tune, longPause }, { &tune, shortPause } }, 2 },
        { "two knobs in turn", { { &tune, 0 }, { &feedback, shortPause }, { &tune, shortPause } }, 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Clearing drops the steps of the case before, so the canUndo check at the end sees this
        // case alone. The long pause that follows keeps the first click from joining anything
        // earlier.
        history.clear();
        set ("tune", 0.0f);
        set ("feedback", 0.0f);
        advanceClock (longPause);
        // The count is compared as a difference, so it need not start from zero.
        const auto before = history.getNumStepsMade();

        for (const auto& [knob, pause] : c.clicks)
            wheelClick (*knob, pause);

        EXPECT_EQ (history.getNumStepsMade() - before, c.steps);

        // undoing them all brings back where the clicks began, one step each
        for (int step = 0; step < c.steps; ++step)
            EXPECT_TRUE (history.undo());

        EXPECT_FALSE (history.canUndo());
        EXPECT_NEAR (get ("tune"), 0.0f, 1.0e-4f);
        EXPECT_NEAR (get ("feedback"), 0.0f, 1.0e-4f);
    }

    // a run that an undo cut is not joined again
    history.clear();
    wheelClick (tune, longPause);
    EXPECT_TRUE (history.undo());
    // Comes soon enough to belong to the run, but the undo in between has ended it, so this click
    // must be a step of its own that one undo removes.
    wheelClick (tune, shortPause);
    EXPECT_TRUE (history.undo());
    EXPECT_FALSE (history.canUndo());
}
