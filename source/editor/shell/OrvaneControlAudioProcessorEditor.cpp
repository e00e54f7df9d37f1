#include "editor/shell/OrvaneControlAudioProcessorEditor.h"

#include "editor/panels/ConfigPanelComponent.h"
#include "editor/look/ControlLookAndFeel.h"
#include "editor/controls/EditorKeys.h"
#include "editor/panels/LibraryPanelComponent.h"
#include "editor/look/Palette.h"
#include "processor/OrvaneControlAudioProcessor.h"

#include <algorithm>

namespace orvane
{

const juce::Identifier OrvaneControlAudioProcessorEditor::zoomProperty { "editorZoom" };

namespace
{
    OrvaneControlAudioProcessorEditor::UsableAreaSource areaFromWidth (OrvaneControlAudioProcessorEditor::UsableWidthSource widthSource)
    {
        if (! widthSource)
            return {};

        // a display known only by its width has no height to fit
        return [widthSource] (const juce::Component& c) -> std::optional<juce::Rectangle<int>> {
            if (const auto width = widthSource (c))
                return juce::Rectangle<int> (0, 0, *width, EditorLayout::noLimit);

            return std::nullopt;
        };
    }
}

//==============================================================================
OrvaneControlAudioProcessorEditor::OrvaneControlAudioProcessorEditor (OrvaneControlAudioProcessor& processorToEdit,
                                                                      UsableWidthSource usableWidthSource)
    : OrvaneControlAudioProcessorEditor (processorToEdit, areaFromWidth (std::move (usableWidthSource)))
{
}

OrvaneControlAudioProcessorEditor::OrvaneControlAudioProcessorEditor (OrvaneControlAudioProcessor& processorToEdit,
                                                                      UsableAreaSource usableAreaSource)
    : AudioProcessorEditor (processorToEdit),
      processor (processorToEdit),
      insideHost (processorToEdit.isInsideHost()),
      lookAndFeel (std::make_unique<ControlLookAndFeel>()),
      sizeRules (*this, std::move (usableAreaSource), insideHost),
      heldKeys (processorToEdit.getClock()),
      keyboardStrip (processorToEdit.getNotePlayer(), processorToEdit.getTestNote(), processorToEdit.getClock()),
      controllerMenu (content, processorToEdit.getControllerLearning()),
      learnOverlay (processorToEdit.getControllerLearning(), content),
      fileDrop (*this, processorToEdit.getSoundKeeper())
{
    setWantsKeyboardFocus (true);   // undo, redo and zoom keys
    setLookAndFeel (lookAndFeel.get());
    setOpaque (true);

    addAndMakeVisible (topBar);
    topBar.onStatusLineClicked = [this] { showMidiMonitor(); };
    contentViewport.setViewedComponent (&content, false);
    contentViewport.setScrollBarsShown (false, false);

    // Clicks on empty places reach the editor (its context menu holds the zoom); so does the
    // wheel, which scrolls the panels (EditorKeys, mouseWheelMove).
    contentViewport.setInterceptsMouseClicks (false, true);
    content.setInterceptsMouseClicks (false, true);
    addAndMakeVisible (contentViewport);

    sectionVisible = Sections::restore (processor.getParameters().state);
    topBar.showSections (sectionVisible);

    for (const auto& info : Sections::table())
        if (auto* panel = panels.get (info.section))
            content.addAndMakeVisible (*panel);

    addChildComponent (learnOverlay);   // over the panels
    topBar.onLearnClicked = [this] (bool on) { learnOverlay.setLearnMode (on); };
    learnOverlay.onLearnModeChanged = [this] (bool on) { topBar.getLearnButton().setToggleState (on, juce::dontSendNotification); };

    keyboardShown = (bool) processor.getParameters().state.getProperty (KeyboardStrip::shownProperty, false);
    addChildComponent (keyboardStrip);
    topBar.showKeyboard (keyboardShown);
    topBar.onKeyboardClicked = [this] (bool shown) { setKeyboardShown (shown); };

    if (const auto stored = processor.getParameters().state[zoomProperty]; ! stored.isVoid())
        sizeRules.setZoom (sizeRules.largestFittingZoom ((float) stored));
    else
        sizeRules.setZoom (sizeRules.largestFittingZoom (1.0f));

    applyZoom();

    boundsConstrainer.updateLimits (sizeRules.toPhysical (computePreferredWidth()));
    setConstrainer (&boundsConstrainer);
    setResizable (true, true);

    applyVisibleSections();

    timerCallback();
    startTimer (50);
}

void OrvaneControlAudioProcessorEditor::showMidiMonitor()
{
    if (monitorWindow == nullptr)
    {
        // Closed later, not from inside its own close button's call.
        monitorWindow = std::make_unique<MidiMonitorWindow> (processor, [safeThis = juce::Component::SafePointer (this)] {
            juce::MessageManager::callAsync ([safeThis] {
                if (safeThis != nullptr)
                    safeThis->monitorWindow.reset();
            });
        });
        monitorWindow->setLookAndFeel (lookAndFeel.get());
    }

    if (monitorWindow->isOnDesktop())
        monitorWindow->toFront (true);
}

OrvaneControlAudioProcessorEditor::~OrvaneControlAudioProcessorEditor()
{
    // A note started here ends with the editor.
    processor.getTestNote().stop();
    windowWatcher.watch (nullptr);
    stopTimer();
    setConstrainer (nullptr);
    setLookAndFeel (nullptr);
}

void OrvaneControlAudioProcessorEditor::parentHierarchyChanged()
{
    auto* window = getTopLevelComponent();
    windowWatcher.watch (window != this ? window : nullptr);

    // Inside a window of ours its frame and title bar are known now: the size rules apply again
    // with them (until now the editor could take the display's whole height).
    if (! insideHost && dynamic_cast<juce::ResizableWindow*> (window) != nullptr && window != this)
        applyVisibleSections();
}

ConfigPanelComponent* OrvaneControlAudioProcessorEditor::getConfigPanel() noexcept
{
    return panels.getAs<ConfigPanelComponent> (Section::config);
}

LibraryPanelComponent* OrvaneControlAudioProcessorEditor::getLibraryPanel() noexcept
{
    return panels.getAs<LibraryPanelComponent> (Section::library);
}

//==============================================================================
bool OrvaneControlAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    using Command = EditorKeys::Command;

    if (key == juce::KeyPress::escapeKey && (learnOverlay.isLearnMode() || processor.getControllerLearning().isLearning()))
    {
        processor.getControllerLearning().cancelLearning();
        learnOverlay.setLearnMode (false);
        return true;
    }

    switch (EditorKeys::commandFor (key))
    {
        case Command::undo: processor.getEditHistory().undo(); return true;
        case Command::redo: processor.getEditHistory().redo(); return true;

        case Command::zoomIn:
        case Command::zoomOut:
        {
            const auto& steps = EditorSizeRules::zoomSteps;
            const auto current = std::lower_bound (steps.begin(), steps.end(), juce::roundToInt (getZoom() * 100.0f)) - steps.begin();
            const auto next = juce::jlimit (0, (int) steps.size() - 1, (int) current + (EditorKeys::commandFor (key) == Command::zoomIn ? 1 : -1));

            if (isZoomOffered ((float) steps[(size_t) next] / 100.0f))
                setZoom ((float) steps[(size_t) next] / 100.0f);

            return true;
        }

        case Command::playTestNote:
            // Held keys repeat: the note starts once and ends when the key is let go.
            if (heldKeys.press (juce::KeyPress::spaceKey))
                processor.getTestNote().press();

            return true;

        case Command::copy:    // an operator's or LFO's panel with the focus takes these
        case Command::paste:
        case Command::none: break;
    }

    return false;
}

bool OrvaneControlAudioProcessorEditor::keyStateChanged (bool isKeyDown)
{
    // A release ends the note once no repeat's press has followed it (the timer looks).
    if (! isKeyDown && heldKeys.isDown (juce::KeyPress::spaceKey) && ! juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::spaceKey))
    {
        heldKeys.release (juce::KeyPress::spaceKey);
        return true;
    }

    return false;
}

void OrvaneControlAudioProcessorEditor::focusLost (FocusChangeType)
{
    // Keys let go elsewhere are never reported here: a note held from the keyboard ends now.
    for (const auto key : heldKeys.releaseAll())
        if (key == juce::KeyPress::spaceKey)
            processor.getTestNote().release();
}

void OrvaneControlAudioProcessorEditor::endReleasedKeys()
{
    for (const auto& [key, releasedAtMs] : heldKeys.takeFinalReleases())
        if (key == juce::KeyPress::spaceKey)
            processor.getTestNote().release (releasedAtMs);
}

void OrvaneControlAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (Palette::background);
}

void OrvaneControlAudioProcessorEditor::mouseDown (const juce::MouseEvent& event)
{
    // The zoom, where every host shows it: the context menu of the editor's background.
    if (event.mods.isPopupMenu())
        showZoomMenu (PointerMenu::optionsAt (event, *this));
}

void OrvaneControlAudioProcessorEditor::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // Anywhere that is no control (the top bar's gaps, the margins): the panels scroll.
    if (! contentViewport.useMouseWheelMoveIfNeeded (event.getEventRelativeTo (&contentViewport), wheel))
        AudioProcessorEditor::mouseWheelMove (event, wheel);
}

void OrvaneControlAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    fileDrop.paintOver (g);
}

//==============================================================================
bool OrvaneControlAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    return fileDrop.isInterested (files);
}

void OrvaneControlAudioProcessorEditor::fileDragEnter (const juce::StringArray&, int, int)
{
    fileDrop.enter();
}

void OrvaneControlAudioProcessorEditor::fileDragExit (const juce::StringArray&)
{
    fileDrop.exit();
}

void OrvaneControlAudioProcessorEditor::filesDropped (const juce::StringArray& files, int, int)
{
    if (fileDrop.drop (files))
        if (auto* library = getLibraryPanel())
            library->refresh();
}

//==============================================================================
EditorLayout::Rows OrvaneControlAudioProcessorEditor::computeSectionRows (int availableWidth) const
{
    return getLayout().computeSectionRows (availableWidth);
}

int OrvaneControlAudioProcessorEditor::computeHeightForWidth (int width) const
{
    return getLayout().computeContentHeight (width);
}

int OrvaneControlAudioProcessorEditor::computeEditorHeight (int width) const
{
    return getLayout().computeEditorHeight (width, getSizeLimits());
}

int OrvaneControlAudioProcessorEditor::computePreferredWidth() const
{
    // The worked width for the screen, widened where its rows would not fit the height.
    const auto layout = getLayout();
    const auto limits = getSizeLimits();
    const auto worked = layout.computeWidthForBudget (screenLayoutBudget(), screenWidthCeiling());
    return limits.contentScrolls ? worked : layout.constrainWidth (worked, limits);
}

juce::ComponentPeer* OrvaneControlAudioProcessorEditor::findOwnWindowPeer() const
{
    // A window that holds the editor inside its own content and decorations (such as the
    // standalone wrapper's) follows the editor's size by itself; setting its peer to the
    // editor's size from here would cut off the decorations and start a resize loop.
    return isOnDesktop() ? getPeer() : nullptr;
}

//==============================================================================
void OrvaneControlAudioProcessorEditor::resized()
{
    // The layout is worked out in the content's own pixels; the editor is that, zoomed (and
    // what is laid out never reaches past its edges).
    const auto width = sizeRules.toLogicalWithin (getWidth());
    const auto height = sizeRules.toLogicalWithin (getHeight());
    const auto layoutWidth = juce::jmax (width, EditorLayout::minimumWidth);
    const auto neededHeight = computeEditorHeight (layoutWidth);

    if (width < EditorLayout::minimumWidth || height < neededHeight)
    {
        // A window of our own takes the size the rules give at once. A host sizes its window
        // itself: the rows are laid out in what it gives, scrolling where they do not fit, and
        // the size they need (within the display) is asked for once the host's own resizing
        // is over.
        const juce::Rectangle<int> wanted (sizeRules.toPhysical (layoutWidth), sizeRules.toPhysical (neededHeight));

        if (! insideHost)
        {
            // (A size that rounds to the one it has is laid out as it is.)
            if (getLocalBounds() != wanted)
            {
                setBounds (wanted.withPosition (getPosition()));
                return;
            }
        }
        else
        {
            hostSize.ask (wanted);
        }
    }
    else
    {
        hostSize.satisfied();
    }

    // The top area stays; under it the panels all fit, or they scroll under a vertical (and in
    // a host too narrow a window, a horizontal) scroll bar.
    // The keyboard strip is docked at the bottom, outside the scrolling, so it is always in view.
    const auto layout = getLayout();
    const auto topArea = EditorLayout::topAreaHeightFor (layoutWidth);
    const auto dock = juce::jmin (layout.computeKeyboardDockHeight(), juce::jmax (0, height - topArea));
    const auto panelsHeight = juce::jmax (0, height - topArea - dock);
    const auto panelsNeeded = [&layout, dock] (int w) { return layout.computePanelsHeight (w) - dock; };

    // Sideways only where the editor is really narrower than its narrowest (not by the half
    // pixel a zoom rounds off); a sideways bar takes its height from the panels' view.
    const auto narrowest = layout.computeNarrowestPanelsWidth();
    const auto scrollsSideways = sizeRules.toLogical (getWidth()) < narrowest;
    const auto panelsWidth = juce::jmax (width, narrowest);
    const auto sidewaysBar = scrollsSideways ? contentViewport.getScrollBarThickness() : 0;
    scrolling = panelsNeeded (panelsWidth) > panelsHeight - sidewaysBar;
    const auto contentWidth = panelsWidth - (scrolling && ! scrollsSideways ? contentViewport.getScrollBarThickness() : 0);

    topBar.setBounds (0, 0, layoutWidth, topArea);
    contentViewport.setBounds (0, topArea, width, panelsHeight);
    learnOverlay.setBounds (contentViewport.getBounds());
    contentViewport.setScrollBarsShown (scrolling, scrollsSideways);
    layOutPanels (contentWidth, juce::jmax (panelsHeight - sidewaysBar, panelsNeeded (contentWidth)));

    keyboardStrip.setVisible (keyboardShown);
    keyboardStrip.setBounds (EditorLayout::outerMargin, topArea + panelsHeight,
                             juce::jmax (0, width - 2 * EditorLayout::outerMargin), juce::jmin (EditorLayout::keyboardHeight, dock));
    repaint();
}

void OrvaneControlAudioProcessorEditor::layOutPanels (int width, int height)
{
    content.setSize (width, height);

    for (const auto& info : Sections::table())
        if (auto* panel = panels.get (info.section))
            panel->setVisible (isSectionVisible (info.section));

    auto y = 0;

    for (const auto& row : computeSectionRows (width - 2 * EditorLayout::outerMargin))
    {
        auto x = EditorLayout::outerMargin;

        for (auto section : row)
        {
            if (auto* panel = panels.get (section))
            {
                const auto sectionWidth = Sections::info (section).panelWidth;
                panel->setBounds (x, y, sectionWidth, EditorLayout::rowHeight);
                x += sectionWidth + EditorLayout::panelGap;
            }
        }

        y += EditorLayout::rowHeight + EditorLayout::rowGap;
    }

}

void OrvaneControlAudioProcessorEditor::parentSizeChanged()
{
    auto* parent = getParentComponent();

    if (parent == nullptr)
        return;

    // What the parent gives: its inside, less a window's frame and title bar when it is one.
    auto available = parent->getLocalBounds();

    if (auto* window = dynamic_cast<juce::ResizableWindow*> (parent))
        available = window->getContentComponentBorder().subtractedFrom (available);

    if (available.getWidth() <= 0 || available.getHeight() <= 0)
        return;

    const auto parentWidth = sizeRules.toLogical (available.getWidth());
    const auto logicalWidth = parentWidth < EditorLayout::minimumWidth ? EditorLayout::minimumWidth
                                                                       : juce::jmin (parentWidth, screenWidthCeiling());
    const auto width = sizeRules.toPhysical (logicalWidth);
    const auto height = juce::jmax (available.getHeight(), sizeRules.toPhysical (computeEditorHeight (logicalWidth)));

    if (width != getWidth() || height != getHeight())
        setBounds (getX(), getY(), width, height);

    if (auto* peer = findOwnWindowPeer())
    {
        peer->setBounds (peer->getBounds().withSize (width, height), false);
        repaint();
    }
}

void OrvaneControlAudioProcessorEditor::timerCallback()
{
    endReleasedKeys();
    topBar.update();
}

void OrvaneControlAudioProcessorEditor::sectionButtonClicked (Section section)
{
    setSectionVisible (section, getSectionButton (section).getToggleState());
}

void OrvaneControlAudioProcessorEditor::setSectionVisible (Section section, bool shouldBeVisible)
{
    sectionVisible[(size_t) Sections::indexOf (section)] = shouldBeVisible;

    if (std::none_of (sectionVisible.begin(), sectionVisible.end(), [] (bool visible) { return visible; }))
        sectionVisible[(size_t) Sections::indexOf (Section::main)] = true;

    Sections::store (processor.getParameters().state, sectionVisible);
    applyVisibleSections();
}

void OrvaneControlAudioProcessorEditor::setKeyboardShown (bool shouldBeShown)
{
    keyboardShown = shouldBeShown;
    processor.getParameters().state.setProperty (KeyboardStrip::shownProperty, shouldBeShown, nullptr);
    topBar.showKeyboard (shouldBeShown);
    applyVisibleSections();
}

void OrvaneControlAudioProcessorEditor::applyVisibleSections()
{
    topBar.showSections (sectionVisible);

    const auto logicalWidth = computePreferredWidth();
    const auto width = sizeRules.toPhysical (logicalWidth);
    const auto height = sizeRules.toPhysical (computeEditorHeight (logicalWidth));
    boundsConstrainer.updateLimits (width);

    if (auto* peer = findOwnWindowPeer())
    {
        peer->setBounds (peer->getBounds().withSize (width, height), false);
        repaint();
    }

    const auto sizeUnchanged = getWidth() == width && getHeight() == height;
    setBounds (getX(), getY(), width, height);

    if (sizeUnchanged)
        resized();
}

//==============================================================================
void OrvaneControlAudioProcessorEditor::setZoom (float newZoom)
{
    const auto clamped = juce::jlimit (EditorSizeRules::minimumZoom, EditorSizeRules::maximumZoom, newZoom);

    if (juce::approximatelyEqual (clamped, getZoom()))
        return;

    sizeRules.setZoom (clamped);
    processor.getParameters().state.setProperty (zoomProperty, clamped, nullptr);
    applyZoom();
    applyVisibleSections();
}

void OrvaneControlAudioProcessorEditor::applyZoom()
{
    // The top bar and the panels are drawn zoomed inside an editor of the zoomed size, so that
    // a window or host that holds the editor sees a plain component of that size.
    const auto scale = juce::AffineTransform::scale (getZoom());
    topBar.setTransform (scale);
    contentViewport.setTransform (scale);
    keyboardStrip.setTransform (scale);
}

void OrvaneControlAudioProcessorEditor::showZoomMenu (const juce::PopupMenu::Options& options)
{
    juce::PopupMenu menu;

    for (const auto percent : EditorSizeRules::zoomSteps)
    {
        const auto zoom = (float) percent / 100.0f;
        menu.addItem ("Zoom " + juce::String (percent) + " %", isZoomOffered (zoom), juce::roundToInt (getZoom() * 100.0f) == percent,
                      [safeThis = juce::Component::SafePointer<OrvaneControlAudioProcessorEditor> (this), zoom] {
                          if (safeThis != nullptr)
                              safeThis->setZoom (zoom);
                      });
    }

    showMenu (menu, options);
}

} // namespace orvane
