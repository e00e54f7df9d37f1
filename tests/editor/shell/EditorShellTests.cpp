/*
 * Checks the editor's frame: which sections are shown, how their panels break into rows, what size
 * follows from that, and how the top bar looks and acts. The visible sections are a set of bits in
 * the processor's state. An editor reads them once when it is built and writes them back when a
 * tab is clicked, so the tests set the property before createEditor. Width decides the rows, and
 * rows plus the height of the top area decide the height. Tables of cases cover screens, stored
 * states, drags and open devices.
 */
#include "support/EditorFixture.h"

#include "editor/panels/ConfigPanelComponent.h"
#include "editor/look/ControlLookAndFeel.h"
#include "editor/panels/MainPanelComponent.h"
#include "editor/look/Palette.h"

#include <gmock/gmock.h>

using namespace orvane;

namespace
{
    using Editor = OrvaneControlAudioProcessorEditor;
    using Rows = EditorLayout::Rows;
    using Rect = juce::Rectangle<int>;
    using S = Section;

    // Bits 0 to 8: MAIN is 0x001 and CONFIG 0x100. LIBRARY (0x200) and EXPLORE (0x400) are not
    // included.
    constexpr int allNineSections = 0x1ff;

    // The result is in table order, so expected lists have to be written in that order too.
    std::vector<Section> visibleSections (Editor& editor)
    {
        std::vector<Section> result;

        for (const auto& info : Sections::table())
            if (editor.isSectionVisible (info.section))
                result.push_back (info.section);

        return result;
    }

    /** Where a section's panel starts in its row: the panels before it that exist, each followed by a gap of 10. */
    int expectedPanelX (Editor& editor, const std::vector<Section>& row, Section section)
    {
        // The left margin. With MAIN 456 wide, the next panel starts at 8 + 456 + 10 = 474.
        auto x = 8;

        for (auto s : row)
        {
            if (s == section)
                break;

            if (editor.getSectionPanel (s) != nullptr)
                x += Sections::info (s).panelWidth + 10;
        }

        return x;
    }

    /** A panel's place in the editor (the panels sit on the scrolling content, under the top area). */
    Rect inEditor (Editor& editor, Section section)
    {
        auto* panel = editor.getSectionPanel (section);
        // Converts through all parents, so the position of the scrolling viewport is included. The
        // panel must exist.
        return editor.getLocalArea (panel, panel->getLocalBounds());
    }

    // The top area: one row of the top bar (48) where the whole bar fits, two (88) where it wraps.
    constexpr int oneRowTop = 48, twoRowTop = 88;
}

//==============================================================================
struct LayoutCase
{
    const char* name;
    // Empty when there is no display to measure.
    std::optional<int> usableWidth;
    // The section bits put into the state before the editor is built.
    int sections;
    Rows rows;
    int width;
    int height;
};

class EditorLayoutTest : public EditorFixture, public ::testing::WithParamInterface<LayoutCase>
{
};

TEST_P (EditorLayoutTest, RowsAndFirstSizeFollowTheScreen)
{
    const auto& c = GetParam();
    // Has to come before createEditor, since an open editor does not follow later changes to this
    // property.
    state().setProperty (Sections::property, c.sections, nullptr);
    auto& e = createEditor (c.usableWidth);

    EXPECT_EQ (e.getWidth(), c.width);
    EXPECT_EQ (e.getHeight(), c.height);
    // The 16 are the margins of 8 at both sides. The finished width and the screen's budget have
    // to lead to the same rows.
    EXPECT_EQ (e.computeSectionRows (e.getWidth() - 16), c.rows);
    EXPECT_EQ (e.computeSectionRows (e.screenLayoutBudget()), c.rows);
}

// Panels fill a row in order until the next one does not fit. On 1366 the budget is 1326: MAIN,
// OPERATORS and LFO 1 take 456 + 620 + 214 + 20 = 1310, and LFO 2 would exceed it. The widest row
// plus 16 gives the width of 1326. The height is the top area, 212 for each row, 10 between rows
// and 8 below: 88 + 3 * 212 + 20 + 8 = 752.
INSTANTIATE_TEST_SUITE_P (Screens, EditorLayoutTest, ::testing::Values (LayoutCase { "DefaultsOn1920", 1920, 0x101, { { S::main, S::config } }, 982, 308 }, LayoutCase { "AllOn1920", 1920, allNineSections, { { S::main, S::operators, S::lfo1, S::lfo2, S::lfo3 }, { S::arp, S::seq, S::links, S::config } }, 1846, 490 }, LayoutCase { "AllOn1366", 1366, allNineSections, { { S::main, S::operators, S::lfo1 }, { S::lfo2, S::lfo3, S::arp, S::seq }, { S::links, S::config } }, 1326, 752 }, LayoutCase { "AllWithoutDisplay", std::nullopt, allNineSections, { { S::main, S::operators, S::lfo1, S::lfo2, S::lfo3, S::arp, S::seq, S::links }, { S::config } }, 3104, 490 }, LayoutCase { "TinyScreen", 600, 0x101, { { S::main }, { S::config } }, 850, 530 }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (EditorFixture, ScreenMeasuresUseAtLeast874AndFallBackWithoutDisplay)
{
    // 600 is raised to 874; the budget is 40 less and the ceiling 24 less. The two differ by the
    // side margins of 16.
    auto& onSmall = createEditor (600);
    EXPECT_EQ (onSmall.screenLayoutBudget(), 834);
    EXPECT_EQ (onSmall.screenWidthCeiling(), 850);

    auto& onWide = createEditor (2560);
    EXPECT_EQ (onWide.screenLayoutBudget(), 2520);
    EXPECT_EQ (onWide.screenWidthCeiling(), 2536);

    // With no display the ceiling is a fixed 3200, and the budget is again 16 below it.
    auto& withoutDisplay = createEditor (std::nullopt);
    EXPECT_EQ (withoutDisplay.screenLayoutBudget(), 3184);
    EXPECT_EQ (withoutDisplay.screenWidthCeiling(), 3200);
}

TEST_F (EditorFixture, NoVisibleSectionStillLaysOutOneRowOfMain)
{
    auto& e = createEditor();
    // Even with no width at all a row holds one panel, so no row is empty.
    EXPECT_EQ (e.computeSectionRows (0), (Rows { { S::main }, { S::config } }));
    // 456 + 10 + 500 = 966 fits exactly, and one pixel less breaks the row.
    EXPECT_EQ (e.computeSectionRows (966), (Rows { { S::main, S::config } }));
    EXPECT_EQ (e.computeSectionRows (965), (Rows { { S::main }, { S::config } }));
    EXPECT_EQ (e.computeHeightForWidth (982), 308);   // the top bar wraps to two rows at this width
    // 981 leaves 965 for the panels, so CONFIG moves to a second row and adds 212 + 10.
    EXPECT_EQ (e.computeHeightForWidth (981), 530);
}

//==============================================================================
TEST_F (EditorFixture, TopBarSlotsAndTexts)
{
    state().setProperty (Sections::property, allNineSections, nullptr);
    auto& e = createEditor();
    const auto w = e.getWidth();
    // The positions below depend on this width, so there is no point in going on with another.
    ASSERT_EQ (w, 1846);

    EXPECT_EQ (e.getLogo().getBounds(), Rect (8, 8, 148, 36));

    // Tabs are 4 apart: 158 + 46 + 4 = 208. The last one ends at 780, and the name starts 6
    // further on at 786.
    const int xs[] = { 158, 208, 290, 338, 386, 434, 478, 522, 580, 644, 714 };
    const int widths[] = { 46, 78, 44, 44, 44, 40, 40, 54, 60, 66, 66 };
    const char* texts[] = { "MAIN", "OPERATORS", "LFO 1", "LFO 2", "LFO 3", "ARP", "SEQ", "LINKS", "CONFIG", "LIBRARY", "EXPLORE" };

    for (int i = 0; i < Sections::count; ++i)
    {
        auto& tab = e.getSectionButton (Sections::at (i));
        EXPECT_EQ (tab.getBounds(), Rect (xs[i], 10, widths[i], 32)) << i;
        EXPECT_EQ (tab.getButtonText(), juce::String (texts[i]));
        EXPECT_TRUE (tab.getClickingTogglesState());
        EXPECT_TRUE ((bool) tab.getProperties()["sectionTabButton"]);
    }

    // This group is anchored to the right edge, so its places are written as distances from w. The
    // buttons are 4 apart and end 10 before the edge.
    EXPECT_EQ (e.getPushAllButton().getBounds(), Rect (w - 90, 10, 80, 32));
    EXPECT_EQ (e.getRequestDumpButton().getBounds(), Rect (w - 194, 10, 100, 32));
    EXPECT_EQ (e.getCompareButton().getBounds(), Rect (w - 238, 10, 40, 32));
    EXPECT_EQ (e.getTopBar().getRedoButton().getBounds(), Rect (w - 268, 10, 26, 32));
    EXPECT_EQ (e.getTopBar().getUndoButton().getBounds(), Rect (w - 298, 10, 26, 32));
    EXPECT_EQ (e.getKeyboardButton().getBounds(), Rect (w - 344, 10, 42, 32));
    EXPECT_EQ (e.getPlayButton().getBounds(), Rect (w - 390, 10, 42, 32));
    EXPECT_EQ (e.getTopBar().getLearnButton().getBounds(), Rect (w - 474, 10, 80, 32));
    // The name and status take what is left between the tabs and the buttons: from 786 to w - 480,
    // 6 short of MIDI LEARN.
    EXPECT_EQ (e.getSoundName().getBounds(), Rect (786, 8, w - 1266, 18));
    EXPECT_EQ (e.getStatusLine().getBounds(), Rect (786, 26, w - 1266, 18));
    EXPECT_EQ (e.getTopBar().getLearnButton().getButtonText(), "MIDI LEARN");
    EXPECT_TRUE (e.getTopBar().getLearnButton().getClickingTogglesState());
    EXPECT_EQ (e.getPlayButton().getButtonText(), "PLAY");
    EXPECT_TRUE (e.getKeyboardButton().getClickingTogglesState());
    EXPECT_EQ (e.getPushAllButton().getButtonText(), "PUSH ALL");
    EXPECT_EQ (e.getRequestDumpButton().getButtonText(), "REQUEST DUMP");
    // A plain action with no lasting state, unlike the section tabs, which stay on or off.
    EXPECT_FALSE (e.getPushAllButton().getClickingTogglesState());
    EXPECT_TRUE ((bool) e.getRequestDumpButton().getProperties()["sectionTabButton"]);

    const auto logo = e.getLogo().getImage();
    EXPECT_EQ (logo.getWidth(), 131);
    EXPECT_EQ (logo.getHeight(), 36);
    EXPECT_TRUE (logo.hasAlphaChannel());
    EXPECT_EQ (e.getLogo().getImagePlacement().getFlags(), 289);
}

TEST_F (EditorFixture, PanelsAreShownInRowsAndMissingPanelsTakeNoSpace)
{
    auto& e = createEditor();

    EXPECT_EQ (inEditor (e, S::main), Rect (8, twoRowTop, 456, 212));
    EXPECT_EQ (inEditor (e, S::config), Rect (474, twoRowTop, 500, 212));
    EXPECT_TRUE (e.getSectionPanel (S::main)->isVisible());
    EXPECT_TRUE (e.getSectionPanel (S::config)->isVisible());
    // The panel of a hidden section still exists; it is merely not visible.
    ASSERT_NE (e.getSectionPanel (S::links), nullptr);
    EXPECT_FALSE (e.getSectionPanel (S::links)->isVisible());

    state().setProperty (Sections::property, allNineSections, nullptr);
    // A second editor is needed because the first one keeps the sections it was built with.
    auto& all = createEditor();

    // Row two is ARP, SEQ, LINKS, CONFIG; the panels that do not exist leave no gap.
    EXPECT_EQ (inEditor (all, S::main), Rect (8, oneRowTop, 456, 212));
    const std::vector<Section> secondRow { S::arp, S::seq, S::links, S::config };
    // The second row starts one panel height and one gap below the first: 212 + 10 = 222.
    EXPECT_EQ (inEditor (all, S::links), Rect (expectedPanelX (all, secondRow, S::links), oneRowTop + 222, 540, 212));
    EXPECT_EQ (inEditor (all, S::config), Rect (expectedPanelX (all, secondRow, S::config), oneRowTop + 222, 500, 212));
    EXPECT_TRUE (all.getSectionPanel (S::links)->isVisible());

    // the panels sit on the editor's content, which scrolls under the top bar on a display too low for them
    for (const auto& info : Sections::table())
        if (auto* panel = all.getSectionPanel (info.section))
        {
            EXPECT_EQ (panel->getParentComponent(), all.getContentViewport().getViewedComponent()) << info.name;
        }

    EXPECT_FALSE (all.getTopBar().isParentOf (&all.getContentViewport()));
    EXPECT_EQ (all.getContentViewport().getY(), oneRowTop);
}

//==============================================================================
struct RestoreCase
{
    const char* name;
    // A void value means that the property is not set at all, which is not the same as 0.
    juce::var v3;
    juce::var v2;
    std::vector<Section> visible;
    // Void when opening the editor must leave the property unset.
    juce::var storedV3;
};

class EditorRestoreTest : public EditorFixture, public ::testing::WithParamInterface<RestoreCase>
{
};

TEST_P (EditorRestoreTest, VisibleSectionsComeFromTheState)
{
    const auto& c = GetParam();

    if (! c.v3.isVoid())
        state().setProperty (Sections::property, c.v3, nullptr);

    if (! c.v2.isVoid())
        state().setProperty (Sections::legacyProperty, c.v2, nullptr);

    auto& e = createEditor();

    EXPECT_EQ (visibleSections (e), c.visible);

    for (const auto& info : Sections::table())
        EXPECT_EQ (e.getSectionButton (info.section).getToggleState(), e.isSectionVisible (info.section)) << info.name;

    const auto stored = state().getProperty (Sections::property);
    // Falling back to the default sections must not store them, so a missing property stays
    // missing.
    EXPECT_EQ (stored.isVoid(), c.storedV3.isVoid());

    if (! c.storedV3.isVoid())
    {
        // Compared as numbers, since the stored value may be text, as in the case V3FromXmlText.
        EXPECT_EQ ((int) stored, (int) c.storedV3);
    }

    if (! c.v2.isVoid())
    {
        // The older property is read but left in place.
        EXPECT_TRUE (state().hasProperty (Sections::legacyProperty));
    }
}

// In the older property bit 5 covers both ARP and SEQ, which moves LINKS and CONFIG up by one bit:
// 33 = 1 + 32 becomes 1 + 32 + 64 = 97, and 192 = 64 + 128 becomes 128 + 256 = 384. If no known
// section is set, MAIN and CONFIG are shown, while a newer value such as 0x1800 stays stored as it
// was.
INSTANTIATE_TEST_SUITE_P (States, EditorRestoreTest, ::testing::Values (RestoreCase { "Nothing", {}, {}, { S::main, S::config }, {} }, RestoreCase { "V2ArpMeansArpAndSeq", {}, 33, { S::main, S::arp, S::seq }, 97 }, RestoreCase { "V2AllBits", {}, 255, { S::main, S::operators, S::lfo1, S::lfo2, S::lfo3, S::arp, S::seq, S::links, S::config }, 511 }, RestoreCase { "V2LinksAndConfig", {}, 192, { S::links, S::config }, 384 }, RestoreCase { "V2Empty", {}, 0, { S::main, S::config }, {} }, RestoreCase { "V3Zero", 0, {}, { S::main, S::config }, 0 }, RestoreCase { "V3OnlyUnknownBits", 0x1800, {}, { S::main, S::config }, 0x1800 }, RestoreCase { "V3Explore", 0x401, {}, { S::main, S::explore }, 0x401 }, RestoreCase { "V3Library", 0x201, {}, { S::main, S::library }, 0x201 }, RestoreCase { "V3FromXmlText", juce::String ("130"), {}, { S::operators, S::links }, 130 }, RestoreCase { "V3WinsOverV2", 5, 255, { S::main, S::lfo1 }, 5 }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (EditorFixture, StateRestoredWhileOpenAppliesOnlyToTheNextEditor)
{
    auto& e = createEditor();
    // 0x22 is OPERATORS (0x02) and ARP (0x20), which the second editor below shows.
    state().setProperty (Sections::property, 0x22, nullptr);
    EXPECT_EQ (visibleSections (e), (std::vector<Section> { S::main, S::config }));

    auto& next = createEditor();
    EXPECT_EQ (visibleSections (next), (std::vector<Section> { S::operators, S::arp }));
}

//==============================================================================
TEST_F (EditorFixture, TabClicksStoreTheSetAndResizeTheEditor)
{
    auto& e = createEditor();

    click (e.getSectionButton (S::operators));
    EXPECT_TRUE (e.getSectionButton (S::operators).getToggleState());
    // The default 0x101 was not stored, so the first click writes the whole set and not just the
    // new bit.
    EXPECT_EQ ((int) state().getProperty (Sections::property), 0x103);
    // Three panels, two gaps of 10 and two margins of 8.
    EXPECT_EQ (e.getWidth(), 456 + 620 + 500 + 20 + 16);
    EXPECT_EQ (e.getHeight(), 268);   // wide enough for the whole top bar on one row
    EXPECT_EQ (inEditor (e, S::config), Rect (expectedPanelX (e, { S::main, S::operators, S::config }, S::config), oneRowTop, 500, 212));

    click (e.getSectionButton (S::main));
    click (e.getSectionButton (S::config));
    EXPECT_EQ ((int) state().getProperty (Sections::property), 0x002);
    EXPECT_FALSE (e.getSectionPanel (S::main)->isVisible());
    EXPECT_FALSE (e.getSectionPanel (S::config)->isVisible());
    // OPERATORS alone needs 620 + 16 = 636, so the minimum width applies.
    EXPECT_EQ (e.getWidth(), 850);

    // Turning off the last visible section brings MAIN back.
    click (e.getSectionButton (S::operators));
    EXPECT_EQ ((int) state().getProperty (Sections::property), 0x001);
    EXPECT_TRUE (e.getSectionButton (S::main).getToggleState());
    EXPECT_TRUE (e.getSectionPanel (S::main)->isVisible());
    EXPECT_EQ (e.getWidth(), 850);
    EXPECT_EQ (e.getHeight(), 308);
}

TEST_F (EditorFixture, ActionButtonsReachTheInstrument)
{
    openInstrument();
    auto& e = createEditor();

    click (e.getRequestDumpButton());
    EXPECT_FALSE (e.getRequestDumpButton().getToggleState());
    runBlocks();
    instrument->waitUntilSent();
    EXPECT_THAT (sentNrpns(), ::testing::Contains (std::make_pair (10, 0)));

    // Cleared so that the dump found below can only come from the second button.
    instrument->clearReceivedMessages();
    click (e.getPushAllButton());
    runBlocks();

    const auto bytes = sentBytes();
    const auto isPatchDump = [] (const std::vector<juce::uint8>& m) {
        // The size is tested first so that the indices stay in range. 0xf0 opens a MIDI system
        // exclusive message.
        return m.size() > 4 && m[0] == 0xf0 && m[1] == 0x00 && m[2] == 0x21 && m[3] == 0x44;
    };
    // Other messages may be sent as well, so one match is enough.
    EXPECT_TRUE (std::any_of (bytes.begin(), bytes.end(), isPatchDump));
}

//==============================================================================
struct BoundsCase
{
    const char* name;
    Rect previous;
    Rect requested;
    // The edges being dragged.
    bool top, left, bottom, right;
    int expectedWidth;
    // Set only where the bottom edge has to stay in place.
    std::optional<int> expectedBottom;
};

class EditorBoundsTest : public EditorFixture, public ::testing::WithParamInterface<BoundsCase>
{
};

TEST_P (EditorBoundsTest, HeightFollowsWidth)
{
    const auto& c = GetParam();
    state().setProperty (Sections::property, allNineSections, nullptr);
    auto& e = createEditor();
    auto* constrainer = e.getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    auto bounds = c.requested;
    // Changes bounds in place. The limits are far larger than the cases, so they do not affect the
    // result.
    constrainer->checkBounds (bounds, c.previous, Rect (0, 0, 5000, 5000), c.top, c.left, c.bottom, c.right);

    EXPECT_EQ (bounds.getWidth(), c.expectedWidth);
    // The requested height does not matter: it is worked out again from the width that was
    // allowed.
    EXPECT_EQ (bounds.getHeight(), e.computeHeightForWidth (c.expectedWidth));

    if (c.expectedBottom.has_value())
    {
        EXPECT_EQ (bounds.getBottom(), *c.expectedBottom);
    }
}

// Widths are held between 850 and 1896, which is 1920 less 24. When the top edge is dragged, the
// new height is taken from the top, so the bottom stays at 500 + 490 = 990.
INSTANTIATE_TEST_SUITE_P (Drags, EditorBoundsTest, ::testing::Values (BoundsCase { "NarrowerThanMinimum", { 100, 100, 1846, 490 }, { 100, 100, 700, 490 }, false, false, false, true, 850, {} }, BoundsCase { "Narrower", { 100, 100, 1846, 490 }, { 100, 100, 1346, 300 }, false, false, true, true, 1346, {} }, BoundsCase { "WiderThanScreen", { 100, 100, 1846, 490 }, { 100, 100, 2600, 490 }, false, false, false, true, 1896, {} }, BoundsCase { "TopEdgeKeepsBottom", { 100, 500, 1846, 490 }, { 600, 300, 1346, 690 }, true, true, false, false, 1346, 990 }, BoundsCase { "TopOnlyKeepsBottom", { 100, 500, 1846, 490 }, { 100, 200, 1846, 790 }, true, false, false, false, 1846, 990 }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (EditorFixture, ParentSizeSetsTheWidthAndAtLeastTheNeededHeight)
{
    auto& e = createEditor();
    juce::Component parent;
    parent.addAndMakeVisible (e);

    // The parent is higher than needed, so its height is taken over. The smaller parents below
    // show that the needed height is the lower limit.
    parent.setSize (1300, 2000);
    EXPECT_EQ (e.getWidth(), 1300);
    EXPECT_EQ (e.getHeight(), 2000);
    EXPECT_EQ (inEditor (e, S::main).getY(), twoRowTop);   // eleven tabs: the name and buttons wrap

    parent.setSize (1500, 2000);
    EXPECT_EQ (inEditor (e, S::main).getY(), oneRowTop);

    parent.setSize (1000, 100);
    EXPECT_EQ (e.getWidth(), 1000);
    EXPECT_EQ (e.getHeight(), 308);

    // Below the minimum the editor grows past its parent, and 850 is too narrow for both panels in
    // one row.
    parent.setSize (600, 100);
    EXPECT_EQ (e.getWidth(), 850);
    EXPECT_EQ (e.getHeight(), 530);
    EXPECT_EQ (inEditor (e, S::config), Rect (8, twoRowTop + 222, 500, 212));

    parent.setSize (3000, 100);
    EXPECT_EQ (e.getWidth(), 1896);

    // The parent does not own the editor, so the editor is taken out while both are alive.
    parent.removeChildComponent (&e);
}

TEST_F (EditorFixture, SettingANarrowSizeSnapsBackToTheMinimum)
{
    auto& e = createEditor();
    // setBounds does not go through the constrainer, so the editor itself has to correct the size.
    e.setBounds (0, 0, 500, 100);
    EXPECT_EQ (e.getWidth(), 850);
    EXPECT_EQ (e.getHeight(), 530);
}

//==============================================================================
struct PulseCase
{
    bool inputOpen;
    bool outputOpen;
    bool pulses;
};

class EditorPulseTest : public EditorFixture, public ::testing::WithParamInterface<PulseCase>
{
};

TEST_P (EditorPulseTest, ConfigTabPulsesWhileADirectDeviceIsClosed)
{
    const auto& c = GetParam();
    auto& e = createEditor();

    if (c.inputOpen)
        processor->setDirectMidiInput (VirtualInstrument::inputIdentifier);

    if (c.outputOpen)
        processor->setDirectMidiOutput (VirtualInstrument::outputIdentifier);

    // Called directly so that the test need not wait for the timer.
    e.updateTopBar();

    auto& tab = e.getSectionButton (S::config);
    const auto amount = (double) tab.getProperties()["pulseAmount"];
    EXPECT_EQ ((bool) tab.getProperties()["pulseButton"], c.pulses);
    EXPECT_GE (amount, 0.0);
    EXPECT_LE (amount, 1.0);

    if (! c.pulses)
    {
        // Exactly 0, so no remainder of a pulse is left once both devices are open.
        EXPECT_TRUE (juce::exactlyEqual (amount, 0.0));
    }

    for (const auto& info : Sections::table())
    {
        if (info.section != S::config)
        {
            // The other tabs must not carry the property at all; a stored false would fail too.
            EXPECT_FALSE (e.getSectionButton (info.section).getProperties().contains ("pulseButton")) << info.name;
        }
    }
}

TEST_F (EditorFixture, APulsingConfigTabStillShowsWhetherItsSectionIsShown)
{
    auto& e = createEditor();
    e.updateTopBar();
    auto& tab = e.getSectionButton (S::config);
    ASSERT_TRUE ((bool) tab.getProperties()["pulseButton"]);

    // Sum of the differences of the three channels, from 0 for equal colours to 3 for black
    // against white.
    const auto distance = [] (juce::Colour a, juce::Colour b) {
        return std::abs (a.getFloatRed() - b.getFloatRed()) + std::abs (a.getFloatGreen() - b.getFloatGreen())
               + std::abs (a.getFloatBlue() - b.getFloatBlue());
    };

    for (const auto shown : { true, false })
    {
        // CONFIG is shown at first, so the first round needs no click and the second one hides it.
        if (tab.getToggleState() != shown)
            click (tab);

        ASSERT_EQ (e.getSectionPanel (S::config)->isVisible(), shown);

        for (const auto amount : { 0.0, 0.5, 1.0 })
        {
            SCOPED_TRACE (juce::String (shown ? "shown" : "hidden") + " at pulse " + juce::String (amount));
            // Overwrites the amount taken from the clock, so the picture does not depend on when
            // the test runs.
            tab.getProperties().set ("pulseAmount", amount);
            const auto image = tab.createComponentSnapshot (tab.getLocalBounds());
            const auto inside = image.getPixelAt (5, image.getHeight() - 5);   // the fill, clear of the text and the ring
            const auto ring = image.getPixelAt (image.getWidth() / 2, 1);
            const auto stateColour = shown ? Palette::blue : Palette::buttonOff;
            const auto otherColour = shown ? Palette::buttonOff : Palette::blue;
            EXPECT_LT (distance (inside, stateColour), distance (inside, otherColour)) << inside.toString();
            EXPECT_LT (distance (inside, stateColour), 0.2f) << inside.toString();
            EXPECT_GT (ring.getFloatRed(), ring.getFloatBlue()) << "the ring pulses red: " << ring.toString();
        }
    }
}

// One open device is not enough: the tab stops pulsing only when input and output are both open.
INSTANTIATE_TEST_SUITE_P (Devices, EditorPulseTest, ::testing::Values (PulseCase { false, false, true }, PulseCase { true, false, true }, PulseCase { false, true, true }, PulseCase { true, true, false }));

TEST_F (EditorFixture, PulseAmountIsATriangleOverOnePointOneSeconds)
{
    // The amount rises for 550 ms and falls for 550 ms. Later times wrap: 2310 is 110 into the
    // third period, and 110 / 550 = 0.2.
    const std::vector<std::pair<juce::uint32, double>> cases {
        { 0, 0.0 }, { 275, 0.5 }, { 550, 1.0 }, { 825, 0.5 }, { 1100, 0.0 }, { 1650, 1.0 }, { 2200 + 110, 0.2 }
    };

    for (const auto& [ms, amount] : cases)
        EXPECT_NEAR (EditorTopBar::pulseAmountAt (ms), amount, 1.0e-9) << ms;

    // the tab takes the amount of a moment within its timer callback
    auto& e = createEditor();
    // The exact moment used inside updateTopBar is unknown, so it is bracketed and compared with
    // each millisecond in between.
    const auto before = juce::Time::getMillisecondCounter();
    e.updateTopBar();
    const auto after = juce::Time::getMillisecondCounter();
    const auto shown = (double) e.getSectionButton (S::config).getProperties()["pulseAmount"];
    // Larger than any possible difference, since both amounts lie between 0 and 1.
    auto nearest = 2.0;

    for (auto t = before; t <= after; ++t)
        nearest = juce::jmin (nearest, std::abs (EditorTopBar::pulseAmountAt (t) - shown));

    EXPECT_LT (nearest, 1.0e-9);
}

//==============================================================================
TEST_F (EditorFixture, SnapshotShowsBackgroundTabsAndPanels)
{
    auto& e = createEditor();
    // Sets the pulse properties of the CONFIG tab before the picture is taken.
    e.updateTopBar();
    const auto image = e.createComponentSnapshot (e.getLocalBounds());

    EXPECT_TRUE (e.isOpaque());
    EXPECT_TRUE (coloursMatch (image.getPixelAt (2, 2), Palette::background, 0));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (e.getWidth() - 2, e.getHeight() - 2), Palette::background, 0));

    const auto mainTab = e.getSectionButton (S::main).getBounds();
    // Five pixels in from the corner lies on the fill, away from the ring and the text.
    EXPECT_TRUE (coloursMatch (image.getPixelAt (mainTab.getX() + 5, mainTab.getY() + 5), Palette::blue, 0));

    const auto operatorsTab = e.getSectionButton (S::operators).getBounds();
    EXPECT_TRUE (coloursMatch (image.getPixelAt (operatorsTab.getX() + 5, operatorsTab.getY() + 5), juce::Colour (0xff3a3a3a), 0));

    // CONFIG is on and pulses (no device is open): filled as a tab that is on, its ring red.
    const auto configTab = e.getSectionButton (S::config).getBounds();
    EXPECT_TRUE (coloursMatch (image.getPixelAt (configTab.getX() + 5, configTab.getY() + 5), Palette::blue, 1));
    const auto ring = image.getPixelAt (configTab.getCentreX(), configTab.getY() + 1);
    EXPECT_GT (ring.getRed(), ring.getBlue()) << ring.toString();

    // Panel outline at the top edge of the MAIN panel.
    const auto mainPanel = inEditor (e, S::main);
    EXPECT_TRUE (coloursMatch (image.getPixelAt (mainPanel.getCentreX(), mainPanel.getY()), Palette::outline, 3));
}
