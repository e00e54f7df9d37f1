/*
 * Checks the main panel and its single controls against fixed numbers: position, size, label,
 * parameter binding and value text. The fixture builds a panel on the processor's parameters at a
 * given size, and the tests then read controls back by index, so the order of the controls is part
 * of what is tested. Tests of a single control skip the panel and build it straight on the
 * parameter tree. Bindings are checked in both directions, from parameter to widget and back.
 */
#include "support/EditorFixture.h"

#include "editor/panels/MainPanelComponent.h"
#include "parameters/ParameterDescriptions.h"

using namespace orvane;

namespace
{
    using Rect = juce::Rectangle<int>;
    using Style = MainPanelControl::Style;

    // Owns the panel under test. The panel is built on parameters held by the processor of the
    // base fixture, so it must not outlive that processor.
    class MainPanelFixture : public ProcessorFixture
    {
    protected:
        // Each call replaces the previous panel, so a reference from an earlier call dangles once
        // this is called again. The size is set after construction, and that is what triggers the
        // layout.
        MainPanelComponent& createPanel (int width, int height)
        {
            panel = std::make_unique<MainPanelComponent> (processor->getParameters());
            panel->setSize (width, height);
            return *panel;
        }

        // The panel goes first, while the processor behind its parameters still exists; the base
        // class is torn down after this body.
        ~MainPanelFixture() override
        {
            panel.reset();
        }

        std::unique_ptr<MainPanelComponent> panel;
    };
}

//==============================================================================
TEST_F (MainPanelFixture, ControlsAtTheEditorSize)
{
    auto& p = createPanel (456, 212);
    ASSERT_EQ (p.getNumControls(), 13);   // the eleven of the panel, NOTE PRIO and the vibrato division

    struct Expected
    {
        const char* label;
        const char* id;
        Style style;
        Rect bounds;
    };
    // The row number is the index given to getControl. Knob columns are 71 wide with gaps of 6, so
    // they start at 6, 83, 160 and 237. The last row shares the place of the RATE knob and is
    // centred in its height: 117 + (90 - 44) / 2 = 140.
    const Expected expected[] = {
        { "ALGO", "algorithm", Style::Knob, { 6, 19, 71, 90 } },
        { "FEEDBACK", "feedback", Style::Knob, { 83, 19, 71, 90 } },
        { "VOICEMODE", "voicing", Style::DropDown, { 318, 53, 132, 44 } },
        { "TUNE", "tune", Style::Knob, { 160, 19, 71, 90 } },
        { "FAT", "fat", Style::Knob, { 237, 19, 71, 90 } },
        { "RATE", "vibrato_rate", Style::Knob, { 160, 117, 71, 90 } },
        { "TRANSPOSE", "transpose", Style::DropDown, { 318, 101, 132, 44 } },
        { "GLIDE", "glide", Style::Knob, { 83, 117, 71, 90 } },
        { "DEPTH", "vibrato_depth", Style::Knob, { 237, 117, 71, 90 } },
        { "VOLUME", "volume", Style::Knob, { 6, 117, 71, 90 } },
        { "FAT RANGE", "fat_range_mode", Style::DropDown, { 318, 5, 132, 44 } },
        { "NOTE PRIO", "note_priority", Style::DropDown, { 318, 149, 132, 40 } },
        { "RATE", "vibrato_rate_sync", Style::DropDown, { 160, 140, 71, 44 } },   // in the knob's place
    };

    for (int i = 0; i < 13; ++i)
    {
        auto& control = p.getControl (i);
        const auto& e = expected[i];
        EXPECT_EQ (control.getLabel().getText(), juce::String (e.label)) << i;
        EXPECT_EQ (control.getSpec().id, juce::String (e.id)) << i;
        EXPECT_EQ (control.getStyle(), e.style) << i;
        EXPECT_EQ (control.getBounds(), e.bounds) << e.label;
        // A control has one kind of widget: the getter of the other kind gives null, which callers
        // can rely on to tell them apart.
        EXPECT_EQ (control.getSlider() != nullptr, e.style == Style::Knob) << e.label;
        EXPECT_EQ (control.getComboBox() != nullptr, e.style == Style::DropDown) << e.label;
    }

    EXPECT_EQ (p.getVibLabel().getText(), "-VIB-");
    EXPECT_EQ (p.getVibLabel().getBounds(), Rect (212, 117, 42, 14));
    EXPECT_EQ (p.getTitleLabel().getText(), "MAIN");
    EXPECT_EQ (p.getTitleLabel().getBounds(), Rect (6, 4, 304, 14));
    // The label straddles the gap between the RATE and DEPTH knobs and overlaps both, so it has to
    // be the last child to be drawn in front of them.
    EXPECT_EQ (p.getIndexOfChildComponent (&p.getVibLabel()), p.getNumChildComponents() - 1);
    // Both flags start as true, so the false results below must have been written by the call. A
    // label that took clicks would block the parts of the knobs beneath it.
    bool clicks = true, childClicks = true;
    p.getVibLabel().getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (childClicks);
}

TEST_F (MainPanelFixture, NarrowingTakesTheRightColumnFirst)
{
    struct Case
    {
        int width;
        int columnWidth;
        int rightX;
        int rightWidth;
    };
    // Inner width is the width less 12. The right column starts 312 into it, at x 318, and gets
    // what is left: 444 - 312 = 132, or 318 - 312 = 6. Below 312 it has no width and its x follows
    // the inner edge, 6 + 304 = 310. Knob columns give way last: (300 - 3 * 6) / 4 = 70.5, cut to
    // 70.
    const Case cases[] = {
        { 456, 71, 318, 132 },
        { 330, 71, 318, 6 },   // inner 318
        { 324, 71, 318, 0 },   // inner 312: right column gone
        { 316, 71, 310, 0 },   // inner 304
        { 312, 70, 306, 0 },   // inner 300: knob columns shrink
    };

    for (const auto& c : cases)
    {
        auto& p = createPanel (c.width, 212);
        EXPECT_EQ (p.getControl (0).getWidth(), c.columnWidth) << c.width;
        // Control 4 is the FAT knob in the fourth column, so its x adds up three columns and three
        // gaps: 6 + 3 * 77 = 237 at full width, 6 + 3 * 76 = 234 at the narrowest case.
        EXPECT_EQ (p.getControl (4).getX(), 6 + 3 * (c.columnWidth + 6)) << c.width;
        EXPECT_EQ (p.getControl (10).getX(), c.rightX) << c.width;
        EXPECT_EQ (p.getControl (10).getWidth(), c.rightWidth) << c.width;
    }
}

//==============================================================================
TEST_F (ProcessorFixture, MainPanelControlLayouts)
{
    auto& tree = processor->getParameters();

    MainPanelControl dropDown (tree, "voicing", "VOICEMODE", Style::DropDown);
    // Label, gap and box need 14 + 2 + 24 = 40 pixels, and the 4 left over are shared above and
    // below, so the label starts at y 2 and the box at 18.
    dropDown.setSize (132, 44);
    EXPECT_EQ (dropDown.getLabel().getBounds(), Rect (3, 2, 126, 14));
    EXPECT_EQ (dropDown.getComboBox()->getBounds(), Rect (5, 18, 122, 24));

    // With too little height the box shrinks before the label: a margin of 1 at both ends leaves
    // 28, and 28 - 14 - 2 = 12 for the box.
    dropDown.setSize (132, 30);
    EXPECT_EQ (dropDown.getLabel().getBounds(), Rect (3, 1, 126, 14));
    EXPECT_EQ (dropDown.getComboBox()->getBounds(), Rect (5, 17, 122, 12));

    // Here the 8 pixels inside the margins all go to the label. The box ends up with height 0, not
    // a negative one.
    dropDown.setSize (132, 10);
    EXPECT_EQ (dropDown.getLabel().getBounds(), Rect (3, 1, 126, 8));
    EXPECT_EQ (dropDown.getComboBox()->getBounds(), Rect (5, 9, 122, 0));

    MainPanelControl knob (tree, "glide", "GLIDE", Style::Knob);
    // A knob has no gap under its label: the slider starts at 1 + 14 = 15 and runs to the margin
    // of 1 at the bottom, 97 - 1 - 15 = 81.
    knob.setSize (71, 97);
    EXPECT_EQ (knob.getLabel().getBounds(), Rect (3, 1, 65, 14));
    EXPECT_EQ (knob.getSlider()->getBounds(), Rect (3, 15, 65, 81));
    EXPECT_EQ (knob.getLabel().getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (knob.getLabel().findColour (juce::Label::textColourId).getARGB(), 0xffb6b6b6u);
}

TEST_F (ProcessorFixture, UnknownIdentifierBindsTheFirstCatalogueEntry)
{
    // An identifier that is not in the catalogue falls back to its first entry, so the control
    // still has a valid spec and a live binding.
    MainPanelControl control (processor->getParameters(), "no_such_parameter", "X", Style::Knob);
    const auto& first = getParameterCatalogue().front();
    EXPECT_EQ (control.getSpec().id, first.id);

    // Moving the fallback parameter shows that the slider is attached to it as well, and not just
    // that the spec was copied from it.
    set (first.id, first.maxValue);
    EXPECT_DOUBLE_EQ (control.getSlider()->getValue(), first.maxValue);
}

TEST_F (ProcessorFixture, KnobBindsBothWaysAndReturnsToDefault)
{
    MainPanelControl volume (processor->getParameters(), "volume", "VOLUME", Style::Knob);
    auto& slider = *volume.getSlider();

    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_TRUE (slider.isTextBoxEditable());   // a value can be typed into the box
    EXPECT_EQ (slider.getTextBoxWidth(), 52);
    EXPECT_EQ (slider.getTextBoxHeight(), 14);
    EXPECT_DOUBLE_EQ (slider.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (slider.getMaximum(), 63.0);
    EXPECT_TRUE (slider.isDoubleClickReturnEnabled());
    EXPECT_DOUBLE_EQ (slider.getDoubleClickReturnValue(), 50.0);

    // Parameter to slider first, then slider to parameter. The two values differ, so the second
    // check can't pass on what the first one left behind.
    set ("volume", 12.0f);
    EXPECT_DOUBLE_EQ (slider.getValue(), 12.0);

    // The synchronous notification runs the slider's listeners inside this call, so the parameter
    // can be read on the next line.
    slider.setValue (33.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (get ("volume"), 33.0f);
}

TEST_F (ProcessorFixture, KnobTextsComeFromTheCatalogueEntry)
{
    auto& tree = processor->getParameters();
    MainPanelControl tune (tree, "tune", "TUNE", Style::Knob);
    MainPanelControl algo (tree, "algorithm", "ALGO", Style::Knob);
    MainPanelControl glide (tree, "glide", "GLIDE", Style::Knob);

    set ("tune", 2.5f);
    set ("algorithm", 3.0f);
    set ("glide", 9.0f);

    // The text is made from the slider's current value, so this covers both the binding and the
    // formatting. The algorithm is stored from zero but shown from one: 3 reads as "4". TUNE keeps
    // one decimal, GLIDE none.
    EXPECT_EQ (tune.getSlider()->getTextFromValue (tune.getSlider()->getValue()), "2.5");
    EXPECT_EQ (algo.getSlider()->getTextFromValue (algo.getSlider()->getValue()), "4");
    EXPECT_EQ (glide.getSlider()->getTextFromValue (glide.getSlider()->getValue()), "9");
}

TEST (MainPanelControlText, FormatsByKind)
{
    // These specs fill in just the kind and, for the choice, its list; formatting needs no
    // processor or registered parameter.
    ParameterSpec integer;
    integer.kind = ParameterKind::Int;

    ParameterSpec floating;
    floating.kind = ParameterKind::Float;

    ParameterSpec choice;
    choice.kind = ParameterKind::Choice;
    choice.choices = { "Semi", "Octave" };

    struct Case
    {
        const ParameterSpec* spec;
        double value;
        const char* text;
    };
    // Floats are rounded to one decimal, so -31.96 gives "-32.0". A choice is rounded to an index
    // first, 0.4 to 0. With two choices the valid indexes are 0 and 1, so 2 and -1 fall back to
    // the plain number instead of reading outside the list.
    const Case cases[] = {
        { &floating, 2.5, "2.5" },
        { &floating, -31.96, "-32.0" },
        { &integer, -3.0, "-3" },
        { &integer, 2.5, "2" },   // halves go to the even neighbour
        { &integer, 3.5, "4" },
        { &choice, 1.0, "Octave" },
        { &choice, 0.4, "Semi" },
        { &choice, 2.0, "2" },
        { &choice, -1.0, "-1" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ParameterDescriptions::formatValue (*c.spec, c.value), juce::String (c.text)) << c.value;
}

TEST_F (ProcessorFixture, DropDownListsTheChoicesAndBindsTheParameter)
{
    MainPanelControl voicing (processor->getParameters(), "voicing", "VOICEMODE", Style::DropDown);
    auto& box = *voicing.getComboBox();
    const auto& choices = findParameterSpec ("voicing")->choices;

    // Stops the test on a mismatch, since the loop below uses the same index for the box and the
    // list.
    ASSERT_EQ (box.getNumItems(), choices.size());

    for (int i = 0; i < choices.size(); ++i)
    {
        EXPECT_EQ (box.getItemText (i), choices[i]);
        // Item ids are the choice index plus one, because a combo box uses id 0 for "nothing
        // selected". So id 4 below stores 3, and a stored 1 selects id 2.
        EXPECT_EQ (box.getItemId (i), i + 1);
    }

    EXPECT_EQ (box.getJustificationType(), juce::Justification::centred);

    box.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (get ("voicing"), 3.0f);

    set ("voicing", 1.0f);
    EXPECT_EQ (box.getSelectedId(), 2);
}
