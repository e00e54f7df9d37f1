// The whole window is on the display, always: after any sequence of tab clicks and zoom changes,
// on a 1366x768, a 1920x1080 and a 1280x720 display, in the standalone's window and in a host
// that keeps its window's size. The top bar never scrolls; the panels scroll under it.

#include "support/EditorFixture.h"

#include "editor/shell/TopBarGeometry.h"

using namespace orvane;

namespace
{
    using Editor = OrvaneControlAudioProcessorEditor;
    using S = Section;

    // Decides three things in the fixture: the wrapper type the processor is built with, the
    // editor's parent (window or host), and whether keepHostSize() forces a size on the editor
    // after each step.
    enum class Holder
    {
        standaloneWindow,     // our own window with its title bar, which follows the editor
        hostThatKeepsItsSize  // a host's window whose size the editor's requests do not change
    };

    // One run of the test. The display serves twice: the editor is told it is its usable area, and
    // the finished window is measured against it.
    struct FitCase
    {
        // Becomes the last part of the test's name, so it must be unique and made of letters and
        // digits, as GoogleTest demands.
        const char* name;
        juce::Rectangle<int> display;
        // The zoom stored before the editor opens. It may be more than the display can take; the
        // test then expects the editor to open at a smaller one.
        float zoom;
        Holder holder;
    };

    // Opens an editor on a pretended display inside one of the two holders, then lets the test
    // click and zoom. Every step has to end in keepHostSize(), so that everythingReachable()
    // measures a settled layout.
    class WindowFit : public ::testing::TestWithParam<FitCase>
    {
    protected:
        void SetUp() override
        {
            const auto& c = GetParam();
            rig = std::make_unique<ProcessorRig> (c.holder == Holder::hostThatKeepsItsSize ? juce::AudioProcessor::wrapperType_LV2
                                                                                          : juce::AudioProcessor::wrapperType_Standalone);

            // The stored zoom has to be in the state before the editor is built, since the test is
            // about how the editor opens with it.
            rig->processor->getParameters().state.setProperty (Editor::zoomProperty, c.zoom, nullptr);
            // Gives the case's display whichever component asks, so the result does not depend on
            // the screen of the machine that runs the test. The area is captured by value and does
            // not hang on the local reference.
            editor = std::make_unique<Editor> (*rig->processor, Editor::UsableAreaSource ([area = c.display] (const juce::Component&) {
                                                   return std::optional<juce::Rectangle<int>> (area);
                                               }));

            if (c.holder == Holder::standaloneWindow)
            {
                // The last argument keeps the window off the desktop: it has bounds and lays out
                // its content, but is not put on a real screen.
                window = std::make_unique<juce::DocumentWindow> ("Orvane Control", juce::Colours::black, juce::DocumentWindow::closeButton, false);
                window->setTitleBarHeight (26);
                // Non-owned, because the unique_ptr keeps the editor. The true makes the window
                // resize itself whenever the editor changes size, which is what the standalone
                // cases measure.
                window->setContentNonOwned (editor.get(), true);
            }
            else
            {
                // What a host whose window is as high as the display leaves for the editor.
                host.setSize (c.display.getWidth() - 20, c.display.getHeight() - EditorSizeRules::hostWindowAllowance);
                host.addAndMakeVisible (*editor);
                // The editor may have asked for a size of its own while opening. On a 1366 wide
                // display it is put back to the host's area, 1346 wide.
                keepHostSize();
            }
        }

        // Takes things apart from the outside in. The editor leaves its parent and the processor
        // is told about it while the pointer is still valid; the rig goes last because the editor
        // refers to its processor.
        void TearDown() override
        {
            // The window does not own the editor, so it has to let go of it before the editor is
            // deleted.
            if (window != nullptr)
                window->clearContentComponent();

            host.removeAllChildren();
            rig->processor->editorBeingDeleted (editor.get());
            editor.reset();
            window.reset();
            rig.reset();
        }

        /** What the editor asked for has run, and the host has put its own size back. */
        void keepHostSize()
        {
            // Runs before the bounds are set: a resize message still waiting would otherwise undo
            // the host's size later. If the flush fails, the assertion leaves only this method and
            // the caller goes on.
            ASSERT_TRUE (flushMessageQueue());

            if (GetParam().holder == Holder::hostThatKeepsItsSize)
                editor->setBounds (host.getLocalBounds());
        }

        // A tab click toggles its section, so the same call shows or hides it depending on what
        // came before.
        void click (Section section)
        {
            clickButton (editor->getSectionButton (section));
            keepHostSize();
        }

        /** The outermost component, in the display's coordinates (our window is put at the
            display's top-left corner, where the window watcher keeps it at the latest). */
        juce::Rectangle<int> outerBounds() const
        {
            // Only the size counts, as the position is replaced by the display's corner. On a
            // 1366x768 display a window 768 high passes and one 769 high fails, wherever it was
            // created.
            const auto& display = GetParam().display;
            return window != nullptr ? window->getBounds().withPosition (display.getPosition())
                                     : host.getBounds().withPosition (display.getPosition());
        }

        /** Everything of the top bar inside the editor, and the editor inside the display; every
            panel's bottom within what the viewport can scroll to, under the top bar. */
        ::testing::AssertionResult everythingReachable() const
        {
            // Works from the outside in: window, top bar, panels' view, panels, scroll bars,
            // controls, keyboard strip. It returns at the first thing that is wrong, with the
            // measurements in the message. The const_casts are there to call the editor's
            // non-const getters; the checks only read.
            const auto& display = GetParam().display;

            if (! display.contains (outerBounds()))
                return ::testing::AssertionFailure() << "the window " << outerBounds().toString() << " leaves the display";

            // The part of the editor its parent really shows. Without scaling, an editor 800 high
            // at the top of a parent 700 high is visible down to 700, and anything below that
            // counts as out of reach.
            const auto visible = editor->getLocalBounds().getIntersection (editor->getParentComponent() != nullptr
                                                                              ? editor->getLocalArea (editor->getParentComponent(),
                                                                                                      editor->getParentComponent()->getLocalBounds())
                                                                              : editor->getLocalBounds());
            auto& topBar = const_cast<Editor&> (*editor).getTopBar();

            for (auto* child : topBar.getChildren())
            {
                if (! child->isVisible())
                    continue;

                // A child's own bounds are relative to the top bar, so they are converted to the
                // editor's coordinates, the ones `visible` is in.
                const auto area = editor->getLocalArea (child, child->getLocalBounds());

                if (! visible.contains (area))
                    return ::testing::AssertionFailure() << "the top bar's " << child->getTitle() << " at " << area.toString()
                                                         << " is outside " << visible.toString() << " (top bar "
                                                         << topBar.getBounds().toString() << ", zoom " << editor->getZoom() << ", editor " << editor->getBounds().toString() << ", window " << (window != nullptr ? window->getBounds().toString() : juce::String()) << ")";
            }

            auto& viewport = const_cast<Editor&> (*editor).getContentViewport();
            const auto viewArea = editor->getLocalArea (&viewport, viewport.getLocalBounds());

            // The height is cut at the visible bottom here, so this check finds an empty view or
            // one that sticks out at the other sides. A view from 100 to 800 with the visible part
            // ending at 768 is cut to 668 high and passes; the next check then reports its bottom.
            if (viewport.getViewHeight() <= 0 || ! visible.contains (viewArea.withHeight (juce::jmin (viewArea.getHeight(), visible.getBottom() - viewArea.getY()))))
                return ::testing::AssertionFailure() << "the panels' view " << viewArea.toString() << " is not inside " << visible.toString();

            if (viewArea.getBottom() > visible.getBottom())
                return ::testing::AssertionFailure() << "the panels' view reaches below the editor's visible part";

            const auto* content = viewport.getViewedComponent();
            // The lowest content position that can be brought into view. Content 900 high in a
            // view of 600 gives 900; content 400 high gives 600, as the view itself reaches
            // further than the content.
            const auto canScrollTo = juce::jmax (content->getHeight(), viewport.getViewHeight());

            for (const auto& info : Sections::table())
            {
                auto* panel = const_cast<Editor&> (*editor).getSectionPanel (info.section);

                if (panel == nullptr || ! panel->isVisible())
                    continue;

                // Compares the panel's bounds directly with the content's size, which takes the
                // panels to be direct children of the viewed component.
                if (panel->getBottom() > canScrollTo || panel->getRight() > juce::jmax (content->getWidth(), viewport.getViewWidth()))
                    return ::testing::AssertionFailure() << info.name << " ends at " << panel->getBottom() << " of " << canScrollTo;
            }

            // isVerticalScrollBarShown() says whether the viewport may show the bar, not whether
            // it is on show now. That is why the checks for needless bars below also ask the bar
            // itself if it is visible.
            if (content->getHeight() > viewport.getViewHeight() && ! viewport.isVerticalScrollBarShown())
                return ::testing::AssertionFailure() << "the panels do not fit and cannot be scrolled (" << content->getHeight()
                                                     << " in " << viewport.getViewHeight() << ", editor " << editor->getBounds().toString() << ", content width "
                                                     << content->getWidth() << ", sideways " << (int) viewport.isHorizontalScrollBarShown() << ")";

            // No scroll bar where the panels fit.
            if (viewport.isHorizontalScrollBarShown() && viewport.getHorizontalScrollBar().isVisible()
                && rightmostPanel() <= viewport.getWidth())
                return ::testing::AssertionFailure() << "a horizontal scroll bar, though every panel fits in "
                                                     << viewport.getWidth() << " (content " << content->getWidth() << ")";

            // Measured against the viewport's full height, not the height left beside a horizontal
            // bar. With content 590 high in a viewport of 600, a vertical bar fails even if a
            // horizontal bar has reduced the view to 588.
            if (viewport.isVerticalScrollBarShown() && viewport.getVerticalScrollBar().isVisible()
                && content->getHeight() <= viewport.getHeight())
                return ::testing::AssertionFailure() << "a vertical scroll bar, though the panels fit";

            // No two controls of a panel overlap, and every control and label is inside its panel.
            for (const auto& info : Sections::table())
            {
                auto* panel = const_cast<Editor&> (*editor).getSectionPanel (info.section);

                // Hidden panels are left out. Scrolling does not matter here, because
                // findOverlap() works in the panel's own coordinates.
                if (panel != nullptr && panel->isVisible())
                    if (auto overlap = findOverlap (*panel, info.name); overlap.isNotEmpty())
                        return ::testing::AssertionFailure() << overlap;
            }

            // The keyboard strip, when on, is whole and in view, below the panels' view.
            const auto& strip = const_cast<Editor&> (*editor).getKeyboardStrip();

            if (strip.isVisible())
            {
                const auto stripArea = editor->getLocalArea (&strip, strip.getLocalBounds());

                // The height is read in the strip's own coordinates, so it must equal the layout
                // constant at every zoom; only the position is compared in the editor's
                // coordinates.
                if (strip.getHeight() != EditorLayout::keyboardHeight || ! visible.contains (stripArea))
                    return ::testing::AssertionFailure() << "the keyboard strip " << stripArea.toString() << " is not whole in "
                                                         << visible.toString();

                // Touching is allowed: with the view's bottom at 600, a strip that starts at 600
                // passes and one at 599 fails.
                if (strip.getY() < viewport.getBottom())   // (both zoomed alike: compared unzoomed)
                    return ::testing::AssertionFailure() << "the keyboard strip " << stripArea.toString() << " is under the panels' view "
                                                         << viewArea.toString();
            }

            return ::testing::AssertionSuccess();
        }

        /** In a panel: the first two controls (buttons, choice boxes, sliders, text boxes, lists,
            at any depth) whose bounds intersect, a label over a control, or a control or label
            that reaches outside the panel; empty if there is none. */
        static juce::String findOverlap (juce::Component& panel, const juce::String& where)
        {
            // Kept apart because they are treated differently: controls are compared with each
            // other and with labels, but two labels may overlap without being reported. The
            // rectangles are in the panel's coordinates.
            std::vector<std::pair<const juce::Component*, juce::Rectangle<int>>> controls, labels;

            // A std::function rather than a plain lambda, since it has to call itself by name for
            // nested components.
            std::function<void (juce::Component&)> collect = [&] (juce::Component& parent) {
                for (auto* child : parent.getChildren())
                {
                    if (! child->isVisible() || child->getBounds().isEmpty())
                        continue;

                    const auto area = panel.getLocalArea (child, child->getLocalBounds());

                    // Asked before the label test, and the walk stops at a control. A slider's
                    // text box and a choice box's text are labels inside it and would otherwise be
                    // reported as overlapping their own control. Anything that is neither control
                    // nor label is taken as a container and searched.
                    if (isControl (*child))
                        controls.emplace_back (child, area);   // its own parts are its business
                    else if (dynamic_cast<juce::Label*> (child) != nullptr)
                        labels.emplace_back (child, area);
                    else
                        collect (*child);
                }
            };

            collect (panel);
            // Three pixels of tolerance on every side: in a panel 200 wide a control may end at
            // 203, but not at 204.
            const auto inside = panel.getLocalBounds().expanded (3);   // (a fader's track reaches its edge)

            for (const auto* list : { &controls, &labels })
                for (const auto& [c, area] : *list)
                    if (! inside.contains (area))
                        return where + ": " + describe (*c) + " " + area.toString() + " reaches outside the panel "
                               + panel.getLocalBounds().toString();

            // Starting the inner loop at i + 1 compares each pair once and no control with itself.
            // Shared edges do not count as an overlap: after a control that ends at x 40, the next
            // may start at 40, but not at 39.
            for (size_t i = 0; i < controls.size(); ++i)
            {
                for (size_t j = i + 1; j < controls.size(); ++j)
                    if (controls[i].second.intersects (controls[j].second))
                        return where + ": " + describe (*controls[i].first) + " " + controls[i].second.toString() + " overlaps "
                               + describe (*controls[j].first) + " " + controls[j].second.toString();

                for (const auto& [label, area] : labels)
                    if (controls[i].second.intersects (area))
                        return where + ": " + describe (*label) + " " + area.toString() + " overlaps " + describe (*controls[i].first)
                               + " " + controls[i].second.toString();
            }

            return {};
        }

        // The width the visible panels need, with the margin on the right. It is taken from the
        // panels because a content component wider than them must not excuse a scroll bar. With no
        // panel visible it is 0, so any horizontal bar on show is then a failure.
        int rightmostPanel() const
        {
            auto right = 0;

            for (const auto& info : Sections::table())
                if (auto* panel = const_cast<Editor&> (*editor).getSectionPanel (info.section); panel != nullptr && panel->isVisible())
                    right = juce::jmax (right, panel->getRight() + EditorLayout::outerMargin);

            return right;
        }

        // Subclasses count too, because of dynamic_cast. A new kind of control that derives from
        // none of these classes is searched as a container and not checked itself, so it has to be
        // added here.
        static bool isControl (const juce::Component& c)
        {
            return dynamic_cast<const juce::Button*> (&c) != nullptr || dynamic_cast<const juce::ComboBox*> (&c) != nullptr
                   || dynamic_cast<const juce::Slider*> (&c) != nullptr || dynamic_cast<const juce::TextEditor*> (&c) != nullptr
                   || dynamic_cast<const juce::ListBox*> (&c) != nullptr;
        }

        // Names a component for a failure message by the first thing it has: label or button text,
        // name, title, and at last its C++ type, whose spelling depends on the compiler.
        static juce::String describe (const juce::Component& c)
        {
            if (const auto* label = dynamic_cast<const juce::Label*> (&c))
                return "label \"" + label->getText() + "\"";

            if (const auto* button = dynamic_cast<const juce::Button*> (&c))
                return "button \"" + button->getButtonText() + "\"";

            return c.getName().isNotEmpty() ? c.getName() : c.getTitle().isNotEmpty() ? c.getTitle()
                                                                                        : juce::String (typeid (c).name());
        }

        // Declared before the editor, so that even plain member destruction, which runs in
        // reverse, would delete the editor before the processor it refers to.
        std::unique_ptr<ProcessorRig> rig;
        std::unique_ptr<Editor> editor;
        // Stays null in the host cases; outerBounds() tells the two holders apart by that.
        std::unique_ptr<juce::DocumentWindow> window;
        // Has no size and no children in the standalone cases.
        juce::Component host;
    };
}

// One long session on a single editor: each step starts from the layout the previous one left, so
// the order of the clicks is part of the test.
TEST_P (WindowFit, EverythingStaysReachableWhateverIsClicked)
{
    const auto& c = GetParam();
    // Whatever was stored, the editor has to open at a zoom it offers itself. With 1.75 stored for
    // the 1280x720 display, it may open at 1.75 or at a smaller step, but not at a larger one.
    EXPECT_TRUE (editor->isZoomOffered (editor->getZoom()));
    EXPECT_LE (editor->getZoom(), c.zoom) << "a zoom that cannot fit falls back to the largest that does";
    EXPECT_TRUE (everythingReachable()) << "as opened";

    clickButton (editor->getKeyboardButton());   // KEYS on from here
    // Done by hand here, because click() only covers the section tabs.
    keepHostSize();
    // Has to stop the test: everythingReachable() skips a hidden strip, and the steps after this
    // would pass without checking it.
    ASSERT_TRUE (editor->getKeyboardStrip().isVisible());
    EXPECT_TRUE (everythingReachable()) << "with KEYS on";

    // The first thing a new user does: every section shown, one tab after another.
    for (const auto section : { S::operators, S::lfo1, S::lfo2, S::lfo3, S::arp, S::seq, S::links, S::library })
    {
        click (section);
        EXPECT_TRUE (everythingReachable()) << "after showing " << Sections::info (section).name;
    }

    // Some gone again, one back, and the zooms the display allows.
    for (const auto section : { S::main, S::operators, S::seq, S::operators })
    {
        // S::operators is in the list twice: the first click hides it again, the second brings it
        // back.
        click (section);
        EXPECT_TRUE (everythingReachable()) << "after clicking " << Sections::info (section).name;
    }

    for (const auto percent : EditorSizeRules::zoomSteps)
    {
        const auto zoom = (float) percent / 100.0f;

        // The steps are whole percentages, 150 being a factor of 1.5. Those the editor does not
        // offer on this display are skipped, not counted as failures.
        if (! editor->isZoomOffered (zoom))
            continue;

        editor->setZoom (zoom);
        keepHostSize();
        EXPECT_TRUE (everythingReachable()) << "at " << percent << " %";
    }

    // Only MAIN (KEYS off), at every zoom: nothing to scroll, so no scroll bar.
    clickButton (editor->getKeyboardButton());
    keepHostSize();

    // Asks the editor what is visible and does not rely on the clicks above, since clicking a
    // hidden section's tab would show it.
    for (const auto& info : Sections::table())
        if (info.section != S::main && editor->isSectionVisible (info.section))
            click (info.section);

    // S::main was clicked in the second list above and may be off by now; clicking it without
    // asking could hide it.
    if (! editor->isSectionVisible (S::main))
        click (S::main);

    for (const auto percent : EditorSizeRules::zoomSteps)
    {
        if (! editor->isZoomOffered ((float) percent / 100.0f))
            continue;

        editor->setZoom ((float) percent / 100.0f);
        keepHostSize();
        EXPECT_TRUE (everythingReachable()) << "only MAIN at " << percent << " %";
    }
}

// The function at the end uses the case's name, so a single case can be run as
// Displays/WindowFit.EverythingStaysReachableWhateverIsClicked/Laptop1366At100.
INSTANTIATE_TEST_SUITE_P (
    Displays, WindowFit,
    ::testing::Values (FitCase { "Laptop1366At100", { 0, 0, 1366, 768 }, 1.0f, Holder::standaloneWindow },
                       FitCase { "Laptop1366At200", { 0, 0, 1366, 768 }, 2.0f, Holder::standaloneWindow },
                       FitCase { "Laptop1366At150", { 0, 0, 1366, 768 }, 1.5f, Holder::standaloneWindow },
                       FitCase { "FullHdAt100", { 0, 0, 1920, 1080 }, 1.0f, Holder::standaloneWindow },
                       FitCase { "FullHdAt200", { 0, 0, 1920, 1080 }, 2.0f, Holder::standaloneWindow },
                       FitCase { "Small1280At100", { 0, 0, 1280, 720 }, 1.0f, Holder::standaloneWindow },
                       FitCase { "Small1280At175", { 0, 0, 1280, 720 }, 1.75f, Holder::standaloneWindow },
                       FitCase { "HostOn1366At100", { 0, 0, 1366, 768 }, 1.0f, Holder::hostThatKeepsItsSize },
                       FitCase { "HostOn1366At150", { 0, 0, 1366, 768 }, 1.5f, Holder::hostThatKeepsItsSize },
                       FitCase { "HostOn1280At100", { 0, 0, 1280, 720 }, 1.0f, Holder::hostThatKeepsItsSize },
                       FitCase { "HostOn1920At200", { 0, 0, 1920, 1080 }, 2.0f, Holder::hostThatKeepsItsSize },
                       FitCase { "FullHdAt125", { 0, 0, 1920, 1080 }, 1.25f, Holder::standaloneWindow }),
    [] (const ::testing::TestParamInfo<FitCase>& param) { return std::string (param.param.name); });

//==============================================================================
TEST_F (EditorFixture, ATabClickNeverMovesTheTabsOrTheLogo)
{
    auto& e = createEditor (1366);
    const auto logo = e.getLogo().getBounds();
    // Filled before the first click and not updated afterwards, so small shifts cannot add up
    // unnoticed from click to click.
    std::map<Section, juce::Rectangle<int>> tabs;

    for (const auto& info : Sections::table())
        tabs[info.section] = e.getSectionButton (info.section).getBounds();

    // S::operators comes twice, so both showing and hiding a section are covered, whichever state
    // it starts in.
    for (const auto section : { S::operators, S::lfo1, S::lfo2, S::lfo3, S::arp, S::seq, S::links, S::library, S::main, S::operators })
    {
        clickButton (e.getSectionButton (section));
        EXPECT_EQ (e.getLogo().getBounds(), logo) << Sections::info (section).name;

        // The message names the section that was clicked, not the tab that moved.
        for (const auto& info : Sections::table())
            EXPECT_EQ (e.getSectionButton (info.section).getBounds(), tabs[info.section]) << Sections::info (section).name;
    }

    EXPECT_EQ (logo.getWidth(), TopBarGeometry::logoWidth);
}

TEST_F (EditorFixture, TheTopBarStaysWhileThePanelsScrollUnderIt)
{
    // Set before the editor is built so that it opens with these sections. The S::config and
    // S::library panels are used below without a null check and have to be there.
    state().setProperty (Sections::property, 0x3ff, nullptr);
    // Built here and not by createEditor(), to pretend a display only 500 high, on which the
    // panels have to scroll. The fixture's own pointer holds it.
    auto& e = *(editor = std::make_unique<OrvaneControlAudioProcessorEditor> (
                    *processor, OrvaneControlAudioProcessorEditor::UsableAreaSource ([] (const juce::Component&) {
                        return std::optional<juce::Rectangle<int>> ({ 0, 0, 1366, 500 });
                    })));
    // If nothing scrolled, the comparisons below would say nothing about the top bar staying in
    // place.
    ASSERT_TRUE (e.isScrolling());

    auto& viewport = e.getContentViewport();
    // Screen positions, because bounds relative to a parent stay the same when the parent itself
    // is scrolled away.
    const auto tabBefore = e.getSectionButton (S::main).getScreenBounds();
    const auto pushAllBefore = e.getPushAllButton().getScreenBounds();

    // The wheel over a panel's empty part scrolls the panels, not the top bar.
    auto* panel = e.getSectionPanel (S::config);
    // Near the panel's bottom left corner, in its own coordinates: (4, 196) for a panel 200 high.
    const auto inside = juce::Point<float> (4.0f, (float) panel->getHeight() - 4.0f);
    juce::MouseWheelDetails wheel {};
    // Negative turns the wheel downwards, so the view's y position grows.
    wheel.deltaY = -0.5f;
    // Sent to the panel itself: the viewport moves only if the event is passed on to it.
    panel->mouseWheelMove (sectiontests::mouseAt (*panel, inside), wheel);
    EXPECT_GT (viewport.getViewPositionY(), 0);
    EXPECT_EQ (e.getSectionButton (S::main).getScreenBounds(), tabBefore);
    EXPECT_EQ (e.getPushAllButton().getScreenBounds(), pushAllBefore);

    // Over the top bar's gaps (no control there) too.
    const auto scrolled = viewport.getViewPositionY();
    // Sent to the editor directly. The view has to move further than the first turn took it, so
    // the content must be high enough not to have reached its end already.
    e.mouseWheelMove (sectiontests::mouseAt (e, { 4.0f, 4.0f }), wheel);
    EXPECT_GT (viewport.getViewPositionY(), scrolled);

    // Scrolled to the end, the last row is on show below the top bar.
    viewport.setViewPosition (0, viewport.getViewedComponent()->getHeight());
    // The position asked for lies past the end and the viewport limits it to the last one
    // possible. The whole S::library panel must then fit between the top bar and the editor's
    // bottom edge.
    const auto lastPanel = e.getLocalArea (e.getSectionPanel (S::library), e.getSectionPanel (S::library)->getLocalBounds());
    EXPECT_LE (lastPanel.getBottom(), e.getHeight());
    EXPECT_GE (lastPanel.getY(), e.getTopBar().getBottom());
}
