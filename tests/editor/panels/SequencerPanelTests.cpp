/*
 * Builds the arp panel, the seq panel and single step controls straight on the processor's
 * parameter tree, with no editor around them. The checks run both ways: set() changes a parameter
 * and the control is then read or rendered, or a click or mouse event goes to the control and
 * get() reads the parameter back. The choice between faders and roll is held differently, as a
 * property on the tree's state, so it travels with the saved state into a second processor.
 * Expected pixels hold only for the size a test has just set.
 */
#include "support/EditorFixture.h"

#include "editor/look/ControlLookAndFeel.h"
#include "editor/panels/ArpPanelComponent.h"
#include "editor/panels/SeqPanelComponent.h"

using namespace orvane;

using namespace sectiontests;

namespace
{
    class SequencerPanelTest : public ProcessorFixture
    {
    protected:
        juce::AudioProcessorValueTreeState& tree() { return processor->getParameters(); }
    };

    class PropertyWriteCounter : public juce::ValueTree::Listener
    {
    public:
        // setProperty reports a value only when it differs from the stored one, so this counts
        // changes and not repeated stores of the same value.
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
        {
            // Parameter values sit in child trees, and their changes also reach a listener on the
            // root, so other properties must be filtered out.
            if (property == SeqPanelComponent::pianoRollViewProperty)
                ++writes;
        }

        int writes = 0;
    };

    /** The text colour's red channel, read from the well-covered pixels of a rectangle: bright text is 0xef, dim text 0xb6. */
    int brightestRed (const juce::Image& image, juce::Rectangle<int> r)
    {
        // Stays 0 when no pixel is covered well enough, so a text that is not drawn fails the
        // lower bounds in the tests.
        int result = 0;
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                // Thin edge pixels are skipped because a colour recovered from a low alpha is too
                // coarse to compare.
                if (c.getAlpha() > 100)
                    result = juce::jmax (result, (int) c.getRed());
            }
        return result;
    }
}

// The expected places follow from 160 pixels of width: two knobs of 71 with 6 between and beside
// them fill the row (6 + 71 + 6 + 71 + 6), and the lists are centred, (160 - 132) / 2 = 14. Rows
// are 4 apart, as in 97 + 40 + 4 = 141.
TEST_F (SequencerPanelTest, ArpPanelLayoutTextsAndLists)
{
    ArpPanelComponent panel (tree());
    panel.setSize (160, 212);
    // The indices 0 to 3 are used below, so a different count has to end the test here.
    ASSERT_EQ (panel.getNumControls(), 4);

    EXPECT_EQ (panel.getTitleLabel().getText(), "ARP");
    EXPECT_EQ (panel.getTitleLabel().getBounds(), juce::Rectangle<int> (6, 4, 148, 14));
    // Indices follow the order of the ids below, not the order on screen: RATE and RANGE stand
    // above MODE but are controls 1 and 2.
    EXPECT_EQ (panel.getControl (1).getBounds(), juce::Rectangle<int> (6, 19, 71, 74));      // RATE
    EXPECT_EQ (panel.getControl (2).getBounds(), juce::Rectangle<int> (83, 19, 71, 74));     // RANGE
    EXPECT_EQ (panel.getControl (0).getBounds(), juce::Rectangle<int> (14, 97, 132, 40));    // MODE
    EXPECT_EQ (panel.getControl (3).getBounds(), juce::Rectangle<int> (14, 141, 132, 40));   // SYNC
    EXPECT_EQ (panel.getMidiSyncToggle().getBounds(), juce::Rectangle<int> (39, 185, 82, 20));

    const char* texts[] { "MODE", "RATE", "RANGE", "SYNC" };
    const char* ids[] { "arp_mode", "arp_rate", "arp_range", "arp_rate_sync" };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (panel.getControl (i).getLabel().getText(), texts[i]);
        EXPECT_EQ (panel.getControl (i).getSpec().id, ids[i]);
    }

    auto* modeList = panel.getControl (0).getComboBox();
    ASSERT_NE (modeList, nullptr);
    EXPECT_EQ (modeList->getNumItems(), 8);
    EXPECT_EQ (modeList->getItemText (0), "Off");
    EXPECT_EQ (modeList->getItemText (7), "Seq 2");

    EXPECT_EQ (panel.getMidiSyncToggle().getButtonText(), "SYNC");   // as the LFOs call their switch
    // Tests both directions: the parameter turns the switch on, then a click turns it off and must
    // reach the parameter.
    set ("arp_midi_sync", 1.0f);
    EXPECT_TRUE (panel.getMidiSyncToggle().getToggleState());
    click (panel.getMidiSyncToggle());
    EXPECT_FLOAT_EQ (get ("arp_midi_sync"), 0.0f);
}

TEST_F (SequencerPanelTest, SeqPanelLayoutAtSectionSize)
{
    SeqPanelComponent panel (tree());
    panel.setSize (600, 212);

    EXPECT_EQ (panel.getFadersButton().getBounds(), juce::Rectangle<int> (463, 6, 62, 42));
    EXPECT_EQ (panel.getRollButton().getBounds(), juce::Rectangle<int> (531, 6, 62, 42));
    EXPECT_EQ (panel.getStepsControl().getBounds(), juce::Rectangle<int> (6, 5, 132, 44));

    ASSERT_EQ (panel.getNumSteps(), 16);
    for (int i = 0; i < 16; ++i)
    {
        // Columns repeat every 36 pixels, 33 for the step and 3 for the gap, so step 15 starts at
        // 6 + 36 * 15 = 546.
        EXPECT_EQ (panel.getStep (i).getBounds(), juce::Rectangle<int> (6 + 36 * i, 55, 33, 152)) << i;
        // Labels count from 1, while step indices and parameter ids count from 0.
        EXPECT_EQ (panel.getStep (i).getLabel(), juce::String (i + 1));
    }

    auto* stepsList = panel.getStepsControl().getComboBox();
    ASSERT_NE (stepsList, nullptr);
    EXPECT_EQ (stepsList->getNumItems(), 16);
    EXPECT_EQ (stepsList->getItemText (0), "1 step");
    EXPECT_EQ (stepsList->getItemText (15), "16 steps");

    EXPECT_EQ (panel.getFadersButton().getButtonText(), "FADERS");
    EXPECT_EQ (panel.getRollButton().getButtonText(), "ROLL");
    EXPECT_TRUE ((bool) panel.getRollButton().getProperties()[ControlLookAndFeel::sectionTabButtonProperty]);
    // The button does not flip itself when clicked, so its lit state has to be set by the panel
    // along with the view.
    EXPECT_FALSE (panel.getRollButton().getClickingTogglesState());

    click (panel.getRollButton());
    EXPECT_EQ (panel.getRoll().getBounds(), juce::Rectangle<int> (6, 55, 588, 152));
    EXPECT_EQ (panel.getStep (3).getBounds(), juce::Rectangle<int> (114, 55, 33, 152));   // hidden, keeps its bounds
}

TEST_F (SequencerPanelTest, ViewSwitchIsStoredAndRestored)
{
    juce::MemoryBlock saved;

    {
        SeqPanelComponent panel (tree());
        panel.setSize (600, 212);

        EXPECT_FALSE (panel.isPianoRollView());
        EXPECT_TRUE (panel.getFadersButton().getToggleState());
        EXPECT_FALSE (panel.getRollButton().getToggleState());
        EXPECT_FALSE (panel.getRoll().isVisible());
        EXPECT_TRUE (panel.getStep (0).isVisible());
        // Building the panel must not write to the state: a missing property already means the
        // fader view.
        EXPECT_FALSE (tree().state.hasProperty (SeqPanelComponent::pianoRollViewProperty));

        PropertyWriteCounter counter;
        tree().state.addListener (&counter);

        // The property does not exist yet, so even storing false would count as a change here.
        click (panel.getFadersButton());   // already shown: nothing happens
        EXPECT_EQ (counter.writes, 0);

        click (panel.getRollButton());
        EXPECT_EQ (counter.writes, 1);
        EXPECT_TRUE (panel.isPianoRollView());
        EXPECT_TRUE (panel.getRoll().isVisible());
        EXPECT_FALSE (panel.getStep (15).isVisible());
        EXPECT_TRUE (panel.getRollButton().getToggleState());
        EXPECT_FALSE (panel.getFadersButton().getToggleState());

        const auto rollBounds = panel.getRoll().getBounds();
        click (panel.getRollButton());   // already shown: no write, no relayout
        EXPECT_EQ (counter.writes, 1);
        EXPECT_EQ (panel.getRoll().getBounds(), rollBounds);

        // The counter dies at the end of this block while the state lives on, so it has to be
        // taken off first.
        tree().state.removeListener (&counter);
        processor->getStateInformation (saved);
    }

    OrvaneControlAudioProcessor restored (std::make_unique<VirtualInstrumentDeviceAccess>());
    // The state goes in before the panel is built, so the panel has to pick up the roll view while
    // it is constructed.
    restored.setStateInformation (saved.getData(), (int) saved.getSize());

    SeqPanelComponent panel (restored.getParameters());
    EXPECT_TRUE (panel.isPianoRollView());
    EXPECT_TRUE (panel.getRoll().isVisible());
    EXPECT_TRUE (panel.getRollButton().getToggleState());

    click (panel.getFadersButton());
    // A missing property also converts to false, so this accepts either a stored false or no
    // property.
    EXPECT_FALSE ((bool) restored.getParameters().state.getProperty (SeqPanelComponent::pianoRollViewProperty));
    EXPECT_TRUE (panel.getStep (0).isVisible());
    EXPECT_FALSE (panel.getRoll().isVisible());
}

TEST_F (SequencerPanelTest, StepValueTexts)
{
    struct Case
    {
        int value;
        const char* text;
    };
    // 128 lies one above the range of -127 to 127 and stands for off. Positive values get a plus
    // sign, zero gets none.
    const Case cases[] { { 0, "0" }, { 128, "OFF" }, { 12, "+12" }, { 1, "+1" }, { -127, "-127" }, { -12, "-12" }, { 127, "+127" } };

    for (const auto& c : cases)
        EXPECT_EQ (SequenceStepControl::getValueText (c.value), c.text) << c.value;
}

TEST_F (SequencerPanelTest, StepBarAroundTheCentreLine)
{
    // 33 x 152: track (6, 16, 21, 120), bar area (9, 18, 15, 116), centre line at y 76
    SequenceStepControl step (tree(), 0);
    step.setSize (33, 152);
    EXPECT_EQ (step.getSlider().getBounds(), juce::Rectangle<int> (0, 14, 33, 124));

    const juce::Rectangle<int> valueRow (1, 137, 31, 14);

    set ("arp_step_0", 0.0f);
    auto image = render (step);
    // With value 0 neither half may be filled: y 40 and 73 lie above the centre line, 110 below
    // it.
    EXPECT_TRUE (isClose (image.getPixelAt (16, 40), trackColour));
    EXPECT_TRUE (isClose (image.getPixelAt (16, 73), trackColour));
    EXPECT_TRUE (isClose (image.getPixelAt (16, 110), trackColour));
    EXPECT_GT (image.getPixelAt (16, 76).getRed(), 0x28);   // centre line, half a pixel each side of y 76
    EXPECT_GT (brightestRed (image, valueRow), 0xe8);       // "0" in bright text

    // The full 58 pixels below the centre line reach from y 76 to 134, so both 80 and 131 are
    // covered and 70 is not.
    set ("arp_step_0", -127.0f);   // fills the lower half
    image = render (step);
    EXPECT_TRUE (isBarColour (image.getPixelAt (16, 80)));
    EXPECT_TRUE (isBarColour (image.getPixelAt (16, 131)));
    EXPECT_TRUE (isClose (image.getPixelAt (16, 70), trackColour));

    // The bar then spans about y 70.5 to 76: 73 is inside, 68 is above its top and 80 is on the
    // empty side.
    set ("arp_step_0", 12.0f);   // rises 58 * 12 / 127 = 5.5 pixels
    image = render (step);
    EXPECT_TRUE (isBarColour (image.getPixelAt (16, 73)));
    EXPECT_TRUE (isClose (image.getPixelAt (16, 68), trackColour));
    EXPECT_TRUE (isClose (image.getPixelAt (16, 80), trackColour));

    // 58 / 127 is 0.46 pixels.
    set ("arp_step_0", 1.0f);   // under one pixel: no bar
    image = render (step);
    EXPECT_TRUE (isClose (image.getPixelAt (16, 74), trackColour));

    // The centre line moves to y 150, so the bar covers 148.96 to 150 and fills the pixel row 149.
    step.setSize (33, 300);   // upper half 132 pixels: a 1.04-pixel bar
    image = render (step);
    EXPECT_TRUE (isBarColour (image.getPixelAt (16, 149)));

    // Back to the first size, for which valueRow and the sampled rows were worked out.
    step.setSize (33, 152);
    // Taken as a number, 128 would fill the whole upper half, so the empty pixel at y 73 shows
    // that it is handled apart.
    set ("arp_step_0", 128.0f);   // off: no bar, dim "OFF"
    image = render (step);
    EXPECT_TRUE (isClose (image.getPixelAt (16, 73), trackColour));
    EXPECT_TRUE (isClose (image.getPixelAt (16, 80), trackColour));
    const auto offRed = brightestRed (image, valueRow);
    EXPECT_GT (offRed, 0xb0);
    // The upper bound rules out bright text at 0xef; dim text at 0xb6 fits between the two limits.
    EXPECT_LE (offRed, 0xb8);
}

TEST_F (SequencerPanelTest, StepDoubleClickAndAltClickReturnToDefault)
{
    struct Case
    {
        int step;
        float expected;
    };
    // Defaults differ between steps: step 4 starts off, step 0 starts at 0.
    const Case cases[] { { 4, 128.0f }, { 0, 0.0f } };

    for (const auto& c : cases)
    {
        const auto id = "arp_step_" + juce::String (c.step);
        SequenceStepControl step (tree(), c.step);
        step.setSize (33, 152);
        auto& slider = step.getSlider();
        const auto centre = slider.getLocalBounds().getCentre().toFloat();

        // The start values, -20 and later 30, differ from both defaults, so a gesture that does
        // nothing fails.
        set (id, -20.0f);
        slider.mouseDoubleClick (mouseAt (slider, centre, {}, 2));
        EXPECT_FLOAT_EQ (get (id), c.expected) << id;

        set (id, 30.0f);
        slider.mouseDown (mouseAt (slider, centre, juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier)));
        // The default is checked after the release, so finishing the gesture must not move the
        // value again.
        slider.mouseUp (mouseAt (slider, centre, juce::ModifierKeys::altModifier));
        EXPECT_FLOAT_EQ (get (id), c.expected) << id;
    }
}
