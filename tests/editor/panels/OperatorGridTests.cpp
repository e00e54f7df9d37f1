/*
 * Tests the operator section from the single fader through the bank of one operator to the grid of
 * four. Faders and banks are built straight on the parameter tree, moved by synthetic mouse events
 * or parameter changes, and read back as values, texts or bounds. Drawing is checked by rendering
 * a component to an image and sampling pixels whose places follow from the layout. Envelope
 * buttons are read after pending messages have been dispatched.
 */
#include "support/EditorFixture.h"

#include "editor/look/ControlLookAndFeel.h"

#include "editor/panels/OperatorGridComponent.h"

using namespace orvane;

using namespace sectiontests;

namespace
{
    class OperatorGridTest : public ProcessorFixture
    {
    protected:
        juce::AudioProcessorValueTreeState& tree() { return processor->getParameters(); }
    };
}

TEST_F (OperatorGridTest, FaderShowsValueTextOfItsEntry)
{
    struct Case
    {
        const char* id;
        float value;
        const char* text;
    };

    // Stored values are indexes where the parameter is a choice: detune 3 shows "0" and 0 shows
    // "-3", while multiplier 0 shows "0.5". Levels show the number itself.
    const Case cases[] {
        { "op0_multiplier", 0.0f, "0.5" },
        { "op0_detune", 3.0f, "0" },   // default index of detune is the "0" choice
        { "op0_detune", 0.0f, "-3" },
        { "op0_level", 63.0f, "63" },
        { "op0_sustain_level", 7.0f, "7" }
    };

    for (const auto& c : cases)
    {
        // The value is set before the fader exists, so the text must be picked up on construction
        // and not from a later change.
        set (c.id, c.value);
        OperatorFaderControl fader (tree(), c.id, "X");
        EXPECT_EQ (fader.getValueText(), c.text) << c.id << " = " << c.value;
    }
}

TEST_F (OperatorGridTest, FaderBarFillsTrackAtMaximumAndIsAbsentAtMinimum)
{
    OperatorFaderControl fader (tree(), "op0_level", "TL");
    fader.setSize (29, 95);   // track (4, 16, 21, 67)

    // The slider takes the full width and leaves 14 pixels above and 10 below: 95 - 14 - 10 = 71.
    // The track is inset by 2 at its top and bottom, hence 16 to 83.
    EXPECT_EQ (fader.getSlider().getBounds(), juce::Rectangle<int> (0, 14, 29, 71));

    set ("op0_level", 63.0f);
    auto full = render (fader);
    // x 14 lies on the middle of the track, which spans 4 to 25. One sample near each end shows
    // that the bar fills the whole height.
    EXPECT_TRUE (isBarColour (full.getPixelAt (14, 19)));   // just below the track top + 1.5
    EXPECT_TRUE (isBarColour (full.getPixelAt (14, 80)));

    set ("op0_level", 0.0f);
    auto empty = render (fader);
    EXPECT_TRUE (isClose (empty.getPixelAt (14, 20), trackColour));
    EXPECT_TRUE (isClose (empty.getPixelAt (14, 80), trackColour));

    // The bar is about 67 * 32 / 63 = 34 pixels high, so its top is near y 49. The samples at 40
    // and 60 lie clearly on either side of it.
    set ("op0_level", 31.5f);   // rounds to 32 of 63: bar covers about the lower half
    auto half = render (fader);
    EXPECT_TRUE (isClose (half.getPixelAt (14, 40), trackColour));
    EXPECT_TRUE (isBarColour (half.getPixelAt (14, 60)));
}

TEST_F (OperatorGridTest, FaderDoubleClickAndAltClickReturnToDefault)
{
    struct Case
    {
        const char* id;
        float moved;
        float expectedDefault;
    };

    const Case cases[] {
        { "op0_sustain_level", 2.0f, 15.0f },
        { "op0_detune", 7.0f, 3.0f },
        { "op2_multiplier", 9.0f, 1.0f }
    };

    for (const auto& c : cases)
    {
        OperatorFaderControl fader (tree(), c.id, "X");
        fader.setSize (29, 95);
        auto& slider = fader.getSlider();
        const auto centre = slider.getLocalBounds().getCentre().toFloat();

        // The parameter is moved off its default before each gesture, since otherwise a gesture
        // that did nothing would pass. The double-click has already reset it, so it is moved again
        // for the alt-click.
        set (c.id, c.moved);
        slider.mouseDoubleClick (mouseAt (slider, centre, {}, 2));
        EXPECT_FLOAT_EQ (get (c.id), c.expectedDefault) << c.id << " double-click";

        set (c.id, c.moved);
        const juce::ModifierKeys altClick (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
        slider.mouseDown (mouseAt (slider, centre, altClick));
        // By the time of the release the button is no longer down, so alt is the one modifier
        // left.
        slider.mouseUp (mouseAt (slider, centre, juce::ModifierKeys::altModifier));
        EXPECT_FLOAT_EQ (get (c.id), c.expectedDefault) << c.id << " alt-click";
    }
}

TEST_F (OperatorGridTest, FaderDragMovesItsParameter)
{
    set ("op1_attack_rate", 0.0f);
    OperatorFaderControl fader (tree(), "op1_attack_rate", "AR");
    fader.setSize (29, 200);
    auto& slider = fader.getSlider();

    slider.mouseDown (mouseAt (slider, { 18.0f, 150.0f }));
    // Dragging upwards raises the value. The test asks for a rise and not for an exact number, so
    // the drag sensitivity may change.
    slider.mouseDrag (mouseAt (slider, { 18.0f, 10.0f }, juce::ModifierKeys::leftButtonModifier, 1, true));
    slider.mouseUp (mouseAt (slider, { 18.0f, 10.0f }, {}, 1, true));

    EXPECT_GT (get ("op1_attack_rate"), 0.0f);
}

TEST_F (OperatorGridTest, EnvelopeButtonsFollowTheParameterAndSetIt)
{
    OperatorBankComponent bank (tree(), 1);
    ASSERT_EQ (bank.getNumEnvelopeButtons(), 3);
    EXPECT_EQ (bank.getEnvelopeButton (0).getButtonText(), "OFF");
    EXPECT_EQ (bank.getEnvelopeButton (1).getButtonText(), "FWD");
    EXPECT_EQ (bank.getEnvelopeButton (2).getButtonText(), "P-P");

    // Packs the toggle states into one string, so that a single comparison also catches two
    // buttons lit at once or none.
    auto onStates = [&bank] {
        juce::String s;
        for (int i = 0; i < bank.getNumEnvelopeButtons(); ++i)
            s << (bank.getEnvelopeButton (i).getToggleState() ? "1" : "0");
        return s;
    };

    const auto initial = juce::roundToInt (get ("op1_envelope"));
    // Puts a 1 at the place of the current mode: mode 1 turns "000" into "010".
    EXPECT_EQ (onStates(), juce::String ("000").replaceSection (initial, 1, "1"));

    click (bank.getEnvelopeButton (1));
    dispatchPending();
    EXPECT_EQ (onStates(), "010");
    EXPECT_FLOAT_EQ (get ("op1_envelope"), 1.0f);

    // A plain toggle would switch off here and leave no mode chosen, so the click must change
    // neither the buttons nor the parameter.
    click (bank.getEnvelopeButton (1));   // the button that is on stays on
    dispatchPending();
    EXPECT_EQ (onStates(), "010");
    EXPECT_FLOAT_EQ (get ("op1_envelope"), 1.0f);

    set ("op1_envelope", 2.0f);   // from the instrument or the host
    dispatchPending();
    EXPECT_EQ (onStates(), "001");

    click (bank.getEnvelopeButton (0));
    dispatchPending();
    EXPECT_EQ (onStates(), "100");
    EXPECT_FLOAT_EQ (get ("op1_envelope"), 0.0f);
}

TEST_F (OperatorGridTest, BankBindsEightFadersOfItsOperator)
{
    // The bank index counts from zero: bank 3 has the title "OP 4" and binds the parameters that
    // start with "op3_".
    OperatorBankComponent bank (tree(), 3);
    EXPECT_EQ (bank.getTitle(), "OP 4");
    ASSERT_EQ (bank.getNumFaders(), 8);

    const char* labels[] { "DETUNE", "MULT", "TL", "AR", "DR", "SL", "SR", "RR" };
    const char* suffixes[] { "detune", "multiplier", "level", "attack_rate", "decay_rate", "sustain_level", "sustain_rate", "release_rate" };

    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (bank.getFader (i).getLabel(), labels[i]);
        const auto id = juce::String ("op3_") + suffixes[i];
        // Each fader is checked right after its own parameter has been set, so a wrong order of
        // faders or suffixes shows up with the identifier concerned.
        set (id, 1.0f);
        EXPECT_DOUBLE_EQ (bank.getFader (i).getSlider().getValue(), 1.0) << id;
    }
}

TEST_F (OperatorGridTest, GridAndBankLayout)
{
    OperatorGridComponent grid (tree());
    // Two banks and a gap of 4 fill the width, 308 + 4 + 308 = 620. In height a margin of 1 at
    // both ends is added: 1 + 103 + 4 + 103 + 1 = 212.
    grid.setSize (620, 212);
    ASSERT_EQ (grid.getNumBanks(), 4);

    EXPECT_EQ (grid.getBank (0).getBounds(), juce::Rectangle<int> (0, 1, 308, 103));
    EXPECT_EQ (grid.getBank (1).getBounds(), juce::Rectangle<int> (312, 1, 308, 103));
    EXPECT_EQ (grid.getBank (2).getBounds(), juce::Rectangle<int> (0, 108, 308, 103));
    EXPECT_EQ (grid.getBank (3).getBounds(), juce::Rectangle<int> (312, 108, 308, 103));

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (grid.getBank (i).getTitle(), "OP " + juce::String (i + 1));

    auto& bank = grid.getBank (2);
    // the envelope's graph (captioned ENV) under the title, its mode buttons under it, and the
    // rate scaling at the foot of the column
    EXPECT_EQ (bank.getEnvelopeGraph().getBounds(), juce::Rectangle<int> (246, 20, 58, 21));
    EXPECT_EQ (bank.getEnvelopeButton (0).getBounds(), juce::Rectangle<int> (246, 42, 58, 14));
    EXPECT_EQ (bank.getEnvelopeButton (1).getBounds(), juce::Rectangle<int> (246, 56, 58, 14));
    EXPECT_EQ (bank.getEnvelopeButton (2).getBounds(), juce::Rectangle<int> (246, 70, 58, 14));
    EXPECT_EQ (bank.getRateScalingBox().getBounds(), juce::Rectangle<int> (260, 85, 44, 14));

    for (int i = 0; i < 8; ++i)   // (300 - 58 - 3) / 8 = 29
        EXPECT_EQ (bank.getFader (i).getBounds(), juce::Rectangle<int> (4 + 29 * i, 4, 29, 95)) << i;

    // Halves are rounded down, (621 - 4) / 2 = 308 and (213 - 2 - 4) / 2 = 103, so the banks stay
    // where they were.
    grid.setSize (621, 213);   // odd sizes: one spare pixel column at the right
    EXPECT_EQ (grid.getBank (1).getBounds(), juce::Rectangle<int> (312, 1, 308, 103));
    EXPECT_EQ (grid.getBank (3).getBounds(), juce::Rectangle<int> (312, 108, 308, 103));

    // The column keeps its width and moves to 4 + 61 - 58 = 7. The faders share 61 - 58 - 3 = 0
    // pixels, so their width is zero and must not turn negative.
    bank.setSize (69, 100);   // inner width 61: the right column takes 58, no room for faders
    EXPECT_EQ (bank.getEnvelopeButton (0).getBounds(), juce::Rectangle<int> (7, 42, 58, 14));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (bank.getFader (i).getWidth(), 0) << i;
}

TEST_F (OperatorGridTest, BankPaintsPanelAndTitle)
{
    OperatorBankComponent bank (tree(), 0);
    bank.setSize (308, 103);
    const auto image = render (bank);

    EXPECT_TRUE (isClose (image.getPixelAt (150, 0), juce::Colour (0xff5b5b5b), 20));   // outline
    // y 100 is below the scaling box, which ends at 99, and above the bottom edge, so nothing but
    // the panel fill is there.
    EXPECT_TRUE (isClose (image.getPixelAt (270, 100), juce::Colour (0xff242424)));     // fill

    // the title "OP 1" is drawn in bright text in the top 18 pixels of the right column
    int brightPixels = 0;
    // Counts bright pixels over the title area instead of testing fixed ones, so the result does
    // not hang on the exact shape or place of the letters.
    for (int y = 4; y < 22; ++y)
        for (int x = 246; x < 304; ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.7f)
                ++brightPixels;

    EXPECT_GT (brightPixels, 10);
}

TEST_F (OperatorGridTest, TheEnvelopeModeIsDrawnAsOneChoiceOfThreeRoundButtons)
{
    ControlLookAndFeel lookAndFeel;
    OperatorBankComponent bank (tree(), 1);
    bank.setLookAndFeel (&lookAndFeel);
    // JUCE needs a look-and-feel to be detached before it is destroyed. The guard is declared
    // last, so it runs before the bank and the look-and-feel go, also when an ASSERT leaves the
    // test early.
    const juce::ScopeGuard noLookAndFeel { [&bank] { bank.setLookAndFeel (nullptr); } };
    bank.setSize (300, 104);
    set ("op1_envelope", 0.0f);
    dispatchPending();

    for (int i = 0; i < bank.getNumEnvelopeButtons(); ++i)
    {
        auto& button = bank.getEnvelopeButton (i);
        // JUCE treats group 0 as no group, so the id has to be non-zero as well as equal for the
        // three buttons.
        EXPECT_NE (button.getRadioGroupId(), 0) << "one group";
        EXPECT_EQ (button.getRadioGroupId(), bank.getEnvelopeButton (0).getRadioGroupId());

        // round: the corner of its 11-pixel box is not filled as a square box's would be; the
        // chosen one's centre is lit
        ASSERT_GT (button.getHeight(), 12);
        const auto image = render (button);
        const auto column = juce::jmin (button.getWidth() - 4, 16);
        // Finds the 11-pixel circle box again from the button's size. For 58 by 14 the column is
        // 16, left is 2 + 5 / 2 = 4 and top is 2 + (10 - 11) / 2 = 2, as integer division drops
        // the half. The samples are then (5, 3) and (9, 7).
        const auto left = 2 + (column - 11) / 2, top = 2 + (juce::jmax (button.getHeight() - 4, 0) - 11) / 2;
        const auto corner = image.getPixelAt (left + 1, top + 1);   // inside a square, outside a circle
        const auto centre = image.getPixelAt (left + 5, top + 5);
        EXPECT_LT (corner.getAlpha(), 160) << button.getButtonText();
        // Compares in both directions: the chosen button must be clearly blue at its centre, and
        // the other two must not be.
        EXPECT_EQ (centre.getBlue() > centre.getRed() + 40, i == 0) << button.getButtonText();
    }
}
