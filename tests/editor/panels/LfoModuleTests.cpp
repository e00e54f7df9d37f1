/*
 * Checks the LFO section of the editor: pixel layout, texts, parameter bindings, switch behaviour,
 * painting, and the tooltips of dimmed controls. The components are built directly on the
 * processor's parameter tree, without a whole editor around them. A test changes a parameter with
 * set(), lets the pending messages run, and then reads the component. In the other direction it
 * clicks a button and reads the parameter back with get().
 */
#include "support/EditorFixture.h"

#include "editor/controls/MainPanelControl.h"
#include "editor/panels/LfoModuleComponent.h"
#include "editor/controls/SequenceStepControl.h"

using namespace orvane;

using namespace sectiontests;

namespace
{
    class LfoModuleTest : public ProcessorFixture
    {
    protected:
        juce::AudioProcessorValueTreeState& tree() { return processor->getParameters(); }
    };
}

TEST_F (LfoModuleTest, LayoutAtSectionSize)
{
    LfoModuleComponent module (tree(), 0);
    module.setSize (214, 212);

    // The title spans the panel less a 6-pixel margin on both sides: 214 - 2 * 6 = 202.
    EXPECT_EQ (module.getTitleLabel().getBounds(), juce::Rectangle<int> (6, 4, 202, 14));

    ASSERT_EQ (module.getNumControls(), 4);
    // The knobs share the inner width with a 6-pixel gap: (202 - 6) / 2 = 98, so the second one
    // starts at 6 + 98 + 6 = 110.
    EXPECT_EQ (module.getControl (0).getBounds(), juce::Rectangle<int> (6, 19, 98, 86));     // RATE
    EXPECT_EQ (module.getControl (1).getBounds(), juce::Rectangle<int> (110, 19, 98, 86));   // DEPTH
    EXPECT_EQ (module.getControl (2).getBounds(), juce::Rectangle<int> (6, 113, 132, 40));   // SHAPE
    EXPECT_EQ (module.getControl (3).getBounds(), juce::Rectangle<int> (6, 159, 132, 40));   // SYNC division

    // the 78-pixel button block is centred in the 86-pixel row: 4 pixels below its top
    ASSERT_EQ (module.getNumToggles(), 4);
    // Four 18-pixel buttons with 2-pixel gaps make 78, hence the step of 20. The column starts 6
    // pixels right of the drop-downs (6 + 132 + 6 = 144) and ends at 208, the right margin.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (module.getToggle (i).getBounds(), juce::Rectangle<int> (144, 117 + 20 * i, 64, 18)) << i;

    // The drop-down column still needs the space up to 144, which is already the right margin of a
    // 150-pixel panel. The knobs get (150 - 12 - 6) / 2 = 66 pixels each.
    module.setSize (150, 212);   // no width left for the buttons; the knobs shrink
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (module.getToggle (i).getWidth(), 0) << i;
    EXPECT_EQ (module.getControl (0).getBounds(), juce::Rectangle<int> (6, 19, 66, 86));
    EXPECT_EQ (module.getControl (1).getBounds(), juce::Rectangle<int> (78, 19, 66, 86));
}

TEST_F (LfoModuleTest, TextsAndBindingsPerLfo)
{
    struct Case
    {
        // Zero-based, as in the parameter ids, while the title counts from one: lfo 0 has ids
        // starting with "lfo0_" and the title "LFO 1".
        int lfo;
        const char* title;
        const char* controllerText;
    };
    const Case cases[] { { 0, "LFO 1", "VEL" }, { 1, "LFO 2", "MOD" }, { 2, "LFO 3", "AFTER" } };

    for (const auto& c : cases)
    {
        LfoModuleComponent module (tree(), c.lfo);
        const auto prefix = "lfo" + juce::String (c.lfo) + "_";

        EXPECT_EQ (module.getTitleLabel().getText(), c.title);

        const char* controlTexts[] { "RATE", "DEPTH", "SHAPE", "SYNC" };
        const char* controlIds[] { "rate", "depth", "shape", "rate_sync" };
        const MainPanelControl::Style styles[] { MainPanelControl::Style::Knob, MainPanelControl::Style::Knob,
                                                 MainPanelControl::Style::DropDown, MainPanelControl::Style::DropDown };

        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (module.getControl (i).getLabel().getText(), controlTexts[i]);
            EXPECT_EQ (module.getControl (i).getSpec().id, prefix + controlIds[i]);
            EXPECT_EQ (module.getControl (i).getStyle(), styles[i]);
        }

        const char* toggleTexts[] { "SYNC", "LOOP", "RETRIG", c.controllerText };
        const char* toggleIds[] { "midi_sync", "loop", "retrigger", "midi_ctrl" };

        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (module.getToggle (i).getButtonText(), toggleTexts[i]);

            // each switch follows its own parameter and no other
            const auto id = prefix + toggleIds[i];
            // Component updates arrive through the message queue, so the toggle states are read
            // after dispatching.
            set (id, 1.0f);
            dispatchPending();
            for (int j = 0; j < 4; ++j)
                EXPECT_EQ (module.getToggle (j).getToggleState(), i == j) << id << " button " << j;
            // Switched off again before the next pass, which expects a single button to be on.
            set (id, 0.0f);
            dispatchPending();
        }
    }
}

TEST_F (LfoModuleTest, SyncSwitchFollowsTheInstrumentAndClicksBack)
{
    LfoModuleComponent module (tree(), 1);
    auto& syncButton = module.getToggle (0);
    EXPECT_FALSE (syncButton.getToggleState());

    set ("lfo1_midi_sync", 1.0f);
    dispatchPending();
    EXPECT_TRUE (syncButton.getToggleState());

    // The parameter was set from outside before this click, so the click has to start from the
    // followed state: on becomes off, and the parameter goes back to 0.
    click (syncButton);
    EXPECT_FALSE (syncButton.getToggleState());
    EXPECT_FLOAT_EQ (get ("lfo1_midi_sync"), 0.0f);

    click (syncButton);
    EXPECT_FLOAT_EQ (get ("lfo1_midi_sync"), 1.0f);
}

TEST_F (LfoModuleTest, PaintsDarkRoundedPanel)
{
    LfoModuleComponent module (tree(), 0);
    module.setSize (214, 212);
    const auto image = render (module);

    EXPECT_TRUE (isClose (image.getPixelAt (107, 100), juce::Colour (0xff1f1f1f)));
    EXPECT_TRUE (image.getPixelAt (0, 0).getAlpha() < 40);                              // rounded corner
    // The outline is translucent and blends with what lies under it, so this comparison has a
    // wider tolerance.
    EXPECT_TRUE (isClose (image.getPixelAt (107, 0), juce::Colour (0xff5b5b5b), 30));   // outline at 0.8 alpha
}

TEST_F (LfoModuleTest, ADimmedControlSaysWhatMakesItInactiveAndHowToMakeItActive)
{
    MainPanelControl rate (tree(), "lfo0_rate", "RATE", MainPanelControl::Style::Knob);
    MainPanelControl division (tree(), "lfo0_rate_sync", "SYNC", MainPanelControl::Style::DropDown);
    SequenceStepControl step (tree(), 5);
    // A component that has no settable tooltip gives an empty text, which fails the inactive cases
    // instead of crashing.
    const auto tipOf = [] (juce::Component& c) {
        auto* client = dynamic_cast<juce::SettableTooltipClient*> (&c);
        return client != nullptr ? client->getTooltip() : juce::String();
    };

    struct Case
    {
        // Applied in order before the tooltip is read. Values stay set from one case to the next,
        // so a case names each parameter its outcome depends on.
        std::vector<std::pair<const char*, float>> settings;
        juce::Component* control;
        const char* says;   // empty: active, the tooltip says nothing of it
    };

    // The step control has index 5, the sixth step. An arp_length of 5 makes it active and 3 does
    // not, while the tooltip asks for 6 steps: the parameter value is one less than the step
    // count.
    const Case cases[] {
        { { { "lfo0_midi_sync", 1.0f } }, rate.getSlider(), "Inactive while LFO 1 MIDI SYNC is On" },
        { { { "lfo0_midi_sync", 1.0f } }, division.getComboBox(), "" },
        { { { "lfo0_midi_sync", 0.0f } }, division.getComboBox(), "Inactive while LFO 1 MIDI SYNC is Off" },
        { { { "lfo0_midi_sync", 0.0f } }, rate.getSlider(), "" },
        { { { "arp_mode", 1.0f }, { "arp_length", 15.0f } }, &step.getSlider(), "Inactive while ARP MODE is Up" },
        { { { "arp_mode", 6.0f }, { "arp_length", 3.0f } }, &step.getSlider(), "Set STEPS to 6 or more to use it." },
        { { { "arp_mode", 6.0f }, { "arp_length", 5.0f } }, &step.getSlider(), "" },
    };

    for (const auto& c : cases)
    {
        for (const auto& [id, value] : c.settings)
            set (id, value);

        ASSERT_TRUE (flushMessageQueue());
        const auto tip = tipOf (*c.control);
        // Puts the tooltip that was read into the message of a failing check.
        SCOPED_TRACE (tip.toStdString());

        if (juce::String (c.says).isEmpty())
        {
            EXPECT_FALSE (tip.contains ("Inactive")) << "an active control";
            continue;
        }

        EXPECT_TRUE (tip.contains (c.says));
        EXPECT_TRUE (tip.contains (" to use it."));
    }

    // the reason says which entry is used instead
    set ("lfo0_midi_sync", 1.0f);
    ASSERT_TRUE (flushMessageQueue());
    // The name comes from the parameter's spec, so renaming the parameter does not break this
    // check.
    EXPECT_TRUE (tipOf (*rate.getSlider()).contains (": " + findParameterSpec ("lfo0_rate_sync")->name + " is used."));
}
