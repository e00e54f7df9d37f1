/*
 * Shows the section panels under a top bar, inside a viewport that is drawn zoomed. Sizes come in
 * two units: the editor, its window and the display use physical pixels, the layout uses logical
 * ones, and toPhysical() and toLogical() convert between them by the zoom. A change of sections or
 * zoom works out a new editor size, and resized() then lays out the content or sees to it that
 * more room is requested. Visible sections and zoom are kept in the processor's parameter state,
 * from which the constructor reads them back.
 */
#include "editor/OrvaneControlAudioProcessorEditor.h"

#include "editor/ConfigPanelComponent.h"
#include "editor/ControlLookAndFeel.h"
#include "editor/EditorBoundsConstrainer.h"
#include "editor/EditorWindowWatcher.h"
#include "editor/LibraryPanelComponent.h"
#include "editor/MainPanelComponent.h"
#include "editor/MidiDeviceSection.h"
#include "editor/Palette.h"
#include "editor/sections/ArpPanelComponent.h"
#include "editor/sections/LfoModuleComponent.h"
#include "editor/sections/LinkMatrixComponent.h"
#include "editor/sections/OperatorGridComponent.h"
#include "editor/sections/SeqPanelComponent.h"
#include "processor/OrvaneControlAudioProcessor.h"

#include <algorithm>

const juce::Identifier OrvaneControlAudioProcessorEditor::zoomProperty { "editorZoom" };

namespace
{
    // These two stand in when no display area is known and are logical pixels, used without
    // conversion. The smallest screen width below is physical and is converted by the zoom.
    constexpr int layoutBudgetWithoutDisplay = 3184;
    constexpr int widthCeilingWithoutDisplay = 3200;
    constexpr int smallestScreenWidth = 874;

    // Must stay in ascending order, because keyPressed() searches it with std::lower_bound.
    constexpr std::array<int, 6> zoomSteps { 75, 100, 125, 150, 175, 200 };

    std::optional<juce::Rectangle<int>> findUsableDisplayArea (const juce::Component& component)
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays();
        const auto screenBounds = component.getScreenBounds();
        // A component that has no size yet lies on no display, so the primary one is used for it.
        const auto* display = screenBounds.isEmpty() ? displays.getPrimaryDisplay()
                                                     : displays.getDisplayForRect (screenBounds);

        if (display == nullptr)
            return std::nullopt;

        return display->userArea;
    }

    OrvaneControlAudioProcessorEditor::UsableAreaSource areaFromWidth (OrvaneControlAudioProcessorEditor::UsableWidthSource widthSource)
    {
        // Without a width source the real display decides, as it does when no area source is
        // given.
        if (! widthSource)
            return findUsableDisplayArea;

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

// An empty area source is replaced by the display lookup, so getUsableArea() can call it without
// checking.
OrvaneControlAudioProcessorEditor::OrvaneControlAudioProcessorEditor (OrvaneControlAudioProcessor& processorToEdit,
                                                                      UsableAreaSource usableAreaSource)
    : AudioProcessorEditor (processorToEdit),
      processor (processorToEdit),
      usableArea (usableAreaSource ? std::move (usableAreaSource) : UsableAreaSource (findUsableDisplayArea))
{
    setWantsKeyboardFocus (true);   // undo and redo keys
    lookAndFeel = std::make_unique<ControlLookAndFeel>();
    // The editor does not take ownership of the look-and-feel; the member does, and the destructor
    // detaches it before that member goes.
    setLookAndFeel (lookAndFeel.get());
    setOpaque (true);

    // False leaves ownership of the content with the editor, where it is a member.
    contentViewport.setViewedComponent (&content, false);
    contentViewport.setScrollBarsShown (false, false);

    // Clicks on empty places reach the editor (its context menu holds the zoom).
    contentViewport.setInterceptsMouseClicks (false, true);
    content.setInterceptsMouseClicks (false, true);
    addAndMakeVisible (contentViewport);

    // The stored sections are needed before the first layout, which picks panels and size by them.
    sectionVisible = EditorSections::restore (processor.getParameters().state);
    topBar.showSections (sectionVisible);
    createPanels();

    for (int section = 0; section < numSections; ++section)
        if (auto* panel = getSectionPanel (section))
            content.addAndMakeVisible (*panel);

    // The property is void until a zoom has been set, in which case the default stays. A stored
    // value is clamped, since the state may hold a number outside the range. This comes before any
    // size is worked out, because the widths below depend on the zoom.
    if (const auto stored = processor.getParameters().state[zoomProperty]; ! stored.isVoid())
        zoom = juce::jlimit (minimumZoom, maximumZoom, (float) stored);

    applyZoom();

    boundsConstrainer = std::make_unique<EditorBoundsConstrainer> (*this);
    boundsConstrainer->updateLimits (computePreferredWidth());
    setConstrainer (boundsConstrainer.get());
    setResizable (true, true);

    // Needs the panels, the zoom and the bounds constrainer, which it uses without a check, so it
    // comes after all three.
    applyVisibleSections();

    // One update at once, so that the top bar is right before the first timer tick.
    timerCallback();
    startTimer (50);
}

// Runs whenever the editor is put into or taken out of a parent, so the watcher moves along to the
// window that now holds it.
void OrvaneControlAudioProcessorEditor::parentHierarchyChanged()
{
    if (windowWatcher == nullptr)
        windowWatcher = std::make_unique<WindowWatcher> (*this);

    auto* window = getTopLevelComponent();
    // When the editor is its own top-level component there is no window around it, and watching
    // nullptr ends any earlier watch.
    windowWatcher->watch (window != this ? window : nullptr);
}

OrvaneControlAudioProcessorEditor::~OrvaneControlAudioProcessorEditor()
{
    // The watcher goes first: it takes its listener off the window, so that no resize can call
    // into an editor that is being torn down. The timer stops for the same reason, and the
    // constrainer and look-and-feel are detached while they still exist.
    windowWatcher.reset();
    stopTimer();
    setConstrainer (nullptr);
    setLookAndFeel (nullptr);
}

void OrvaneControlAudioProcessorEditor::createPanels()
{
    auto& tree = processor.getParameters();

    mainPanel = std::make_unique<MainPanelComponent> (tree);
    operatorGrid = std::make_unique<OperatorGridComponent> (tree);

    for (size_t i = 0; i < lfoModules.size(); ++i)
        lfoModules[i] = std::make_unique<LfoModuleComponent> (tree, (int) i);

    arpPanel = std::make_unique<ArpPanelComponent> (tree);
    seqPanel = std::make_unique<SeqPanelComponent> (tree);

    linkViewport = std::make_unique<juce::Viewport>();
    linkViewport->setScrollBarsShown (false, false);
    linkMatrix = std::make_unique<LinkMatrixComponent> (tree);
    // All edits made by clearing the links fall into one history step, so a single undo brings
    // them all back.
    linkMatrix->performAsOneEdit = [this] (const std::function<void()>& edits) {
        const EditHistory::ScopedStep step (processor.getEditHistory(), "Clear links");
        edits();
    };
    // A viewport does not size what it shows, so the matrix gets the size of its section here.
    linkMatrix->setSize (sectionWidths[(size_t) linksSection], rowHeight);
    linkViewport->setViewedComponent (linkMatrix.get(), false);

    configPanel = std::make_unique<ConfigPanelComponent> (processor);
    libraryPanel = std::make_unique<LibraryPanelComponent> (processor);
}

// Maps a section's number to its component. Sections 2 to 4 are the LFO modules 0 to 2, and the
// links section gives the viewport rather than the matrix inside it. The result is null for an
// unknown number or a panel not created yet, so callers check it.
juce::Component* OrvaneControlAudioProcessorEditor::getSectionPanel (int section) noexcept
{
    switch (section)
    {
        case 0: return mainPanel.get();
        case 1: return operatorGrid.get();
        case 2:
        case 3:
        case 4: return lfoModules[(size_t) (section - 2)].get();
        case 5: return arpPanel.get();
        case 6: return seqPanel.get();
        case 7: return linkViewport.get();
        case 8: return configPanel.get();
        case 9: return libraryPanel.get();
        default: return nullptr;
    }
}

//==============================================================================
bool OrvaneControlAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // The command modifier is Cmd on macOS and Ctrl elsewhere.
    const auto command = key.getModifiers().isCommandDown();
    const auto code = key.getKeyCode();

    if (command && code == 'Z' && ! key.getModifiers().isShiftDown())
    {
        processor.getEditHistory().undo();
        return true;
    }

    // Redo has two shortcuts, with Y and with Shift and Z. The undo test above excludes Shift, so
    // the latter gets here.
    if (command && (code == 'Y' || (code == 'Z' && key.getModifiers().isShiftDown())))
    {
        processor.getEditHistory().redo();
        return true;
    }

    // The equals sign counts as plus, since many keyboards have both on one key and plus would
    // need Shift.
    if (command && (code == '+' || code == '=' || code == '-'))
    {
        const auto step = code == '-' ? -1 : 1;
        // Finds the first step that is not below the present zoom, then moves one along. At 1.25
        // that is index 2, so plus goes to 150 % and minus to 100 %. The index is clamped, so at
        // 200 % plus stays at 200 %.
        const auto current = std::lower_bound (zoomSteps.begin(), zoomSteps.end(), juce::roundToInt (zoom * 100.0f)) - zoomSteps.begin();
        const auto next = juce::jlimit (0, (int) zoomSteps.size() - 1, (int) current + step);
        setZoom ((float) zoomSteps[(size_t) next] / 100.0f);
        return true;
    }

    return false;
}

void OrvaneControlAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (Palette::background);
}

void OrvaneControlAudioProcessorEditor::mouseDown (const juce::MouseEvent& event)
{
    // The zoom, where every host shows it: the context menu of the editor's background.
    if (event.mods.isPopupMenu())
        showZoomMenu();
}

void OrvaneControlAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    if (fileDragOver)
    {
        g.setColour (Palette::orange);
        g.drawRect (getLocalBounds(), 3);
    }
}

//==============================================================================
bool OrvaneControlAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One sound file among those dragged is enough. The path is checked first because juce::File
    // expects an absolute one.
    return std::any_of (files.begin(), files.end(), [] (const juce::String& path) {
        return juce::File::isAbsolutePath (path) && juce::File (path).hasFileExtension (SoundFile::fileExtension);
    });
}

void OrvaneControlAudioProcessorEditor::fileDragEnter (const juce::StringArray&, int, int)
{
    fileDragOver = true;
    repaint();
}

void OrvaneControlAudioProcessorEditor::fileDragExit (const juce::StringArray&)
{
    fileDragOver = false;
    repaint();
}

void OrvaneControlAudioProcessorEditor::filesDropped (const juce::StringArray& files, int, int)
{
    // A drop ends the drag as well, so the frame is taken away here too and not just in
    // fileDragExit().
    fileDragOver = false;
    repaint();

    for (const auto& path : files)
    {
        if (juce::File::isAbsolutePath (path) && juce::File (path).hasFileExtension (SoundFile::fileExtension))
        {
            processor.getSoundKeeper().loadFile (juce::File (path));
            // The first sound file is loaded and the others are ignored, as one load would replace
            // another.
            break;
        }
    }

    if (libraryPanel != nullptr)
        libraryPanel->refresh();
}

//==============================================================================
std::optional<juce::Rectangle<int>> OrvaneControlAudioProcessorEditor::getUsableArea() const
{
    return usableArea (*this);
}

juce::Point<int> OrvaneControlAudioProcessorEditor::getWindowDecorations() const
{
    auto* window = getTopLevelComponent();

    // An editor that is its own window has nothing around it, so nothing is added.
    if (window == nullptr || window == this || findOwnWindowPeer() != nullptr)
        return {};

    // What the window adds to the editor: a window of 900 x 530 around an editor of 890 x 500
    // gives 10 and 30.
    return { window->getWidth() - getWidth(), window->getHeight() - getHeight() };
}

EditorLayout::Limits OrvaneControlAudioProcessorEditor::getSizeLimits() const
{
    auto maxHeight = EditorLayout::noLimit;

    // The height left for the editor is the display's, less the window's decorations. With 1040
    // pixels, 40 of decorations and a zoom of 2 the limit is 500 logical pixels. An area known
    // only by its width carries noLimit as its height and sets no limit here.
    if (const auto area = getUsableArea(); area.has_value() && area->getHeight() < EditorLayout::noLimit)
        maxHeight = toLogical (area->getHeight() - juce::jmax (0, getWindowDecorations().y));

    return getLayout().computeLimits (screenWidthCeiling(), maxHeight);
}

std::vector<std::vector<int>> OrvaneControlAudioProcessorEditor::computeSectionRows (int availableWidth) const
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
    // Where the content scrolls anyway, a wider editor is not needed to make the rows fit the
    // height.
    return limits.contentScrolls ? worked : layout.constrainWidth (worked, limits);
}

int OrvaneControlAudioProcessorEditor::screenLayoutBudget() const
{
    // Widths below 874 count as 874 before the conversion. A display 1920 wide gives 1920 - 40 =
    // 1880 at a zoom of 1, and 960 - 40 = 920 at a zoom of 2.
    if (const auto area = getUsableArea())
        return toLogical (juce::jmax (area->getWidth(), smallestScreenWidth)) - 40;

    return layoutBudgetWithoutDisplay;
}

int OrvaneControlAudioProcessorEditor::screenWidthCeiling() const
{
    // Leaves 24 logical pixels free instead of the budget's 40, so the ceiling lies above the
    // budget: 1896 against 1880 for a display 1920 wide at a zoom of 1. It does not fall below the
    // minimum width, however small the screen or large the zoom.
    if (const auto area = getUsableArea())
        return juce::jmax (minimumWidth, toLogical (juce::jmax (area->getWidth(), smallestScreenWidth)) - 24);

    return widthCeilingWithoutDisplay;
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
    // The layout is worked out in the content's own pixels; the editor is that, zoomed.
    const auto width = toLogical (getWidth());
    const auto height = toLogical (getHeight());
    // Rows are laid out for no less than the minimum width; a narrower view scrolls sideways over
    // them.
    const auto layoutWidth = juce::jmax (width, minimumWidth);
    const auto neededHeight = computeEditorHeight (layoutWidth);

    if (width < minimumWidth || height < neededHeight)
    {
        // A window of our own takes the size the rules give at once. A host sizes its window
        // itself: the rows are laid out in what it gives, scrolling where they do not fit, and
        // the size they need is asked for once the host's own resizing is over.
        if (! isInsideHost())
        {
            // A new size makes JUCE call resized() again from inside setBounds(). That nested call
            // does the layout, so this one returns.
            setBounds (getX(), getY(), toPhysical (layoutWidth), toPhysical (neededHeight));
            return;
        }

        askHostForSize (toPhysical (layoutWidth), toPhysical (neededHeight));
    }
    else
    {
        // Once the size suffices the last request is forgotten, so the same size can be requested
        // again later.
        sizeAskedOfHost = {};
    }

    // All rows fit, or they scroll under a vertical (and in a host too narrow a window, a
    // horizontal) scroll bar.
    scrolling = computeHeightForWidth (layoutWidth) > height;
    const auto scrollsSideways = width < minimumWidth;
    // The vertical scroll bar takes its thickness out of the content's width. When the view
    // scrolls sideways the content keeps its full width, since the covered part can be scrolled
    // to.
    const auto contentWidth = layoutWidth - (scrolling && ! scrollsSideways ? contentViewport.getScrollBarThickness() : 0);

    contentViewport.setTransform (juce::AffineTransform::scale (zoom));
    // The bounds are logical, and the transform above scales them up to the editor's physical
    // size.
    contentViewport.setBounds (0, 0, width, height);
    contentViewport.setScrollBarsShown (scrolling, scrollsSideways);
    // The height is worked out again because a content narrowed by the scroll bar may need more
    // rows. It is at least the view's height, so the content fills the view.
    layOutContent (contentWidth, juce::jmax (height, computeHeightForWidth (contentWidth)));
    repaint();
}

bool OrvaneControlAudioProcessorEditor::isInsideHost() const noexcept
{
    // A processor created without a plugin wrapper has an undefined type and is treated like the
    // standalone application: the editor sets its own size.
    return processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone
           && processor.wrapperType != juce::AudioProcessor::wrapperType_Undefined;
}

void OrvaneControlAudioProcessorEditor::askHostForSize (int physicalWidth, int physicalHeight)
{
    // Once per size: a host that refuses it is not asked again and again.
    const juce::Rectangle<int> wanted (physicalWidth, physicalHeight);

    if (wanted == sizeAskedOfHost)
        return;

    sizeAskedOfHost = wanted;
    // The request waits until the current resizing has returned. By then the editor may be gone,
    // hence the safe pointer, or may already have the size, in which case nothing is sent. Both
    // rectangles start at 0, 0, so the comparison is one of sizes alone.
    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<OrvaneControlAudioProcessorEditor> (this), wanted] {
        if (safeThis != nullptr && safeThis->getLocalBounds() != wanted)
            safeThis->setSize (wanted.getWidth(), wanted.getHeight());
    });
}

int OrvaneControlAudioProcessorEditor::toPhysical (int logical) const noexcept
{
    // At a zoom of 1.5, 900 logical pixels become 1350 physical ones, and toLogical() turns 1350
    // back into 900.
    return juce::roundToInt ((float) logical * zoom);
}

int OrvaneControlAudioProcessorEditor::toLogical (int physical) const noexcept
{
    return juce::roundToInt ((float) physical / zoom);
}

void OrvaneControlAudioProcessorEditor::layOutContent (int width, int height)
{
    content.setSize (width, height);

    // The area shrinks from the top as parts are placed: margin, bar, gap, then row after row.
    // Each step relies on the cuts before it.
    auto area = content.getLocalBounds().reduced (outerMargin);
    auto bar = area.removeFromTop (topBarHeight);
    area.removeFromTop (topBarGap);

    topBar.layOut (bar);

    for (int i = 0; i < numSections; ++i)
        if (auto* panel = getSectionPanel (i))
            panel->setVisible (sectionVisible[(size_t) i]);

    // The rows get the width inside both margins, the same width the panels below are placed in.
    for (const auto& row : computeSectionRows (width - 2 * outerMargin))
    {
        const auto rowArea = area.removeFromTop (rowHeight);
        auto x = rowArea.getX();

        for (auto section : row)
        {
            if (auto* panel = getSectionPanel (section))
            {
                const auto sectionWidth = sectionWidths[(size_t) section];
                panel->setBounds (x, rowArea.getY(), sectionWidth, rowArea.getHeight());
                // Panels keep their fixed widths and are packed from the left, so any width left
                // over stays empty at the row's right end.
                x += sectionWidth + panelGap;
            }
        }

        area.removeFromTop (rowGap);
    }
}

void OrvaneControlAudioProcessorEditor::parentSizeChanged()
{
    auto* parent = getParentComponent();

    // A parent without a size yet says nothing about the room there is.
    if (parent == nullptr || parent->getWidth() <= 0 || parent->getHeight() <= 0)
        return;

    const auto parentWidth = toLogical (parent->getWidth());
    // A parent that is too narrow gives the minimum width, and a very wide one is capped at the
    // screen's ceiling.
    const auto logicalWidth = parentWidth < minimumWidth ? minimumWidth : juce::jmin (parentWidth, screenWidthCeiling());
    const auto width = toPhysical (logicalWidth);
    // Fills the parent's height, or goes beyond it when the rows need more.
    const auto height = juce::jmax (parent->getHeight(), toPhysical (computeEditorHeight (logicalWidth)));

    // Setting the bounds only on a real change keeps the parent and the editor from resizing each
    // other without end.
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
    topBar.update();
}

void OrvaneControlAudioProcessorEditor::sectionButtonClicked (int section)
{
    // Reads the button's toggle state after the click, so the button decides and this array
    // follows.
    sectionVisible[(size_t) section] = getSectionButton (section).getToggleState();

    // At least one section stays visible: turning off the last one brings back the main section.
    // applyVisibleSections() then passes that to the top bar, whose tabs would otherwise disagree
    // with the panels.
    if (std::none_of (sectionVisible.begin(), sectionVisible.end(), [] (bool visible) { return visible; }))
        sectionVisible[(size_t) mainSection] = true;

    EditorSections::store (processor.getParameters().state, sectionVisible);
    applyVisibleSections();
}

void OrvaneControlAudioProcessorEditor::applyVisibleSections()
{
    topBar.showSections (sectionVisible);

    const auto logicalWidth = computePreferredWidth();
    const auto width = toPhysical (logicalWidth);
    const auto height = toPhysical (computeEditorHeight (logicalWidth));
    // The limits come before the new size, so that the constrainer already knows the width about
    // to be set.
    boundsConstrainer->updateLimits (width);

    if (auto* peer = findOwnWindowPeer())
    {
        peer->setBounds (peer->getBounds().withSize (width, height), false);
        repaint();
    }

    // JUCE calls resized() from setBounds() only when the size changes. Swapping sections can
    // leave the size as it was, and then the layout has to be run by hand or the old panels would
    // stay in place. The comparison must come before setBounds(), after which the sizes would
    // match.
    const auto sizeUnchanged = getWidth() == width && getHeight() == height;
    setBounds (getX(), getY(), width, height);

    if (sizeUnchanged)
        resized();
}

//==============================================================================
void OrvaneControlAudioProcessorEditor::setZoom (float newZoom)
{
    // Clamping before the comparison makes a request beyond a limit already reached end here,
    // without a new layout.
    const auto clamped = juce::jlimit (minimumZoom, maximumZoom, newZoom);

    if (juce::approximatelyEqual (clamped, zoom))
        return;

    zoom = clamped;
    // No undo manager is passed, so a zoom change cannot be undone through the state.
    processor.getParameters().state.setProperty (zoomProperty, zoom, nullptr);
    applyZoom();
    // The same logical layout now needs another physical size, which this works out and sets.
    applyVisibleSections();
}

void OrvaneControlAudioProcessorEditor::applyZoom()
{
    // The content is drawn zoomed inside an editor of the zoomed size, so that a window or host
    // that holds the editor sees a plain component of that size.
    contentViewport.setTransform (juce::AffineTransform::scale (zoom));
}

void OrvaneControlAudioProcessorEditor::showZoomMenu()
{
    juce::PopupMenu menu;

    // The tick compares whole percentages, so a zoom between two steps leaves every item without
    // one. The menu runs asynchronously and may outlast the editor, hence the safe pointer in each
    // item.
    for (const auto percent : zoomSteps)
        menu.addItem ("Zoom " + juce::String (percent) + " %", true, juce::roundToInt (zoom * 100.0f) == percent,
                      [safeThis = juce::Component::SafePointer<OrvaneControlAudioProcessorEditor> (this), percent] {
                          if (safeThis != nullptr)
                              safeThis->setZoom ((float) percent / 100.0f);
                      });

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this));
}
