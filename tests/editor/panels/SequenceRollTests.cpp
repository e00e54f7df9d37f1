/*
 * Tests the step sequence roll, where sixteen columns each edit one step parameter by mouse. The
 * tests turn a column and a semitone offset into pixel positions, send mouse events there, and
 * read back the parameter and the step whose gesture is open. An event log checks that gestures
 * begin and end in pairs and in order. The last tests render the roll and sample pixels for row
 * shading, dimming beyond the length, and notes outside the grid.
 */
#include "support/EditorFixture.h"

#include "editor/panels/SequenceRollComponent.h"

using namespace orvane;

using namespace sectiontests;

namespace
{
    /** A roll of 324 x 150: columns 20 wide from x 2, grid y 2..134 (11 pixels per semitone),
        OFF strip y 134..148.
    */
    class SequenceRollTest : public ProcessorFixture
    {
    protected:
        SequenceRollTest()
        {
            roll = std::make_unique<SequenceRollComponent> (processor->getParameters());
            // The helpers below hold for this size alone. Inside a border of 2 the width gives 320
            // / 16 = 20 per column, and the grid's 132 pixels give 11 for each of the 12 semitones
            // between -6 and +6.
            roll->setSize (324, 150);
        }

        ~SequenceRollTest() override { roll.reset(); }

        // The centre of a column, counted from zero: column 3 gives 2 + 60 + 10 = 72.
        static float columnX (int column) { return 2.0f + 20.0f * (float) column + 10.0f; }
        // The centre line of a row: offset 0 gives 134 - 66 = 68. Offsets +6 and -6 land on the
        // grid's edges, 2 and 134, so just half of each of those rows is visible.
        static float rowY (int offset) { return 134.0f - 11.0f * (float) (offset + 6); }

        // A click without movement. The release drops the mouse buttons but keeps keys such as
        // alt, as in a real event.
        void press (juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
        {
            roll->mouseDown (mouseAt (*roll, p, mods));
            roll->mouseUp (mouseAt (*roll, p, mods.withoutMouseButtons()));
        }

        int indexOf (int step) { return parameter ("arp_step_" + juce::String (step)).getParameterIndex(); }

        // Gives the steps one common value, so that a later edit or a drawn note stands out
        // against it.
        void setAllSteps (float value)
        {
            for (int i = 0; i < 16; ++i)
                set ("arp_step_" + juce::String (i), value);
        }

        std::unique_ptr<SequenceRollComponent> roll;
    };
}

TEST_F (SequenceRollTest, ClickSetsTheStepUnderTheMouse)
{
    struct Case
    {
        juce::Point<float> position;
        juce::ModifierKeys mods;
        const char* id;
        float expected;
    };
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);

    // Offsets are rounded to the nearest row: 5 pixels below the centre of -4 is still -4, as half
    // a row is 5.5. Positions outside are held to the nearest column, to +6 above, and to OFF,
    // stored as 128, below. With the right button or alt the height is ignored: y 30 would be 3 on
    // a plain click but gives 128.
    const Case cases[] {
        { { columnX (3), 68.0f }, left, "arp_step_3", 0.0f },      // vertical middle of the grid
        { { columnX (3), 2.0f }, left, "arp_step_3", 6.0f },       // top edge
        { { columnX (3), -30.0f }, left, "arp_step_3", 6.0f },     // above the roll
        { { columnX (3), 133.0f }, left, "arp_step_3", -6.0f },    // bottom row
        { { columnX (3), 140.0f }, left, "arp_step_3", 128.0f },   // OFF strip
        { { columnX (3), 400.0f }, left, "arp_step_3", 128.0f },   // below the roll
        { { columnX (9), rowY (2) }, left, "arp_step_9", 2.0f },
        { { columnX (9), rowY (-4) + 5.0f }, left, "arp_step_9", -4.0f },
        { { columnX (7), 30.0f }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), "arp_step_7", 128.0f },
        { { columnX (7), 30.0f }, juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier), "arp_step_7", 128.0f },
        { { -40.0f, rowY (1) }, left, "arp_step_0", 1.0f },   // left of the component
        { { 1.0f, rowY (1) }, left, "arp_step_0", 1.0f },
        { { 21.9f, rowY (-1) }, left, "arp_step_0", -1.0f },   // last pixel of column 0
        { { 22.1f, rowY (-2) }, left, "arp_step_1", -2.0f },
        { { 5000.0f, rowY (3) }, left, "arp_step_15", 3.0f }   // far right
    };

    for (const auto& c : cases)
    {
        // 50 is none of the expected results, so a step that was written shows up whatever it was
        // set to, 0 included.
        setAllSteps (50.0f);
        press (c.position, c.mods);
        EXPECT_FLOAT_EQ (get (c.id), c.expected) << c.id << " at " << c.position.toString();
        // -1 means that no gesture is open, which must hold after the release in each case.
        EXPECT_EQ (roll->getGestureStep(), -1);

        int changed = 0;
        for (int i = 0; i < 16; ++i)
            if (! juce::exactlyEqual (get ("arp_step_" + juce::String (i)), 50.0f))
                ++changed;
        // Exactly one step may change: the check above names the right one, this one rules out its
        // neighbours.
        EXPECT_EQ (changed, 1) << c.position.toString();
    }
}

TEST_F (SequenceRollTest, DragAcrossColumnsGivesEachStepItsOwnGesture)
{
    ParameterEventLog log;
    // Watches the sixteen steps, so that a gesture on a column the drag never touched would appear
    // in the log too.
    for (int i = 0; i < 16; ++i)
        log.watch (parameter ("arp_step_" + juce::String (i)));

    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    roll->mouseDown (mouseAt (*roll, { columnX (2), rowY (3) }, left));
    // Still in column 2, so the value changes from 3 to 4 inside the gesture that is already open.
    // That is why the log has one pair for this step and its final value is 4.
    roll->mouseDrag (mouseAt (*roll, { columnX (2) + 4.0f, rowY (4) }, left, 1, true));
    roll->mouseDrag (mouseAt (*roll, { columnX (3), rowY (4) }, left, 1, true));
    roll->mouseDrag (mouseAt (*roll, { columnX (4), rowY (5) }, left, 1, true));
    roll->mouseDrag (mouseAt (*roll, { columnX (5), 140.0f }, left, 1, true));
    EXPECT_EQ (roll->getGestureStep(), 5);
    roll->mouseUp (mouseAt (*roll, { columnX (5), 140.0f }, {}, 1, true));

    // The gesture of the column being left ends before the next one begins, so two are never open
    // together.
    const std::vector<std::pair<int, bool>> expected {
        { indexOf (2), true }, { indexOf (2), false }, { indexOf (3), true }, { indexOf (3), false }, { indexOf (4), true }, { indexOf (4), false }, { indexOf (5), true }, { indexOf (5), false }
    };

    EXPECT_EQ (log.gestures(), expected);
    EXPECT_EQ (roll->getGestureStep(), -1);

    EXPECT_FLOAT_EQ (get ("arp_step_2"), 4.0f);
    EXPECT_FLOAT_EQ (get ("arp_step_3"), 4.0f);
    EXPECT_FLOAT_EQ (get ("arp_step_4"), 5.0f);
    EXPECT_FLOAT_EQ (get ("arp_step_5"), 128.0f);

    // every value change lies inside its step's gesture
    int open = -1;
    for (const auto& e : log.events)
    {
        if (e.kind == ParameterEventLog::Event::gestureBegin)
            open = e.parameterIndex;
        else if (e.kind == ParameterEventLog::Event::gestureEnd)
            open = -1;
        else
            EXPECT_EQ (e.parameterIndex, open);
    }
}

TEST_F (SequenceRollTest, DragBeyondEitherEdgeEditsTheOuterSteps)
{
    ParameterEventLog log;
    log.watch (parameter ("arp_step_0"));
    log.watch (parameter ("arp_step_15"));

    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    // The press is on step 1, which is not watched, so its gesture is absent from the expected
    // list. The log starts when the drag goes past the left edge.
    roll->mouseDown (mouseAt (*roll, { columnX (1), rowY (0) }, left));
    roll->mouseDrag (mouseAt (*roll, { -100.0f, rowY (-3) }, left, 1, true));
    roll->mouseDrag (mouseAt (*roll, { 900.0f, rowY (6) }, left, 1, true));
    roll->mouseUp (mouseAt (*roll, { 900.0f, rowY (6) }, {}, 1, true));

    EXPECT_FLOAT_EQ (get ("arp_step_0"), -3.0f);
    EXPECT_FLOAT_EQ (get ("arp_step_15"), 6.0f);

    const std::vector<std::pair<int, bool>> expected {
        { indexOf (0), true }, { indexOf (0), false }, { indexOf (15), true }, { indexOf (15), false }
    };
    EXPECT_EQ (log.gestures(), expected);
}

TEST_F (SequenceRollTest, DoubleClickResetsTheStepToZero)
{
    ParameterEventLog log;
    log.watch (parameter ("arp_step_0"));

    // The heights stand for +6, -3 and OFF, so the first press leaves a different non-zero value
    // each time and the reset has something to undo.
    for (const auto y : { 5.0f, 100.0f, 140.0f })
    {
        set ("arp_step_0", 128.0f);
        // Cleared after the set, so the log holds just what the mouse events cause.
        log.events.clear();

        const juce::Point<float> p (columnX (0), y);
        const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
        roll->mouseDown (mouseAt (*roll, p, left));
        roll->mouseUp (mouseAt (*roll, p, {}));
        // The order in which JUCE delivers a double-click: the second press comes with a click
        // count of 2, then mouseDoubleClick, then the release. Each press has its own gesture, and
        // the reset falls into the second one, so there are two pairs and not three.
        roll->mouseDown (mouseAt (*roll, p, left, 2));
        roll->mouseDoubleClick (mouseAt (*roll, p, left, 2));
        roll->mouseUp (mouseAt (*roll, p, {}, 2));

        EXPECT_FLOAT_EQ (get ("arp_step_0"), 0.0f) << y;
        EXPECT_EQ (roll->getGestureStep(), -1);

        const std::vector<std::pair<int, bool>> expected {
            { indexOf (0), true }, { indexOf (0), false }, { indexOf (0), true }, { indexOf (0), false }
        };
        EXPECT_EQ (log.gestures(), expected) << y;
    }
}

TEST_F (SequenceRollTest, DestroyingTheRollEndsAnOpenGesture)
{
    ParameterEventLog log;
    log.watch (parameter ("arp_step_6"));

    roll->mouseDown (mouseAt (*roll, { columnX (6), rowY (1) }));
    EXPECT_EQ (roll->getGestureStep(), 6);
    // No release has been sent, so the destructor has to end the gesture. Without that the host
    // would go on treating the parameter as held.
    roll.reset();

    const std::vector<std::pair<int, bool>> expected { { indexOf (6), true }, { indexOf (6), false } };
    EXPECT_EQ (log.gestures(), expected);
}

TEST_F (SequenceRollTest, RowsAreShadedLikeKeys)
{
    // With the sixteen steps playing and set to OFF, neither dimming nor notes change the colours
    // of the rows.
    set ("arp_length", 15.0f);
    setAllSteps (128.0f);
    const auto image = render (*roll);
    const auto x = (int) columnX (1);   // away from column lines and notes

    struct Case
    {
        int y;
        bool black;
    };
    // Offset 0 is C, so the black keys are +1, +3, +6 and, downwards, -2, -4 and -6. The two edge
    // rows are sampled within their visible halves: y 4 is (134 - 4) / 11 - 6 = 5.8, which rounds
    // to +6.
    const Case cases[] {
        { (int) rowY (1), true },     // C#
        { (int) rowY (2), false },    // D
        { (int) rowY (3), true },     // D#
        { (int) rowY (5), false },    // F
        { 4, true },                  // upper half of +6 (F#)
        { (int) rowY (-1), false },   // B
        { (int) rowY (-2), true },    // A#
        { (int) rowY (-4), true },    // G#
        { (int) rowY (-5), false },   // G
        { 131, true }                 // lower half of -6 (F#)
    };

    for (const auto& c : cases)
    {
        const auto level = image.getPixelAt (x, c.y).getRed();
        // The two limits leave a gap between them, so a shade in the middle counts as neither
        // black nor white.
        if (c.black)
            EXPECT_LT (level, 0x10) << c.y;
        else
            EXPECT_GT (level, 0x1c) << c.y;
    }
}

TEST_F (SequenceRollTest, StepsBeyondTheLengthAreDimmed)
{
    set ("arp_length", 7.0f);   // eight steps play
    setAllSteps (128.0f);

    auto image = render (*roll);
    // Inside the OFF strip, which starts at 134. The samples lie 2 pixels into columns 3 and 10,
    // the first within the eight playing steps and the second beyond them.
    const auto stripY = 136;
    const auto played = image.getPixelAt (2 + 20 * 3 + 2, stripY);
    const auto silent = image.getPixelAt (2 + 20 * 10 + 2, stripY);
    EXPECT_GT (played.getRed(), silent.getRed() + 15);

    EXPECT_GT (image.getPixelAt ((int) columnX (3), (int) rowY (2)).getRed(),
               image.getPixelAt ((int) columnX (10), (int) rowY (2)).getRed() + 4);   // darkened columns

    set ("arp_step_3", 0.0f);
    set ("arp_step_10", 0.0f);
    image = render (*roll);
    // Three pixels above the centre line is still inside the note's row, whose half height is 5.5.
    const auto playedNote = image.getPixelAt ((int) columnX (3), (int) rowY (0) - 3);
    const auto silentNote = image.getPixelAt ((int) columnX (10), (int) rowY (0) - 3);
    EXPECT_GT (playedNote.getBlue(), silentNote.getBlue() + 40);
    // A note beyond the length is dimmed but stays blue, so it can still be seen and edited.
    EXPECT_GT (silentNote.getBlue(), silentNote.getRed());

    // At full length the same two pixels must match, which shows that the difference above came
    // from the length and not from the column.
    set ("arp_length", 15.0f);
    image = render (*roll);
    EXPECT_TRUE (isClose (image.getPixelAt ((int) columnX (3), (int) rowY (0) - 3),
                          image.getPixelAt ((int) columnX (10), (int) rowY (0) - 3), 2));
}

TEST_F (SequenceRollTest, ValuesBeyondTheGridSitAtItsEdges)
{
    set ("arp_length", 15.0f);
    setAllSteps (128.0f);
    // +12 and -40 lie outside the grid, while +6 is the highest row inside it; the three are drawn
    // side by side to be told apart.
    set ("arp_step_4", 12.0f);
    set ("arp_step_5", 6.0f);
    set ("arp_step_6", -40.0f);

    const auto image = render (*roll);
    // Asks for a clear excess of blue over red, so grey rows and lines don't count as a note.
    auto isBlue = [] (juce::Colour c) { return c.getBlue() > c.getRed() + 30; };
    auto pixel = [&image] (int column, int y) { return image.getPixelAt ((int) columnX (column), y); };

    EXPECT_TRUE (isBlue (pixel (4, 2))) << pixel (4, 2).toString();   // one-pixel band at the top, under the border
    EXPECT_FALSE (isBlue (pixel (4, 4))) << pixel (4, 4).toString();
    // A real +6 fills the visible half of its row, 2 to 7.5, so y 4 is blue here but not for the
    // clamped +12 in the column before.
    EXPECT_TRUE (isBlue (pixel (5, 4))) << pixel (5, 4).toString();       // +6: the half row at the top
    EXPECT_TRUE (isBlue (pixel (6, 134))) << pixel (6, 134).toString();   // one-pixel band at the grid bottom
    EXPECT_FALSE (isBlue (pixel (6, 130))) << pixel (6, 130).toString();
}
