/*
 * Checks a matrix of small toggle squares that link three LFOs to synth parameters: where each
 * square and CLEAR button sits, which parameter each one drives, and how they are painted. The
 * tests build the component on the processor's parameter tree, then work from both ends: they
 * change parameters and read the buttons, or click buttons and read the parameters. Link ids have
 * the form "link_lfo" + LFO index + "_" + target id, with indices counted from 0, so the LFO
 * labelled L3 is lfo2 and the operator labelled OP3 is op2. Expected positions and colours are
 * literal numbers, so a change to the layout or palette has to be made here as well.
 */
#include "support/EditorFixture.h"

#include "editor/look/ControlLookAndFeel.h"
#include "editor/panels/LinkMatrixComponent.h"

#include <set>

using namespace orvane;

using namespace sectiontests;

namespace
{
    class LinkMatrixTest : public ProcessorFixture
    {
    protected:
        juce::AudioProcessorValueTreeState& tree() { return processor->getParameters(); }

        // Finds the link behind a button by trying each one in turn: switch it on, see whether the
        // button lit, switch it off again. All links must be off on entry, because a button that
        // is already lit would seem to answer to the first id tried. The state is read straight
        // after set, with no message loop in between. An empty string means that no link moved the
        // button.
        juce::String boundId (juce::ToggleButton& button)
        {
            // the bound parameter is the one whose change moves the button
            for (const auto& target : getLinkTargets())
                for (int lfo = 0; lfo < 3; ++lfo)
                {
                    const auto id = "link_lfo" + juce::String (lfo) + "_" + target.targetId;
                    set (id, 1.0f);
                    const auto moved = button.getToggleState();
                    // Switched off before the result is used, so the early return leaves no link
                    // on to mislead the next search.
                    set (id, 0.0f);

                    if (moved)
                        return id;
                }

            return {};
        }

        // Goes through the parameters rather than the buttons, so CLEAR can be tested from a known
        // state without relying on clicks.
        void setAllLinks (bool on)
        {
            for (const auto& target : getLinkTargets())
                for (int lfo = 0; lfo < 3; ++lfo)
                    set ("link_lfo" + juce::String (lfo) + "_" + target.targetId, on ? 1.0f : 0.0f);
        }
    };

    using Group = LinkMatrixComponent::LinkGroup;
}

TEST_F (LinkMatrixTest, SwitchAndClearPositionsAtFixedSize)
{
    LinkMatrixComponent matrix (tree());
    EXPECT_EQ (matrix.getBounds(), juce::Rectangle<int> (0, 0, 540, 212));

    struct Case
    {
        Group group;
        int row;
        int column;
        int lfo;
        juce::Rectangle<int> bounds;
    };
    // Squares of one column are 14 apart, one per LFO, and operator columns are 52 apart: operator
    // column 2, LFO 2 gives x = 71 + 2 * 52 + 2 * 14 = 203. In every group the first row is at y
    // 24 and the last at 177, so the row pitch is 153 divided by the number of gaps. Global has 6
    // gaps of 25.5, which puts row 2 at 24 + 51 = 75.
    const Case cases[] {
        { Group::Operators, 0, 0, 0, { 71, 24, 10, 10 } },
        { Group::Operators, 0, 1, 1, { 137, 24, 10, 10 } },
        { Group::Operators, 1, 2, 2, { 203, 46, 10, 10 } },   // 153 / 7 = 21.86 rounds to 22
        { Group::Operators, 7, 3, 0, { 227, 177, 10, 10 } },
        { Group::Global, 0, 0, 0, { 364, 24, 10, 10 } },
        { Group::Global, 2, 0, 2, { 392, 75, 10, 10 } },
        { Group::Global, 6, 0, 1, { 378, 177, 10, 10 } },
        { Group::Lfos, 1, 0, 0, { 487, 55, 10, 10 } },   // 153 / 5 = 30.6 rounds to 31
        { Group::Lfos, 5, 0, 2, { 515, 177, 10, 10 } }
    };

    for (const auto& c : cases)
    {
        // Without this flag a cell missing from the group would pass unnoticed, since the bounds
        // are compared only on a match.
        bool found = false;

        for (const auto& cell : matrix.getCells (c.group))
            if (cell.row == c.row && cell.column == c.column && cell.lfo == c.lfo)
            {
                EXPECT_EQ (cell.button->getBounds(), c.bounds) << c.group << " " << c.row << " " << c.column << " " << c.lfo;
                found = true;
            }

        EXPECT_TRUE (found);
    }

    // Rows times columns times three LFOs: 8 * 4 * 3 = 96, 7 * 1 * 3 = 21 and 6 * 1 * 3 = 18.
    EXPECT_EQ (matrix.getCells (Group::Operators).size(), 96u);
    EXPECT_EQ (matrix.getCells (Group::Global).size(), 21u);
    EXPECT_EQ (matrix.getCells (Group::Lfos).size(), 18u);

    const auto& operatorClears = matrix.getClearButtons (Group::Operators);
    ASSERT_EQ (operatorClears.size(), 4u);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ (operatorClears[(size_t) c].button->getBounds(), juce::Rectangle<int> (69 + 52 * c, 193, 45, 14));

    // Asserted rather than expected, because the lines below index element 0 and must not run on
    // an empty list.
    ASSERT_EQ (matrix.getClearButtons (Group::Global).size(), 1u);
    ASSERT_EQ (matrix.getClearButtons (Group::Lfos).size(), 1u);
    EXPECT_EQ (matrix.getClearButtons (Group::Global)[0].button->getBounds(), juce::Rectangle<int> (362, 193, 38, 14));
    EXPECT_EQ (matrix.getClearButtons (Group::Lfos)[0].button->getBounds(), juce::Rectangle<int> (485, 193, 44, 14));

    auto* clear = matrix.getClearButtons (Group::Global)[0].button;
    EXPECT_EQ (clear->getButtonText(), "CLEAR");
    EXPECT_TRUE ((bool) clear->getProperties()[ControlLookAndFeel::sectionTabButtonProperty]);
    EXPECT_TRUE ((bool) clear->getProperties()[ControlLookAndFeel::squareButtonProperty]);
}

TEST_F (LinkMatrixTest, EverySwitchIsBoundToItsOwnLink)
{
    LinkMatrixComponent matrix (tree());
    std::set<juce::String> ids;

    // Listed from the top row down; a cell's row is the index into these arrays, so their order is
    // part of what is tested.
    const char* operatorSuffixes[] { "level", "detune", "multiplier", "attack_rate", "decay_rate",
                                     "sustain_level", "sustain_rate", "release_rate" };
    const char* globalTargets[] { "algorithm", "feedback", "fat", "arp_rate", "arp_range", "vibrato_rate", "vibrato_depth" };
    const char* lfoTargets[] { "lfo0_rate", "lfo0_depth", "lfo1_rate", "lfo1_depth", "lfo2_rate", "lfo2_depth" };

    // Only the operator group uses the column, as the operator number; the other two groups have a
    // single column. Row 3 of column 1 gives "op1_attack_rate".
    auto expectedTarget = [&] (Group group, const LinkMatrixComponent::LinkCell& cell) -> juce::String {
        switch (group)
        {
            case Group::Operators: return "op" + juce::String (cell.column) + "_" + operatorSuffixes[cell.row];
            case Group::Global: return globalTargets[cell.row];
            case Group::Lfos: return lfoTargets[cell.row];
            default: return {};
        }
    };

    for (auto group : { Group::Operators, Group::Global, Group::Lfos })
        for (const auto& cell : matrix.getCells (group))
        {
            const auto id = boundId (*cell.button);
            EXPECT_EQ (id, "link_lfo" + juce::String (cell.lfo) + "_" + expectedTarget (group, cell));
            ids.insert (id);
        }

    // The set drops duplicates, so 96 + 21 + 18 = 135 distinct ids show that no two squares share
    // a link.
    EXPECT_EQ (ids.size(), 135u);
}

TEST_F (LinkMatrixTest, ClickingASquareTogglesItsLink)
{
    LinkMatrixComponent matrix (tree());
    // getComponentAt finds nothing in a component that is not visible, even one that is never put
    // on screen.
    matrix.setVisible (true);

    // the middle square (LFO 2) of the LEVEL row under "OP3"
    auto* button = dynamic_cast<juce::ToggleButton*> (matrix.getComponentAt (52 * 2 + 71 + 14 + 5, 24 + 5));
    // The cast also gives null when the point hits the matrix itself instead of a square, so a
    // shifted layout stops the test here.
    ASSERT_NE (button, nullptr);

    click (*button);
    // The neighbours on both sides are checked too, to show that the click reached this LFO alone.
    EXPECT_FLOAT_EQ (get ("link_lfo1_op2_level"), 1.0f);
    EXPECT_FLOAT_EQ (get ("link_lfo0_op2_level"), 0.0f);
    EXPECT_FLOAT_EQ (get ("link_lfo2_op2_level"), 0.0f);

    click (*button);
    EXPECT_FLOAT_EQ (get ("link_lfo1_op2_level"), 0.0f);
}

TEST_F (LinkMatrixTest, ClearSwitchesOffExactlyItsColumnOneChangeEach)
{
    struct Case
    {
        Group group;
        int column;
        int expectedChanges;
        const char* clearedPrefix;
    };
    // Expected changes are the links in the cleared column: 8 rows * 3 LFOs = 24 for one operator,
    // 7 * 3 = 21 for the global group, 6 * 3 = 18 for the LFO group. A null prefix means the
    // targets share no common start and are looked up in globalTargets.
    const Case cases[] {
        { Group::Operators, 1, 24, "_op1_" },
        { Group::Global, 0, 21, nullptr },
        { Group::Lfos, 0, 18, "_lfo" }
    };

    const char* globalTargets[] { "algorithm", "feedback", "fat", "arp_rate", "arp_range", "vibrato_rate", "vibrato_depth" };

    for (const auto& c : cases)
    {
        LinkMatrixComponent matrix (tree());
        setAllLinks (true);

        // Created after all links are switched on, so those changes are not counted with the ones
        // CLEAR makes.
        ParameterEventLog log;
        for (const auto& target : getLinkTargets())
            for (int lfo = 0; lfo < 3; ++lfo)
                log.watch (parameter ("link_lfo" + juce::String (lfo) + "_" + target.targetId));

        // Starts from the first button so the pointer is valid, then the loop picks the one for
        // the wanted column.
        auto* clear = matrix.getClearButtons (c.group)[0].button;
        for (const auto& cb : matrix.getClearButtons (c.group))
            if (cb.column == c.column)
                clear = cb.button;

        click (*clear);
        EXPECT_EQ (log.countValueChanges(), c.expectedChanges) << c.group;

        for (const auto& target : getLinkTargets())
        {
            const auto targetId = juce::String (target.targetId);
            // The underscore put in front anchors the match at the start of the id: "op1_level"
            // becomes "_op1_level" and matches "_op1_", while "lfo0_rate" becomes "_lfo0_rate" and
            // matches "_lfo".
            const auto inColumn = c.clearedPrefix == nullptr
                                      ? std::find_if (std::begin (globalTargets), std::end (globalTargets),
                                                      [&] (const char* t) { return targetId == t; })
                                            != std::end (globalTargets)
                                      : ("_" + targetId).startsWith (c.clearedPrefix);

            for (int lfo = 0; lfo < 3; ++lfo)
            {
                const auto id = "link_lfo" + juce::String (lfo) + "_" + targetId;
                // Links outside the column must still be on, so a CLEAR that reaches too far fails
                // as well as one that misses a link.
                EXPECT_FLOAT_EQ (get (id), inColumn ? 0.0f : 1.0f) << id;
            }
        }

        // a second CLEAR finds the column off and changes nothing
        log.events.clear();
        click (*clear);
        EXPECT_EQ (log.countValueChanges(), 0);

        setAllLinks (false);
    }
}

TEST_F (LinkMatrixTest, ReceivedLinkTurnsItsSquareBlue)
{
    LinkMatrixComponent matrix (tree());

    // Centre of the 10 by 10 square in global row 2 (fat) for LFO index 2, whose corner is at
    // (392, 75).
    const juce::Point<int> fatLfo3Centre (392 + 5, 75 + 5);
    EXPECT_TRUE (isClose (render (matrix).getPixelAt (fatLfo3Centre.x, fatLfo3Centre.y), juce::Colour (0xff737373)));

    receiveNrpn (1, 1002, 101);
    applyIncoming();
    EXPECT_FLOAT_EQ (get ("link_lfo2_fat"), 1.0f);

    const auto image = render (matrix);
    EXPECT_TRUE (isClose (image.getPixelAt (fatLfo3Centre.x, fatLfo3Centre.y), juce::Colour (0xff5b94bd)));
    // One square to the left, 14 pixels away, is the same target's link from LFO index 1, which
    // must stay grey.
    EXPECT_TRUE (isClose (image.getPixelAt (fatLfo3Centre.x - 14, fatLfo3Centre.y), juce::Colour (0xff737373)));
}

TEST_F (LinkMatrixTest, SwitchColoursForPressAndHover)
{
    LinkMatrixComponent::LinkButtonLookAndFeel lookAndFeel;

    struct Case
    {
        bool on;
        bool highlighted;
        bool down;
        juce::uint32 colour;
    };
    // Hover gives a lighter shade of the on or off colour and press a darker one.
    const Case cases[] {
        { true, false, false, 0xff5b94bd },
        { false, false, false, 0xff737373 },
        { true, false, true, 0xff4d7da0 },
        { false, false, true, 0xff616161 },
        { true, true, false, 0xff71a2c6 },
        { false, true, false, 0xff868686 },
        { true, true, true, 0xff4d7da0 }   // down wins over hover
    };

    for (const auto& c : cases)
    {
        juce::ToggleButton button;
        button.setSize (20, 20);   // square at (5.5, 5.5, 9, 9)
        button.setToggleState (c.on, juce::dontSendNotification);

        // Cleared to transparent, so the alpha values below measure only what the look and feel
        // draws.
        juce::Image image (juce::Image::ARGB, 20, 20, true);
        juce::Graphics g (image);
        // Hover and press are passed in as arguments, so no mouse has to be simulated.
        lookAndFeel.drawToggleButton (g, button, c.highlighted, c.down);

        EXPECT_EQ (image.getPixelAt (10, 10).getARGB(), c.colour) << c.on << c.highlighted << c.down;
        // Close to the bottom left corner yet fully inside the square, so rounded corners or a
        // shifted edge would show here.
        EXPECT_EQ (image.getPixelAt (6, 13).getARGB(), c.colour);
        // The square spans 5.5 to 14.5, so pixels 5 and 14 are each half covered and get an alpha
        // of about 255 / 2; pixels 4 and 15 lie wholly outside.
        EXPECT_NEAR (image.getPixelAt (5, 10).getAlpha(), 128, 2);   // half-covered edge pixels
        EXPECT_NEAR (image.getPixelAt (14, 10).getAlpha(), 128, 2);
        EXPECT_EQ (image.getPixelAt (4, 10).getAlpha(), 0);   // nothing outside the square
        EXPECT_EQ (image.getPixelAt (10, 15).getAlpha(), 0);
    }
}

TEST_F (LinkMatrixTest, PaintsGroupsHeadersAndSeparators)
{
    LinkMatrixComponent matrix (tree());
    const auto image = render (matrix);

    EXPECT_TRUE (isClose (image.getPixelAt (290, 100), juce::Colour (0xff242424)));   // gap between groups
    EXPECT_TRUE (isClose (image.getPixelAt (100, 150), juce::Colour (0xff1f1f1f)));   // operator group fill
    // An outline one pixel wide from 1.5 to 2.5 covers half of pixel 1 and half of pixel 2. Both
    // are therefore only required to be clearly lighter than the 0x1f fill.
    EXPECT_GT (image.getPixelAt (1, 100).getRed(), 0x30);                             // group outline, 1.5 to 2.5
    EXPECT_GT (image.getPixelAt (2, 100).getRed(), 0x30);

    // faint separators between the operator columns, from y 21 to y 189
    for (const auto x : { 116, 168, 220 })
    {
        // Each x is midway between two columns of squares: the first ends at 71 + 28 + 10 = 109
        // and the next starts at 123, which gives 116.
        const auto c = image.getPixelAt (x, 120);
        EXPECT_GT (c.getRed(), 0x1f) << x;
        EXPECT_LT (c.getRed(), 0x5b) << x;
        EXPECT_TRUE (isClose (image.getPixelAt (x, 15), juce::Colour (0xff1f1f1f), 4)) << x;
    }

    // Counts pixels bright enough to be lettering. The fill (0x1f, about 0.12) and a grey square
    // (0x73, about 0.45) stay below the limit, so squares that are off add nothing to the count.
    auto brightIn = [&image] (juce::Rectangle<int> r) {
        int count = 0;
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.7f)
                    ++count;
        return count;
    };

    for (int c = 0; c < 4; ++c)
        EXPECT_GT (brightIn ({ 66 + 52 * c, 1, 48, 12 }), 10) << "OP" << c + 1;

    EXPECT_GT (brightIn ({ 9, 21, 61, 16 }), 10);      // "LEVEL"
    EXPECT_GT (brightIn ({ 302, 21, 61, 16 }), 10);    // "ALGO"
    EXPECT_GT (brightIn ({ 425, 174, 61, 16 }), 10);   // "L3 DEPTH"
    // L1 L2 L3 over the three columns of squares in every group; nothing else over the global group
    for (const auto x : { 69, 362, 485 })   // over the squares of the first column of each group
        EXPECT_GT (brightIn ({ x, 12, 42, 10 }), 5) << x;

    // Stops at y 11, just above the L1 L2 L3 labels looked for from y 12, so it tests only the
    // strip where the operator group has its OP headings.
    EXPECT_EQ (brightIn ({ 302, 1, 100, 10 }), 0);
}

TEST_F (LinkMatrixTest, NoRowCaptionRunsIntoItsSquares)
{
    LinkMatrixComponent matrix (tree());
    const auto image = render (matrix);

    // left of each row's first square, the group's fill: no letter of the caption reaches there
    for (const auto group : { Group::Operators, Group::Global, Group::Lfos })
    {
        for (const auto& cell : matrix.getCells (group))
        {
            // Only the leftmost square of a row is next to the caption; the others have another
            // square or column on their left.
            if (cell.column != 0 || cell.lfo != 0)
                continue;

            const auto square = cell.button->getBounds();

            // A strip three pixels wide, reaching three above and below the square: for LEVEL, x
            // 68 to 70 and y 21 to 36. The 0.3 limit lies between the fill and a grey square, so
            // fainter edges of letters are caught too.
            for (int y = square.getY() - 3; y < square.getBottom() + 3; ++y)
                for (int x = square.getX() - 3; x < square.getX(); ++x)
                    EXPECT_LT (image.getPixelAt (x, y).getBrightness(), 0.3f) << "row " << cell.row << " at " << x << ", " << y;
        }
    }
}
