// What a musician expects of the editor: a window that stays on the display, values typed into
// the boxes, tooltips, undo and redo, a roll that scrolls, and zoom.

#include "support/EditorFixture.h"

#include "editor/panels/MainPanelComponent.h"
#include "editor/controls/MainPanelControl.h"
#include "editor/look/Palette.h"
#include "editor/panels/LfoModuleComponent.h"
#include "editor/panels/LinkMatrixComponent.h"
#include "editor/controls/OperatorFaderControl.h"
#include "editor/panels/SequenceRollComponent.h"
#include "parameters/ParameterDescriptions.h"

#include <set>

using namespace orvane;

namespace
{
    using Editor = OrvaneControlAudioProcessorEditor;
    // Bits 0 to 8 set, 511 in decimal. createOnScreen stores it under Sections::property before
    // the editor is built.
    constexpr int allSections = 0x1ff;

    // One display to open the editor on. The area is what the editor is told it may use, and its
    // bounds are compared with that area directly, whatever the zoom.
    struct ScreenCase
    {
        const char* name;
        juce::Rectangle<int> userArea;
        float zoom;
        bool allSectionsOn;
    };

    // Serves both the parameterised test and a plain TEST_F. GetParam has a value only in the
    // former, so shared helpers take the case as an argument instead of asking for it.
    class SizeRules : public EditorFixture, public ::testing::WithParamInterface<ScreenCase>
    {
    protected:
        // Puts sections and zoom into the state first and then builds a new editor from it. Each
        // call destroys the editor of the call before, so a reference returned earlier must not be
        // used afterwards.
        Editor& createOnScreen (const ScreenCase& c)
        {
            // The property is only ever switched on here. A case with allSectionsOn false takes
            // whatever the state holds, so within one test it can't follow a case that set it and
            // expect the default sections.
            if (c.allSectionsOn)
                state().setProperty (Sections::property, allSections, nullptr);

            state().setProperty (Editor::zoomProperty, c.zoom, nullptr);
            // The old editor has to go first: the assignment below would otherwise construct the
            // new one while the old one still exists.
            destroyEditor();
            // The lambda stands in for the real display and gives the same area for whichever
            // component asks. It keeps its own copy of the area, since the case may be a temporary
            // that is gone when the editor asks again during a later resize.
            editor = std::make_unique<Editor> (*processor, Editor::UsableAreaSource ([area = c.userArea] (const juce::Component&) { return std::optional<juce::Rectangle<int>> (area); }));
            return *editor;
        }

        // Compares sizes only, not positions, and an exact fit passes. The window may therefore
        // sit at (40, 30) and still count as fitting. A failure carries both rectangles in its
        // message.
        static ::testing::AssertionResult fits (juce::Rectangle<int> bounds, juce::Rectangle<int> area)
        {
            if (bounds.getWidth() <= area.getWidth() && bounds.getHeight() <= area.getHeight())
                return ::testing::AssertionSuccess();

            return ::testing::AssertionFailure() << bounds.toString() << " does not fit " << area.toString();
        }
    };
}

// Checks the fit at each point where the size can change: on opening, while the edge is dragged,
// after the layout that follows, and after a section is switched by its tab.
TEST_P (SizeRules, TheEditorAlwaysFitsTheDisplay)
{
    const auto& c = GetParam();
    auto& e = createOnScreen (c);
    EXPECT_FLOAT_EQ (e.getZoom(), c.zoom);
    EXPECT_TRUE (fits (e.getBounds(), c.userArea)) << "as opened";

    auto* constrainer = e.getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    for (const auto requested : { 300, 700, 1000, 1400, 2000, 3000, 6000 })   // dragged narrower and wider
    {
        auto bounds = juce::Rectangle<int> (0, 0, requested, e.getHeight());
        // Acts as a drag of the right edge: only the last flag, for stretching right, is set. The
        // limits of 10000 by 10000 are far larger than any screen in the table, so the fit has to
        // come from the editor's own limits. The constrainer changes bounds in place.
        constrainer->checkBounds (bounds, e.getBounds(), { 0, 0, 10000, 10000 }, false, false, false, true);
        EXPECT_TRUE (fits (bounds, c.userArea)) << "dragged to " << requested;

        // Applying the constrained bounds runs the real layout, which could still alter the size.
        // It also makes this size the starting point for the next width in the list.
        e.setBounds (bounds);
        EXPECT_TRUE (fits (e.getBounds(), c.userArea)) << "laid out at " << requested;

        // only when no width lets every row fit do the panels scroll
        if (! e.getSizeLimits().contentScrolls)
        {
            EXPECT_FALSE (e.isScrolling()) << requested;
        }
    }

    // a tab click resizes the editor, but its top-left corner stays put
    e.setTopLeftPosition (40, 30);
    clickButton (e.getSectionButton (Section::lfo2));
    // The position was moved away from the origin beforehand, so a resize that put the window back
    // at (0, 0) would show here.
    EXPECT_EQ (e.getPosition(), juce::Point<int> (40, 30));
    EXPECT_TRUE (fits (e.getBounds(), c.userArea)) << "after a tab click";
}

// Screens come with the default sections and with all of them, apart from the 150 percent one,
// which has all sections only. The case names become test names, so they must be unique and hold
// nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (Screens, SizeRules, ::testing::Values (ScreenCase { "Laptop1366DefaultSections", { 0, 0, 1366, 728 }, 1.0f, false }, ScreenCase { "Laptop1366AllSections", { 0, 0, 1366, 728 }, 1.0f, true }, ScreenCase { "FullHdDefaultSections", { 0, 0, 1920, 1040 }, 1.0f, false }, ScreenCase { "FullHdAllSections", { 0, 0, 1920, 1040 }, 1.0f, true }, ScreenCase { "Small1280AllSections", { 0, 0, 1280, 690 }, 1.0f, true }, ScreenCase { "Small1280DefaultSections", { 0, 0, 1280, 690 }, 1.0f, false }, ScreenCase { "Uhd200PercentAllSections", { 0, 0, 3840, 2120 }, 2.0f, true }, ScreenCase { "Uhd200PercentDefaultSections", { 0, 0, 3840, 2120 }, 2.0f, false }, ScreenCase { "FullHd150PercentAllSections", { 0, 0, 1920, 1040 }, 1.5f, true }),
                          [] (const ::testing::TestParamInfo<ScreenCase>& param) { return std::string (param.param.name); });

// Pins exact sizes for three areas of falling height, 1040, 600 and 400, with all sections on. The
// case names are empty because only the parameterised suite reads them.
TEST_F (SizeRules, TheWorkedSizesStayWhereTheyFit)
{
    auto& e = createOnScreen ({ "", { 0, 0, 1920, 1040 }, 1.0f, true });
    // At a height of 1040 nothing forces a narrower or wider window, so this is the natural size
    // for all sections at zoom 1.
    EXPECT_EQ (e.getBounds().getWidth(), 1846);
    EXPECT_EQ (e.getBounds().getHeight(), 490);
    EXPECT_FALSE (e.isScrolling());

    // too low for three rows at any width: the narrowest width that gives two
    auto& low = createOnScreen ({ "", { 0, 0, 1920, 600 }, 1.0f, true });
    EXPECT_EQ (low.getHeight(), 490);
    // The limit has been raised above the general minimum, because narrower widths would need a
    // third row that 600 pixels can't hold.
    EXPECT_GT (low.getSizeLimits().minWidth, EditorLayout::minimumWidth);
    // These two lines pin the exact boundary: at minWidth the height is 490, and one pixel less
    // makes it grow. A limit set too wide would fail the second check, one set too narrow the
    // first.
    EXPECT_EQ (low.computeHeightForWidth (low.getSizeLimits().minWidth), 490);
    EXPECT_GT (low.computeHeightForWidth (low.getSizeLimits().minWidth - 1), 490);

    // too low for anything but one row: the panels scroll
    auto& tiny = createOnScreen ({ "", { 0, 0, 1280, 400 }, 1.0f, true });
    EXPECT_LE (tiny.getHeight(), 400);
    EXPECT_TRUE (tiny.isScrolling());
    // The window is held to the display while the content keeps its full height. That difference
    // is what there is to scroll.
    EXPECT_GT (tiny.getContentViewport().getViewedComponent()->getHeight(), tiny.getHeight());
}

//==============================================================================
namespace
{
    // A parameter, the text typed into its box, and the result. The value is the parameter's own,
    // so for a choice it is the index, not the number on show.
    struct TypedCase
    {
        const char* id;
        const char* text;
        float expected;   // the parameter's value afterwards
    };

    // Needs only the processor's parameters: the control under test is built alone, without an
    // editor around it.
    class TypedValues : public ProcessorFixture, public ::testing::WithParamInterface<TypedCase>
    {
    };
}

TEST_P (TypedValues, TextTypedIntoTheBoxSetsTheValueOrLeavesIt)
{
    const auto& c = GetParam();
    // A known start, so that text which is no value can be seen to change nothing: "abc" must
    // leave the default, which is 0 for the three parameters used.
    set (c.id, findParameterSpec (c.id)->defaultValue);
    MainPanelControl control (processor->getParameters(), c.id, "X", MainPanelControl::Style::Knob);
    control.setBounds (0, 0, 71, 97);
    auto& slider = *control.getSlider();

    // click into the value box, type, press Return
    auto* box = dynamic_cast<juce::Label*> (slider.getChildComponent (slider.getNumChildComponents() - 1));
    ASSERT_NE (box, nullptr);
    ASSERT_TRUE (box->isEditable());
    // The text editor exists only while the label is being edited, so it has to be opened here and
    // fetched afterwards.
    box->showEditor();
    ASSERT_NE (box->getCurrentTextEditor(), nullptr);
    // The false holds back the change notification, so the text can reach the parameter only
    // through the Return key.
    box->getCurrentTextEditor()->setText (c.text, false);
    box->getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (flushMessageQueue());   // the editor tells of Return through a message

    EXPECT_FLOAT_EQ (get (c.id), c.expected) << c.id << " typed " << c.text;
}

// The algorithm rows show the shift between number and index: typing 7 gives 6, 2.55 ends on the
// choice "3" with index 2, and 999 stops at the choice "8" with index 7. Tune keeps 2.55 as it is,
// because its step is a hundredth. Tests are named by index, since signs and dots aren't allowed
// in test names.
INSTANTIATE_TEST_SUITE_P (Kinds, TypedValues, ::testing::Values (TypedCase { "feedback", "7", 7.0f },                                                                                                                                                   // a whole number, 0..7
                                                                 TypedCase { "feedback", "-3", 0.0f },                                                                                                                                                  // clamped
                                                                 TypedCase { "feedback", "2.55", 3.0f },                                                                                                                                                // snapped to the step
                                                                 TypedCase { "feedback", "abc", 0.0f },                                                                                                                                                 // not a value: unchanged
                                                                 TypedCase { "feedback", "999", 7.0f }, TypedCase { "tune", "7", 7.0f },                                                                                                                // a fraction, -32..32 in hundredths
                                                                 TypedCase { "tune", "-3", -3.0f }, TypedCase { "tune", "2.55", 2.55f }, TypedCase { "tune", "abc", 0.0f }, TypedCase { "tune", "999", 32.0f }, TypedCase { "algorithm", "7", 6.0f },   // a list of numbers 1..8: the choice "7"
                                                                 TypedCase { "algorithm", "-3", 0.0f }, TypedCase { "algorithm", "2.55", 2.0f }, TypedCase { "algorithm", "abc", 0.0f }, TypedCase { "algorithm", "999", 7.0f }),
                          [] (const ::testing::TestParamInfo<TypedCase>& param) { return "Case" + std::to_string (param.index); });

// Escape has to drop the typed text, and an editable box must not take away the knob's own
// double-click reset.
TEST_F (ProcessorFixture, EscapeLeavesTheValueAndDoubleClickOnTheKnobStillGivesTheDefault)
{
    MainPanelControl control (processor->getParameters(), "feedback", "X", MainPanelControl::Style::Knob);
    control.setBounds (0, 0, 71, 97);
    auto& slider = *control.getSlider();
    auto* box = dynamic_cast<juce::Label*> (slider.getChildComponent (slider.getNumChildComponents() - 1));
    ASSERT_NE (box, nullptr);

    box->showEditor();
    box->getCurrentTextEditor()->setText ("5", false);
    box->getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (flushMessageQueue());
    // The typed 5 was valid, so only the Escape key can have kept the parameter at its starting 0.
    EXPECT_EQ (get ("feedback"), 0.0f);

    set ("feedback", 4.0f);
    EXPECT_TRUE (slider.isDoubleClickReturnEnabled());
    // The reset target stays at the default 0 although the parameter is now 4. The slider's
    // setting is read here; no double-click is simulated.
    EXPECT_EQ (slider.getDoubleClickReturnValue(), 0.0);
}

//==============================================================================
TEST_F (EditorFixture, EveryControlTellsWhatItDoesAndItsValue)
{
    // Values are set before the controls are made, and each one reappears after "Now" in a
    // tooltip. Ids count from 0 and choices are held as indices, while the text counts from 1:
    // algorithm 4 reads as 5, and lfo0 reads as LFO 1.
    set ("algorithm", 4.0f);
    set ("tune", -2.5f);
    set ("lfo0_loop", 1.0f);
    set ("link_lfo1_fat", 1.0f);
    auto& e = createEditor();

    // Most controls here are built separately on the same parameters, so their text can be read
    // without finding them in the editor. The section and dump buttons come from the editor
    // itself.
    MainPanelControl knob (processor->getParameters(), "algorithm", "ALGO", MainPanelControl::Style::Knob);
    EXPECT_EQ (knob.getSlider()->getTooltip(),
               "Algorithm: Chooses how the four operators are wired: which ones modulate which, and which ones are heard. Now 5.");

    MainPanelControl tune (processor->getParameters(), "tune", "TUNE", MainPanelControl::Style::Knob);
    EXPECT_TRUE (tune.getSlider()->getTooltip().endsWith (" Now -2.5.")) << tune.getSlider()->getTooltip();

    MainPanelControl list (processor->getParameters(), "voicing", "VOICEMODE", MainPanelControl::Style::DropDown);
    EXPECT_TRUE (list.getComboBox()->getTooltip().startsWith ("Voicing Mode: How the voices are used"));
    EXPECT_TRUE (list.getComboBox()->getTooltip().endsWith (" Now POLY12."));

    OperatorFaderControl fader (processor->getParameters(), "op1_level", "TL");
    // The id op1_level belongs to operator 2 in the text, as the ids start at op0.
    EXPECT_TRUE (fader.getSlider().getTooltip().contains ("How loud operator 2 is")) << fader.getSlider().getTooltip();
    EXPECT_TRUE (fader.getSlider().getTooltip().endsWith (" Now 63."));
    // The fader already exists at this point, so its tooltip must follow a later change and not
    // keep the value from when it was built.
    set ("op1_level", 12.0f);
    EXPECT_TRUE (fader.getSlider().getTooltip().endsWith (" Now 12."));

    LfoModuleComponent lfo (processor->getParameters(), 0);
    EXPECT_EQ (lfo.getToggle (1).getTooltip(), "LFO 1 Loop: Makes LFO 1 run on instead of stopping after one cycle. Now On.");

    LinkMatrixComponent links (processor->getParameters());
    // The cell is searched for by its whole tooltip, so the test doesn't depend on the order in
    // which the matrix returns its cells.
    auto found = false;

    for (const auto& cell : links.getCells (LinkMatrixComponent::Global))
        if (cell.button->getTooltip() == "LFO 2 -> Fat: Lets LFO 2 move Fat. Now On.")
            found = true;

    EXPECT_TRUE (found);
    EXPECT_TRUE (juce::String (e.getSectionButton (Section::operators).getTooltip()).contains ("operators"));
    EXPECT_TRUE (e.getRequestDumpButton().getTooltip().isNotEmpty());
}

TEST (ParameterDescriptions, EveryEntryIsExplainedInASentenceOfItsOwn)
{
    // A set drops duplicates, so at the end its size equals the catalogue's only if no two entries
    // share a sentence.
    std::set<juce::String> sentences;

    for (const auto& spec : getParameterCatalogue())
    {
        const auto sentence = ParameterDescriptions::describe (spec);
        // A result that is just the entry's name counts as having no description.
        EXPECT_NE (sentence, spec.name) << spec.id << " has no description";
        EXPECT_TRUE (sentence.endsWithChar ('.')) << spec.id;
        EXPECT_GE (juce::StringArray::fromTokens (sentence, " ", "").size(), 4) << spec.id;
        sentences.insert (sentence);
    }

    // one sentence per entry: the families are told apart by their numbers
    EXPECT_EQ (sentences.size(), getParameterCatalogue().size());
}

// Each case goes through the plain formatter and through the tooltip, so the two can't drift
// apart.
TEST (ParameterDescriptions, ValuesReadWithTheUnitsTheInstrumentDefinesAndPlainElsewhere)
{
    struct Case
    {
        const char* id;
        double value;
        const char* text;   // as every box, bubble, tooltip and list of differences shows it
    };

    // The rows cover the places where text and stored value differ. A length of 15 reads as 16
    // steps and channel 4 as 5, as both are stored from 0. Minus one and plus one take the
    // singular, zero has no sign, and 128 in an arp step is not an offset but OFF. Tune shows one
    // decimal, so 5.64 becomes 5.6.
    const Case cases[] {
        { "arp_step_3", 12.0, "+12 semitones" },
        { "arp_step_3", -1.0, "-1 semitone" },
        { "arp_step_3", 0.0, "0 semitones" },
        { "arp_step_3", 128.0, "OFF" },
        { "transpose", 0.0, "0 semitones" },
        { "transpose", 1.0, "+1 semitone" },
        { "transpose", 3.0, "+3 semitones" },
        { "arp_length", 0.0, "1 step" },
        { "arp_length", 15.0, "16 steps" },
        { "lfo1_rate_sync", 5.0, "1/4" },
        { "midi_thru", 1.0, "On" },
        { "midi_thru", 0.0, "Off" },
        { "tune", 5.64, "5.6" },
        { "tune", -32.0, "-32.0" },
        { "op0_level", 40.0, "40" },
        { "arp_range", 3.0, "3" },
        { "local_midi_channel", 4.0, "5" },
        { "op2_multiplier", 0.0, "0.5" },
    };

    for (const auto& c : cases)
    {
        const auto& spec = *findParameterSpec (c.id);
        EXPECT_EQ (ParameterDescriptions::formatValue (spec, c.value), c.text) << c.id << " " << c.value;
        EXPECT_TRUE (ParameterDescriptions::makeTooltip (spec, c.value).contains (" Now " + juce::String (c.text) + "."))
            << ParameterDescriptions::makeTooltip (spec, c.value);
    }

    // Note 60 is called C4, and the black keys are named as sharps.
    EXPECT_EQ (ParameterDescriptions::noteName (60), "C4");
    EXPECT_EQ (ParameterDescriptions::noteName (61), "C#4");
}

//==============================================================================
namespace
{
    // Makes changes the way controls do, so that they enter the edit history, and checks that the
    // simulated instrument keeps up with them.
    class Undo : public EditorFixture
    {
    protected:
        /** An edit as a control makes it: one gesture around the change. */
        void edit (const juce::String& id, float value)
        {
            // The begin and end calls are what turn a change into an undo step; a bare set makes
            // none. The parameter expects 0 to 1 for the host, hence the conversion from the real
            // value.
            auto& p = parameter (id);
            p.beginChangeGesture();
            p.setValueNotifyingHost (p.convertTo0to1 (value));
            p.endChangeGesture();
        }

        /** A drag: many changes inside one gesture. */
        void drag (const juce::String& id, std::initializer_list<float> values)
        {
            auto& p = parameter (id);
            p.beginChangeGesture();

            for (auto v : values)
                p.setValueNotifyingHost (p.convertTo0to1 (v));

            p.endChangeGesture();
        }

        // Lets pending messages arrive first and then compares the instrument's entry with the
        // parameter in device units. It proves only that the two agree, so callers check the value
        // itself separately.
        bool instrumentHolds (const juce::String& id)
        {
            settle();
            return instrument->getEntryValue (indexOf (id)) == findParameterSpec (id)->toDeviceValue (get (id));
        }

        EditHistory& history() { return processor->getEditHistory(); }
    };
}

// Builds four undo steps (drag, feedback, CLEAR, received sound) among changes that must not
// become steps, then walks back through them and partly forward again. The order of the undos
// depends on the order of the edits above them.
TEST_F (Undo, GesturesClearsAndReceivedSoundsAreStepsAndTheInstrumentFollows)
{
    // Opened before the first edit, so that the instrument receives the edits as they happen and
    // can later be compared after each undo.
    openInstrument();
    auto& e = createEditor();

    drag ("volume", { 10.0f, 20.0f, 30.0f });   // one step for the whole drag
    edit ("feedback", 5.0f);

    // a CLEAR switches off several links as one step
    set ("link_lfo0_fat", 1.0f);
    set ("link_lfo1_fat", 1.0f);
    set ("link_lfo2_fat", 1.0f);   // set without gestures, as host automation would: no step
    settle();

    // The links panel is a viewport with the matrix inside it, so two casts are needed to reach
    // the CLEAR buttons.
    auto* viewport = dynamic_cast<juce::Viewport*> (e.getSectionPanel (Section::links));
    ASSERT_NE (viewport, nullptr);
    auto* matrix = dynamic_cast<LinkMatrixComponent*> (viewport->getViewedComponent());
    ASSERT_NE (matrix, nullptr);
    clickButton (*matrix->getClearButtons (LinkMatrixComponent::Global).front().button);
    EXPECT_EQ (get ("link_lfo1_fat"), 0.0f);

    // a sound from the instrument is one step; a single value from it is none
    instrument->setEntryValue (indexOf ("glide"), findParameterSpec ("glide")->toDeviceValue (9.0f));
    instrument->sendPatchDump();
    settle();
    EXPECT_EQ (get ("glide"), 9.0f);
    // A single value arrives after the dump. Had it become a step, the first undo below would take
    // it back and leave glide at 9.
    instrument->sendNrpn (1, findParameterSpec ("fat")->nrpn, 40);
    settle();

    // undo, step by step, with the instrument following every time
    ASSERT_TRUE (history().undo());   // the received sound
    EXPECT_EQ (get ("glide"), 0.0f);
    EXPECT_TRUE (instrumentHolds ("glide"));

    ASSERT_TRUE (history().undo());   // the CLEAR
    // One undo brings back the three links together, although the button changed each of them.
    EXPECT_EQ (get ("link_lfo0_fat"), 1.0f);
    EXPECT_EQ (get ("link_lfo1_fat"), 1.0f);
    EXPECT_EQ (get ("link_lfo2_fat"), 1.0f);
    EXPECT_TRUE (instrumentHolds ("link_lfo1_fat"));

    ASSERT_TRUE (history().undo());   // feedback
    EXPECT_EQ (get ("feedback"), 0.0f);
    EXPECT_TRUE (instrumentHolds ("feedback"));

    ASSERT_TRUE (history().undo());   // the whole drag
    // 50 is the value before the drag began. Had each movement been a step, this would read 20.
    EXPECT_EQ (get ("volume"), 50.0f);
    EXPECT_TRUE (instrumentHolds ("volume"));
    EXPECT_FALSE (history().canUndo());

    // and redo, by the keys
    e.keyPressed (juce::KeyPress ('Z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ (get ("volume"), 30.0f);
    e.keyPressed (juce::KeyPress ('Y', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ (get ("feedback"), 5.0f);
    EXPECT_TRUE (instrumentHolds ("feedback"));
    e.keyPressed (juce::KeyPress ('Z', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ (get ("feedback"), 0.0f);
}

// The dump supplies the received sound to compare with. Without it there would be no known state
// for the first swap to return to.
TEST_F (Undo, CompareSwapsTheEditedSoundWithTheOneReceived)
{
    openInstrument();
    instrument->setEntryValue (indexOf ("volume"), findParameterSpec ("volume")->toDeviceValue (20.0f));
    instrument->sendPatchDump();
    settle();
    EXPECT_EQ (get ("volume"), 20.0f);

    edit ("volume", 44.0f);
    processor->swapCompareSound();   // A: as received
    EXPECT_EQ (get ("volume"), 20.0f);
    EXPECT_TRUE (instrumentHolds ("volume"));
    EXPECT_FALSE (processor->isShowingEditedSound());

    processor->swapCompareSound();   // B: as edited
    // The edit survives the first swap: the second restores 44, and the instrument is sent along
    // both times.
    EXPECT_EQ (get ("volume"), 44.0f);
    EXPECT_TRUE (instrumentHolds ("volume"));
}

//==============================================================================
TEST_F (ProcessorFixture, TheRollScrollsWithTheWheelAndMarksNotesBeyondIt)
{
    set ("arp_step_2", 20.0f);
    set ("arp_length", 15.0f);   // every step plays: drawn at full strength
    SequenceRollComponent roll (processor->getParameters());
    roll.setBounds (0, 0, 320, 160);

    // Counts orange pixels in the column of step 2 between two heights. Steps are 19.75 wide from
    // x = 2, so step 2 spans 41.5 to 61.25, and the sampled pixels 44 to 55 lie well inside it.
    // yTo itself is not included.
    const auto orangeNear = [&] (const juce::Image& image, int yFrom, int yTo) {
        const auto column = juce::Rectangle<int> (2 * 20 + 4, yFrom, 12, yTo - yFrom);
        int count = 0;

        for (int y = column.getY(); y < column.getBottom(); ++y)
            for (int x = column.getX(); x < column.getRight(); ++x)
                count += sectiontests::isClose (image.getPixelAt (x, y), Palette::orange, 40) ? 1 : 0;

        return count;
    };

    // +20 lies above the rows -6..+6: marked at the top edge
    const auto before = sectiontests::render (roll);
    EXPECT_GT (orangeNear (before, 2, 9), 3);

    juce::MouseWheelDetails wheel {};
    // At this delta each event moves the view by one row, so the sixteen events below take the
    // centre from 0 to 16.
    wheel.deltaY = 0.5f;

    for (int notch = 0; notch < 16; ++notch)
        roll.mouseWheelMove (sectiontests::mouseAt (roll, { 100.0f, 60.0f }), wheel);

    EXPECT_EQ (roll.getViewCentre(), 16);   // rows 10..22 now
    const auto after = sectiontests::render (roll);
    EXPECT_EQ (orangeNear (after, 2, 9), 0);

    // a click sets the offset of the row under it in the scrolled view
    roll.mouseDown (sectiontests::mouseAt (roll, { 2.0f + 5 * 19.75f + 5.0f, roll.valueToY (12.0f) }));
    roll.mouseUp (sectiontests::mouseAt (roll, { 2.0f + 5 * 19.75f + 5.0f, roll.valueToY (12.0f) }));
    EXPECT_EQ (get ("arp_step_5"), 12.0f);

    wheel.deltaY = -0.5f;

    // Far more events than rows, to show that the centre stops at its lower limit and doesn't run
    // past it.
    for (int notch = 0; notch < 400; ++notch)
        roll.mouseWheelMove (sectiontests::mouseAt (roll, { 100.0f, 60.0f }), wheel);

    EXPECT_EQ (roll.getViewCentre(), -SequenceRollComponent::maxViewCentre);
}
