/*
 * Checks the editor's outer frame: which sections are visible, how their panels break into rows,
 * the size that follows, the top bar, the buttons that send, and the painted picture. Tests that
 * need another section set write it into the state before they create the editor, because an open
 * editor does not take it over. The sizes share one arithmetic: a margin of 8 at the sides and
 * bottom, a gap of 10 between panels and rows, panels 212 high, and the first row at 48.
 */
#include "EditorTestHelpers.h"

#include "editor/ConfigPanelComponent.h"
#include "editor/ControlLookAndFeel.h"
#include "editor/MainPanelComponent.h"
#include "editor/Palette.h"

#include <gmock/gmock.h>

namespace
{
    using Editor = OrvaneControlAudioProcessorEditor;
    using Rows = std::vector<std::vector<int>>;
    using Rect = juce::Rectangle<int>;

    // Bits 0 to 8 are set, one per section, so LIBRARY, section 9, stays off.
    constexpr int allSections = 0x1ff;

    std::vector<int> visibleSections (Editor& editor)
    {
        std::vector<int> result;

        for (int i = 0; i < Editor::numSections; ++i)
            if (editor.isSectionVisible (i))
                result.push_back (i);

        return result;
    }

    /** Where a section's panel starts in its row: the panels before it that exist, each followed by a gap of 10. */
    int expectedPanelX (Editor& editor, const std::vector<int>& row, int section)
    {
        // Starts at the left margin. A panel that follows MAIN starts at 8 + 456 + 10 = 474.
        auto x = 8;

        for (auto s : row)
        {
            if (s == section)
                break;

            if (editor.getSectionPanel (s) != nullptr)
                x += Editor::sectionWidths[(size_t) s] + 10;
        }

        return x;
    }
}

//==============================================================================
struct LayoutCase
{
    const char* name;
    std::optional<int> usableWidth;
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
    state().setProperty (Editor::visibleSectionsProperty, c.sections, nullptr);
    auto& e = createEditor (c.usableWidth);

    EXPECT_EQ (e.getWidth(), c.width);
    EXPECT_EQ (e.getHeight(), c.height);
    // The rows must agree whether worked out from the width the editor took, less its two margins
    // of 8, or from the width the screen allows.
    EXPECT_EQ (e.computeSectionRows (e.getWidth() - 16), c.rows);
    EXPECT_EQ (e.computeSectionRows (e.screenLayoutBudget()), c.rows);
}

// Sections 0 and 8 need 456 + 10 + 500 + 16 = 982 in one row. Heights grow by 222 a row: 48 + 212
// + 8 = 268, then 490, then 712. At 600 the budget of 834 is below the 966 the pair needs, so it
// breaks into two rows, and the width stops at 850.
INSTANTIATE_TEST_SUITE_P (Screens, EditorLayoutTest, ::testing::Values (LayoutCase { "DefaultsOn1920", 1920, 0x101, { { 0, 8 } }, 982, 268 }, LayoutCase { "AllOn1920", 1920, allSections, { { 0, 1, 2, 3, 4 }, { 5, 6, 7, 8 } }, 1846, 490 }, LayoutCase { "AllOn1366", 1366, allSections, { { 0, 1, 2 }, { 3, 4, 5, 6 }, { 7, 8 } }, 1326, 712 }, LayoutCase { "AllWithoutDisplay", std::nullopt, allSections, { { 0, 1, 2, 3, 4, 5, 6, 7 }, { 8 } }, 3104, 490 }, LayoutCase { "TinyScreen", 600, 0x101, { { 0 }, { 8 } }, 850, 490 }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// The budget for rows is the screen's width less 40 and the ceiling for the editor is that width
// less 24, with the screen taken as at least 874: 600 gives 834 and 850, 2560 gives 2520 and 2536.
// Without a display both are fixed numbers.
TEST_F (EditorFixture, ScreenMeasuresUseAtLeast874AndFallBackWithoutDisplay)
{
    auto& onSmall = createEditor (600);
    EXPECT_EQ (onSmall.screenLayoutBudget(), 834);
    EXPECT_EQ (onSmall.screenWidthCeiling(), 850);

    auto& onWide = createEditor (2560);
    EXPECT_EQ (onWide.screenLayoutBudget(), 2520);
    EXPECT_EQ (onWide.screenWidthCeiling(), 2536);

    auto& withoutDisplay = createEditor (std::nullopt);
    EXPECT_EQ (withoutDisplay.screenLayoutBudget(), 3184);
    EXPECT_EQ (withoutDisplay.screenWidthCeiling(), 3200);
}

// With nothing saved, sections 0 and 8 are laid out. They need 456 + 10 + 500 = 966 side by side,
// so 965 breaks the row, and a width of 0 still gives both panels a row of their own. As editor
// widths the same border lies between 982 and 981, 16 more for the margins.
TEST_F (EditorFixture, NoVisibleSectionStillLaysOutOneRowOfMain)
{
    auto& e = createEditor();
    EXPECT_EQ (e.computeSectionRows (0), (Rows { { 0 }, { 8 } }));
    EXPECT_EQ (e.computeSectionRows (966), (Rows { { 0, 8 } }));
    EXPECT_EQ (e.computeSectionRows (965), (Rows { { 0 }, { 8 } }));
    EXPECT_EQ (e.computeHeightForWidth (982), 268);
    EXPECT_EQ (e.computeHeightForWidth (981), 490);
}

//==============================================================================
TEST_F (EditorFixture, TopBarSlotsAndTexts)
{
    state().setProperty (Editor::visibleSectionsProperty, allSections, nullptr);
    auto& e = createEditor();
    const auto w = e.getWidth();
    ASSERT_EQ (w, 1846);

    EXPECT_EQ (e.getLogo().getBounds(), Rect (8, 8, 148, 36));

    // Tabs run from the left with gaps of 4: 158 + 46 + 4 = 208. The last one ends at 644 + 66 =
    // 710, and the two text lines after it start at 716.
    const int xs[] = { 158, 208, 290, 338, 386, 434, 478, 522, 580, 644 };
    const int widths[] = { 46, 78, 44, 44, 44, 40, 40, 54, 60, 66 };
    const char* texts[] = { "MAIN", "OPERATORS", "LFO 1", "LFO 2", "LFO 3", "ARP", "SEQ", "LINKS", "CONFIG", "LIBRARY" };

    for (int i = 0; i < Editor::numSections; ++i)
    {
        auto& tab = e.getSectionButton (i);
        EXPECT_EQ (tab.getBounds(), Rect (xs[i], 10, widths[i], 32)) << i;
        EXPECT_EQ (tab.getButtonText(), juce::String (texts[i]));
        EXPECT_TRUE (tab.getClickingTogglesState());
        EXPECT_TRUE ((bool) tab.getProperties()["sectionTabButton"]);
    }

    // These are anchored to the right edge: at 1846 PUSH ALL ends 10 before it, REQUEST DUMP
    // starts at 1652 and the compare button at 1608. The two text lines fill what is left, from
    // 716 to 1602.
    EXPECT_EQ (e.getPushAllButton().getBounds(), Rect (w - 90, 10, 80, 32));
    EXPECT_EQ (e.getRequestDumpButton().getBounds(), Rect (w - 194, 10, 100, 32));
    EXPECT_EQ (e.getCompareButton().getBounds(), Rect (w - 238, 10, 40, 32));
    EXPECT_EQ (e.getSoundName().getBounds(), Rect (716, 8, w - 960, 18));
    EXPECT_EQ (e.getStatusLine().getBounds(), Rect (716, 26, w - 960, 18));
    EXPECT_EQ (e.getPushAllButton().getButtonText(), "PUSH ALL");
    EXPECT_EQ (e.getRequestDumpButton().getButtonText(), "REQUEST DUMP");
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

    EXPECT_EQ (e.getSectionPanel (0)->getBounds(), Rect (8, 48, 456, 212));
    EXPECT_EQ (e.getSectionPanel (8)->getBounds(), Rect (474, 48, 500, 212));
    EXPECT_TRUE (e.getSectionPanel (0)->isVisible());
    EXPECT_TRUE (e.getSectionPanel (8)->isVisible());
    ASSERT_NE (e.getSectionPanel (7), nullptr);
    EXPECT_FALSE (e.getSectionPanel (7)->isVisible());

    state().setProperty (Editor::visibleSectionsProperty, allSections, nullptr);
    auto& all = createEditor();

    // Row two is ARP, SEQ, LINKS, CONFIG; the panels that do not exist leave no gap.
    EXPECT_EQ (all.getSectionPanel (0)->getBounds(), Rect (8, 48, 456, 212));
    const std::vector<int> secondRow { 5, 6, 7, 8 };
    EXPECT_EQ (all.getSectionPanel (7)->getBounds(), Rect (expectedPanelX (all, secondRow, 7), 270, 540, 212));
    EXPECT_EQ (all.getSectionPanel (8)->getBounds(), Rect (expectedPanelX (all, secondRow, 8), 270, 500, 212));
    EXPECT_TRUE (all.getSectionPanel (7)->isVisible());

    // Without panels for ARP and SEQ, LINKS starts the row and CONFIG follows at 8 + 540 + 10 =
    // 558.
    if (all.getSectionPanel (5) == nullptr && all.getSectionPanel (6) == nullptr)
    {
        EXPECT_EQ (all.getSectionPanel (8)->getX(), 558);
    }

    // the panels sit on the editor's content, which scrolls on a display too low for them
    for (int i = 0; i < Editor::numSections; ++i)
        if (auto* panel = all.getSectionPanel (i))
        {
            EXPECT_EQ (panel->getParentComponent(), all.getContentViewport().getViewedComponent()) << i;
        }
}

//==============================================================================
struct RestoreCase
{
    const char* name;
    // A void value means the property is not written at all, for this one and for v2.
    juce::var v3;
    juce::var v2;
    std::vector<int> visible;
    // What the state holds once the editor exists; void when the property has to stay absent.
    juce::var storedV3;
};

class EditorRestoreTest : public EditorFixture, public ::testing::WithParamInterface<RestoreCase>
{
};

TEST_P (EditorRestoreTest, VisibleSectionsComeFromTheState)
{
    const auto& c = GetParam();

    if (! c.v3.isVoid())
        state().setProperty (Editor::visibleSectionsProperty, c.v3, nullptr);

    if (! c.v2.isVoid())
        state().setProperty (Editor::legacyVisibleSectionsProperty, c.v2, nullptr);

    auto& e = createEditor();

    EXPECT_EQ (visibleSections (e), c.visible);

    for (int i = 0; i < Editor::numSections; ++i)
        EXPECT_EQ (e.getSectionButton (i).getToggleState(), e.isSectionVisible (i)) << i;

    const auto stored = state().getProperty (Editor::visibleSectionsProperty);
    // Whether the property exists is compared first, as a void value would turn into 0 and look
    // like a stored 0 in the check below.
    EXPECT_EQ (stored.isVoid(), c.storedV3.isVoid());

    if (! c.storedV3.isVoid())
    {
        EXPECT_EQ ((int) stored, (int) c.storedV3);
    }

    if (! c.v2.isVoid())
    {
        EXPECT_TRUE (state().hasProperty (Editor::legacyVisibleSectionsProperty));
    }
}

// In the old set bit 5 stands for sections 5 and 6, and the two bits above it move up by one: 33
// is bits 0 and 5 and becomes 1 + 32 + 64 = 97, and 192 becomes 128 + 256 = 384. An old 0 gives
// the default sections and stores nothing. A new value with no known bit also shows the default
// but is left as it was, and a new value wins over an old one.
INSTANTIATE_TEST_SUITE_P (States, EditorRestoreTest, ::testing::Values (RestoreCase { "Nothing", {}, {}, { 0, 8 }, {} }, RestoreCase { "V2ArpMeansArpAndSeq", {}, 33, { 0, 5, 6 }, 97 }, RestoreCase { "V2AllBits", {}, 255, { 0, 1, 2, 3, 4, 5, 6, 7, 8 }, 511 }, RestoreCase { "V2LinksAndConfig", {}, 192, { 7, 8 }, 384 }, RestoreCase { "V2Empty", {}, 0, { 0, 8 }, {} }, RestoreCase { "V3Zero", 0, {}, { 0, 8 }, 0 }, RestoreCase { "V3OnlyUnknownBits", 0xc00, {}, { 0, 8 }, 0xc00 }, RestoreCase { "V3Library", 0x201, {}, { 0, 9 }, 0x201 }, RestoreCase { "V3FromXmlText", juce::String ("130"), {}, { 1, 7 }, 130 }, RestoreCase { "V3WinsOverV2", 5, 255, { 0, 2 }, 5 }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (EditorFixture, StateRestoredWhileOpenAppliesOnlyToTheNextEditor)
{
    auto& e = createEditor();
    // 0x22 is bits 1 and 5: the open editor keeps its default pair, and the next one shows
    // sections 1 and 5.
    state().setProperty (Editor::visibleSectionsProperty, 0x22, nullptr);
    EXPECT_EQ (visibleSections (e), (std::vector<int> { 0, 8 }));

    auto& next = createEditor();
    EXPECT_EQ (visibleSections (next), (std::vector<int> { 1, 5 }));
}

//==============================================================================
TEST_F (EditorFixture, TabClicksStoreTheSetAndResizeTheEditor)
{
    auto& e = createEditor();

    // Section 1 adds bit 1 to the default 0x101, giving 0x103. Three panels in one row need 1576,
    // plus 20 for two gaps and 16 for the margins, which makes 1612.
    click (e.getSectionButton (1));
    EXPECT_TRUE (e.getSectionButton (1).getToggleState());
    EXPECT_EQ ((int) state().getProperty (Editor::visibleSectionsProperty), 0x103);
    EXPECT_EQ (e.getWidth(), 456 + 620 + 500 + 20 + 16);
    EXPECT_EQ (e.getHeight(), 268);
    EXPECT_EQ (e.getSectionPanel (8)->getBounds(), Rect (expectedPanelX (e, { 0, 1, 8 }, 8), 48, 500, 212));

    // Only section 1 stays on. Its 620 + 16 = 636 is below the minimum, so the width is 850.
    click (e.getSectionButton (0));
    click (e.getSectionButton (8));
    EXPECT_EQ ((int) state().getProperty (Editor::visibleSectionsProperty), 0x002);
    EXPECT_FALSE (e.getSectionPanel (0)->isVisible());
    EXPECT_FALSE (e.getSectionPanel (8)->isVisible());
    EXPECT_EQ (e.getWidth(), 850);

    // Turning off the last visible section brings MAIN back.
    click (e.getSectionButton (1));
    EXPECT_EQ ((int) state().getProperty (Editor::visibleSectionsProperty), 0x001);
    EXPECT_TRUE (e.getSectionButton (0).getToggleState());
    EXPECT_TRUE (e.getSectionPanel (0)->isVisible());
    EXPECT_EQ (e.getWidth(), 850);
    EXPECT_EQ (e.getHeight(), 268);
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

    // Emptied, so that what is found below comes from the push and not from the request.
    instrument->clearReceivedMessages();
    click (e.getPushAllButton());
    runBlocks();

    const auto bytes = sentBytes();
    const auto isPatchDump = [] (const std::vector<juce::uint8>& m) {
        // Messages of four bytes or fewer are ruled out first, so the four header bytes can be
        // read. 0xf0 starts a system exclusive message.
        return m.size() > 4 && m[0] == 0xf0 && m[1] == 0x00 && m[2] == 0x21 && m[3] == 0x44;
    };
    EXPECT_TRUE (std::any_of (bytes.begin(), bytes.end(), isPatchDump));
}

//==============================================================================
struct BoundsCase
{
    const char* name;
    Rect previous;
    Rect requested;
    bool top, left, bottom, right;
    int expectedWidth;
    std::optional<int> expectedBottom;
};

class EditorBoundsTest : public EditorFixture, public ::testing::WithParamInterface<BoundsCase>
{
};

TEST_P (EditorBoundsTest, HeightFollowsWidth)
{
    const auto& c = GetParam();
    // With nine sections on, the height depends on the width through the row breaks.
    state().setProperty (Editor::visibleSectionsProperty, allSections, nullptr);
    auto& e = createEditor();
    auto* constrainer = e.getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    auto bounds = c.requested;
    // The limits are far larger than the cases, so the editor's own rules decide the result and
    // not the edge of the screen.
    constrainer->checkBounds (bounds, c.previous, Rect (0, 0, 5000, 5000), c.top, c.left, c.bottom, c.right);

    EXPECT_EQ (bounds.getWidth(), c.expectedWidth);
    EXPECT_EQ (bounds.getHeight(), e.computeHeightForWidth (c.expectedWidth));

    if (c.expectedBottom.has_value())
    {
        EXPECT_EQ (bounds.getBottom(), *c.expectedBottom);
    }
}

// 700 is raised to 850, and 2600 is cut to 1896, which is 1920 - 24. When the top edge is dragged
// the bottom stays at 500 + 490 = 990, so the new top follows from the new height.
INSTANTIATE_TEST_SUITE_P (Drags, EditorBoundsTest, ::testing::Values (BoundsCase { "NarrowerThanMinimum", { 100, 100, 1846, 490 }, { 100, 100, 700, 490 }, false, false, false, true, 850, {} }, BoundsCase { "Narrower", { 100, 100, 1846, 490 }, { 100, 100, 1346, 300 }, false, false, true, true, 1346, {} }, BoundsCase { "WiderThanScreen", { 100, 100, 1846, 490 }, { 100, 100, 2600, 490 }, false, false, false, true, 1896, {} }, BoundsCase { "TopEdgeKeepsBottom", { 100, 500, 1846, 490 }, { 600, 300, 1346, 690 }, true, true, false, false, 1346, 990 }, BoundsCase { "TopOnlyKeepsBottom", { 100, 500, 1846, 490 }, { 100, 200, 1846, 790 }, true, false, false, false, 1846, 990 }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (EditorFixture, ParentSizeSetsTheWidthAndAtLeastTheNeededHeight)
{
    auto& e = createEditor();
    juce::Component parent;
    parent.addAndMakeVisible (e);

    parent.setSize (1200, 2000);
    EXPECT_EQ (e.getWidth(), 1200);
    EXPECT_EQ (e.getHeight(), 2000);
    EXPECT_EQ (e.getSectionPanel (0)->getY(), 48);

    parent.setSize (1000, 100);
    EXPECT_EQ (e.getWidth(), 1000);
    EXPECT_EQ (e.getHeight(), 268);

    // 850 - 16 = 834 is too narrow for the 966 that both panels need, so CONFIG drops to a second
    // row at 270.
    parent.setSize (600, 100);
    EXPECT_EQ (e.getWidth(), 850);
    EXPECT_EQ (e.getHeight(), 490);
    EXPECT_EQ (e.getSectionPanel (8)->getBounds(), Rect (8, 270, 500, 212));

    parent.setSize (3000, 100);
    EXPECT_EQ (e.getWidth(), 1896);

    parent.removeChildComponent (&e);
}

TEST_F (EditorFixture, SettingANarrowSizeSnapsBackToTheMinimum)
{
    auto& e = createEditor();
    e.setBounds (0, 0, 500, 100);
    EXPECT_EQ (e.getWidth(), 850);
    EXPECT_EQ (e.getHeight(), 490);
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

    // Called by hand, so the tab's properties are up to date without waiting for the timer.
    e.timerCallback();

    auto& tab = e.getSectionButton (8);
    const auto amount = (double) tab.getProperties()["pulseAmount"];
    EXPECT_EQ ((bool) tab.getProperties()["pulseButton"], c.pulses);
    EXPECT_GE (amount, 0.0);
    EXPECT_LE (amount, 1.0);

    if (! c.pulses)
    {
        EXPECT_TRUE (juce::exactlyEqual (amount, 0.0));
    }

    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE (e.getSectionButton (i).getProperties().contains ("pulseButton")) << i;
}

// One closed device is enough to make the tab pulse; it rests only with both open.
INSTANTIATE_TEST_SUITE_P (Devices, EditorPulseTest, ::testing::Values (PulseCase { false, false, true }, PulseCase { true, false, true }, PulseCase { false, true, true }, PulseCase { true, true, false }));

TEST_F (EditorFixture, PulseAmountIsATriangleOverOnePointOneSeconds)
{
    // Rises from 0 to 1 in 550 ms and falls back by 1100, then repeats: 825 gives 275 / 550 = 0.5,
    // and 2310 is 110 into the third round, 110 / 550 = 0.2.
    const std::vector<std::pair<juce::uint32, double>> cases {
        { 0, 0.0 }, { 275, 0.5 }, { 550, 1.0 }, { 825, 0.5 }, { 1100, 0.0 }, { 1650, 1.0 }, { 2200 + 110, 0.2 }
    };

    for (const auto& [ms, amount] : cases)
        EXPECT_NEAR (EditorTopBar::pulseAmountAt (ms), amount, 1.0e-9) << ms;

    // the tab takes the amount of a moment within its timer callback
    auto& e = createEditor();
    // The exact millisecond the callback used is unknown here. Each one from before to after is
    // tried, and one of them has to give the shown amount.
    const auto before = juce::Time::getMillisecondCounter();
    e.timerCallback();
    const auto after = juce::Time::getMillisecondCounter();
    const auto shown = (double) e.getSectionButton (8).getProperties()["pulseAmount"];
    auto nearest = 2.0;

    for (auto t = before; t <= after; ++t)
        nearest = juce::jmin (nearest, std::abs (EditorTopBar::pulseAmountAt (t) - shown));

    EXPECT_LT (nearest, 1.0e-9);
}

//==============================================================================
TEST_F (EditorFixture, SnapshotShowsBackgroundTabsAndPanels)
{
    auto& e = createEditor();
    // Sets the pulse amount before the picture is taken, so the colour expected for CONFIG can be
    // worked out from the same amount.
    e.timerCallback();
    const auto image = e.createComponentSnapshot (e.getLocalBounds());

    EXPECT_TRUE (e.isOpaque());
    // Both points lie inside the margin of 8, where no panel covers the background.
    EXPECT_TRUE (coloursMatch (image.getPixelAt (2, 2), Palette::background, 0));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (e.getWidth() - 2, e.getHeight() - 2), Palette::background, 0));

    const auto mainTab = e.getSectionButton (0).getBounds();
    EXPECT_TRUE (coloursMatch (image.getPixelAt (mainTab.getX() + 5, mainTab.getY() + 5), Palette::blue, 0));

    const auto operatorsTab = e.getSectionButton (1).getBounds();
    EXPECT_TRUE (coloursMatch (image.getPixelAt (operatorsTab.getX() + 5, operatorsTab.getY() + 5), juce::Colour (0xff3a3a3a), 0));

    // CONFIG is on and pulses (no device is open): red, brightened by the pulse.
    const auto amount = (float) (double) e.getSectionButton (8).getProperties()["pulseAmount"];
    const auto configTab = e.getSectionButton (8).getBounds();
    EXPECT_TRUE (coloursMatch (image.getPixelAt (configTab.getX() + 5, configTab.getY() + 5),
                               Palette::red.brighter (0.05f + 0.22f * amount), 1));

    // Panel outline at the top edge of the MAIN panel.
    const auto mainPanel = e.getSectionPanel (0)->getBounds();
    EXPECT_TRUE (coloursMatch (image.getPixelAt (mainPanel.getCentreX(), mainPanel.getY()), Palette::outline, 3));
}
