#include "editor/OrvaneControlAudioProcessorEditor.h"

#include "editor/ConfigPanelComponent.h"
#include "editor/ControlLookAndFeel.h"
#include "editor/EditorBoundsConstrainer.h"
#include "editor/EditorWindowWatcher.h"
#include "editor/LogoImage.h"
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

const std::array<const char*, OrvaneControlAudioProcessorEditor::numSections> OrvaneControlAudioProcessorEditor::sectionNames {
    "MAIN", "OPERATORS", "LFO 1", "LFO 2", "LFO 3", "ARP", "SEQ", "LINKS", "CONFIG"
};

const std::array<const char*, OrvaneControlAudioProcessorEditor::numSections> OrvaneControlAudioProcessorEditor::sectionDescriptions {
    "Shows or hides MAIN: algorithm, feedback, tuning, fat, vibrato, glide, volume and the voice modes",
    "Shows or hides OPERATORS: the four operators' levels, frequencies and envelopes",
    "Shows or hides LFO 1: its rate or sync division, depth, shape and switches",
    "Shows or hides LFO 2: its rate or sync division, depth, shape and switches",
    "Shows or hides LFO 3: its rate or sync division, depth, shape and switches",
    "Shows or hides ARP: the arpeggiator's mode, rate or sync division and range",
    "Shows or hides SEQ: the sixteen steps of the sequence and its length",
    "Shows or hides LINKS: which LFO moves which target",
    "Shows or hides CONFIG: the MIDI devices, the channel, ON CONNECT, pacing and the instrument's switches"
};

const juce::Identifier OrvaneControlAudioProcessorEditor::visibleSectionsProperty { "editorVisibleSectionsV3" };
const juce::Identifier OrvaneControlAudioProcessorEditor::legacyVisibleSectionsProperty { "editorVisibleSectionsV2" };
const juce::Identifier OrvaneControlAudioProcessorEditor::zoomProperty { "editorZoom" };

namespace
{
    constexpr int layoutBudgetWithoutDisplay = 3184;
    constexpr int widthCeilingWithoutDisplay = 3200;
    constexpr int smallestScreenWidth = 874;

    // The eight-section layout had ARP and SEQ behind one bit: section bit of each old bit.
    constexpr std::array<int, 8> legacySectionForBit { 0, 1, 2, 3, 4, 5, 7, 8 };
    constexpr int legacyArpSeqBit = 5;
    constexpr int seqSection = 6;

    constexpr std::array<int, 6> zoomSteps { 75, 100, 125, 150, 175, 200 };

    std::optional<juce::Rectangle<int>> findUsableDisplayArea (const juce::Component& component)
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays();
        const auto screenBounds = component.getScreenBounds();
        const auto* display = screenBounds.isEmpty() ? displays.getPrimaryDisplay()
                                                     : displays.getDisplayForRect (screenBounds);

        if (display == nullptr)
            return std::nullopt;

        return display->userArea;
    }

    OrvaneControlAudioProcessorEditor::UsableAreaSource areaFromWidth (OrvaneControlAudioProcessorEditor::UsableWidthSource widthSource)
    {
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

OrvaneControlAudioProcessorEditor::OrvaneControlAudioProcessorEditor (OrvaneControlAudioProcessor& processorToEdit,
                                                                      UsableAreaSource usableAreaSource)
    : AudioProcessorEditor (processorToEdit),
      processor (processorToEdit),
      usableArea (usableAreaSource ? std::move (usableAreaSource) : UsableAreaSource (findUsableDisplayArea))
{
    setWantsKeyboardFocus (true);   // undo and redo keys
    lookAndFeel = std::make_unique<ControlLookAndFeel>();
    setLookAndFeel (lookAndFeel.get());
    setOpaque (true);

    contentViewport.setViewedComponent (&content, false);
    contentViewport.setScrollBarsShown (false, false);

    // Clicks on empty places reach the editor (its context menu holds the zoom).
    contentViewport.setInterceptsMouseClicks (false, true);
    content.setInterceptsMouseClicks (false, true);
    addAndMakeVisible (contentViewport);

    logo.setImage (LogoImage::createImage(), juce::RectanglePlacement (juce::RectanglePlacement::xLeft
                                                                       | juce::RectanglePlacement::yMid
                                                                       | juce::RectanglePlacement::onlyReduceInSize));
    content.addAndMakeVisible (logo);

    requestDumpButton.getProperties().set (ControlLookAndFeel::sectionTabButtonProperty, true);
    requestDumpButton.setButtonText ("REQUEST DUMP");
    requestDumpButton.setTooltip ("Asks the instrument for its whole sound, which then replaces the one on screen");
    requestDumpButton.onClick = [this] { processor.requestPatchDump(); };
    content.addAndMakeVisible (requestDumpButton);

    pushAllButton.getProperties().set (ControlLookAndFeel::sectionTabButtonProperty, true);
    pushAllButton.setButtonText ("PUSH ALL");
    pushAllButton.setTooltip ("Sends the whole sound on screen to the instrument");
    pushAllButton.onClick = [this] { processor.pushPatchDump(); };
    content.addAndMakeVisible (pushAllButton);

    statusLine.setJustificationType (juce::Justification::centred);
    statusLine.setColour (juce::Label::textColourId, Palette::textDim);
    statusLine.setFont (getStatusFont());
    statusLine.setMinimumHorizontalScale (0.7f);
    statusLine.setInterceptsMouseClicks (false, false);
    content.addAndMakeVisible (statusLine);

    restoreVisibleSections();
    buildSectionButtons();
    createPanels();

    for (int section = 0; section < numSections; ++section)
        if (auto* panel = getSectionPanel (section))
            content.addAndMakeVisible (*panel);

    if (const auto stored = processor.getParameters().state[zoomProperty]; ! stored.isVoid())
        zoom = juce::jlimit (minimumZoom, maximumZoom, (float) stored);

    applyZoom();

    boundsConstrainer = std::make_unique<EditorBoundsConstrainer> (*this);
    boundsConstrainer->updateLimits (computePreferredWidth());
    setConstrainer (boundsConstrainer.get());
    setResizable (true, true);

    applyVisibleSections();

    timerCallback();
    startTimer (50);
}

void OrvaneControlAudioProcessorEditor::parentHierarchyChanged()
{
    if (windowWatcher == nullptr)
        windowWatcher = std::make_unique<WindowWatcher> (*this);

    auto* window = getTopLevelComponent();
    windowWatcher->watch (window != this ? window : nullptr);
}

OrvaneControlAudioProcessorEditor::~OrvaneControlAudioProcessorEditor()
{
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
    linkMatrix->performAsOneEdit = [this] (const std::function<void()>& edits) {
        const EditHistory::ScopedStep step (processor.getEditHistory(), "Clear links");
        edits();
    };
    linkMatrix->setSize (sectionWidths[(size_t) linksSection], rowHeight);
    linkViewport->setViewedComponent (linkMatrix.get(), false);

    configPanel = std::make_unique<ConfigPanelComponent> (processor);
}

void OrvaneControlAudioProcessorEditor::buildSectionButtons()
{
    for (int i = 0; i < numSections; ++i)
    {
        auto& button = sectionButtons[(size_t) i];
        button.getProperties().set (ControlLookAndFeel::sectionTabButtonProperty, true);
        button.setButtonText (sectionNames[(size_t) i]);
        button.setTooltip (sectionDescriptions[(size_t) i]);
        button.setClickingTogglesState (true);
        button.setToggleState (sectionVisible[(size_t) i], juce::dontSendNotification);
        button.onClick = [this, i] { sectionButtonClicked (i); };
        content.addAndMakeVisible (button);
    }
}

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
        default: return nullptr;
    }
}

//==============================================================================
bool OrvaneControlAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    const auto command = key.getModifiers().isCommandDown();
    const auto code = key.getKeyCode();

    if (command && code == 'Z' && ! key.getModifiers().isShiftDown())
    {
        processor.getEditHistory().undo();
        return true;
    }

    if (command && (code == 'Y' || (code == 'Z' && key.getModifiers().isShiftDown())))
    {
        processor.getEditHistory().redo();
        return true;
    }

    if (command && (code == '+' || code == '=' || code == '-'))
    {
        const auto step = code == '-' ? -1 : 1;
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

//==============================================================================
std::optional<juce::Rectangle<int>> OrvaneControlAudioProcessorEditor::getUsableArea() const
{
    return usableArea (*this);
}

juce::Point<int> OrvaneControlAudioProcessorEditor::getWindowDecorations() const
{
    auto* window = getTopLevelComponent();

    if (window == nullptr || window == this || findOwnWindowPeer() != nullptr)
        return {};

    return { window->getWidth() - getWidth(), window->getHeight() - getHeight() };
}

EditorLayout::Limits OrvaneControlAudioProcessorEditor::getSizeLimits() const
{
    auto maxHeight = EditorLayout::noLimit;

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
    return limits.contentScrolls ? worked : layout.constrainWidth (worked, limits);
}

int OrvaneControlAudioProcessorEditor::screenLayoutBudget() const
{
    if (const auto area = getUsableArea())
        return toLogical (juce::jmax (area->getWidth(), smallestScreenWidth)) - 40;

    return layoutBudgetWithoutDisplay;
}

int OrvaneControlAudioProcessorEditor::screenWidthCeiling() const
{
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

    if (width < minimumWidth)
    {
        setBounds (getX(), getY(), toPhysical (minimumWidth), toPhysical (computeEditorHeight (minimumWidth)));
        return;
    }

    const auto layoutWidth = width;
    const auto neededHeight = computeEditorHeight (layoutWidth);
    const auto height = toLogical (getHeight());

    if (height < neededHeight)
    {
        setBounds (getX(), getY(), getWidth(), toPhysical (neededHeight));
        return;
    }

    // All rows fit, or they scroll under a vertical scroll bar.
    scrolling = computeHeightForWidth (layoutWidth) > height;
    const auto contentWidth = width - (scrolling ? contentViewport.getScrollBarThickness() : 0);

    contentViewport.setTransform (juce::AffineTransform::scale (zoom));
    contentViewport.setBounds (0, 0, width, height);
    contentViewport.setScrollBarsShown (scrolling, false);
    layOutContent (contentWidth, juce::jmax (height, computeHeightForWidth (contentWidth)));
    repaint();
}

int OrvaneControlAudioProcessorEditor::toPhysical (int logical) const noexcept
{
    return juce::roundToInt ((float) logical * zoom);
}

int OrvaneControlAudioProcessorEditor::toLogical (int physical) const noexcept
{
    return juce::roundToInt ((float) physical / zoom);
}

void OrvaneControlAudioProcessorEditor::layOutContent (int width, int height)
{
    content.setSize (width, height);

    auto area = content.getLocalBounds().reduced (outerMargin);
    auto bar = area.removeFromTop (topBarHeight);
    area.removeFromTop (topBarGap);

    logo.setBounds (bar.removeFromLeft (logoSlotWidth));

    for (size_t i = 0; i < sectionButtons.size(); ++i)
        sectionButtons[i].setBounds (bar.removeFromLeft (tabSlotWidths[i]).reduced (2));

    pushAllButton.setBounds (bar.removeFromRight (pushAllSlotWidth).reduced (2));
    requestDumpButton.setBounds (bar.removeFromRight (requestDumpSlotWidth).reduced (2));
    statusLine.setBounds (bar.reduced (4, 0));

    for (int i = 0; i < numSections; ++i)
        if (auto* panel = getSectionPanel (i))
            panel->setVisible (sectionVisible[(size_t) i]);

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
                x += sectionWidth + panelGap;
            }
        }

        area.removeFromTop (rowGap);
    }
}

void OrvaneControlAudioProcessorEditor::parentSizeChanged()
{
    auto* parent = getParentComponent();

    if (parent == nullptr || parent->getWidth() <= 0 || parent->getHeight() <= 0)
        return;

    const auto parentWidth = toLogical (parent->getWidth());
    const auto logicalWidth = parentWidth < minimumWidth ? minimumWidth : juce::jmin (parentWidth, screenWidthCeiling());
    const auto width = toPhysical (logicalWidth);
    const auto height = juce::jmax (parent->getHeight(), toPhysical (computeEditorHeight (logicalWidth)));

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
    const auto needsAttention = processor.getDirectMidiInputId().isEmpty()
                                || processor.getDirectMidiOutputId().isEmpty();

    auto& tab = sectionButtons[(size_t) configSection];
    const auto amount = needsAttention ? pulseAmountAt (juce::Time::getMillisecondCounter()) : 0.0;

    statusLine.setText (processor.getLinkStatusText(), juce::dontSendNotification);

    tab.getProperties().set (ControlLookAndFeel::pulseButtonProperty, needsAttention);
    tab.getProperties().set (ControlLookAndFeel::pulseAmountProperty, amount);
    tab.repaint();
}

double OrvaneControlAudioProcessorEditor::pulseAmountAt (juce::uint32 milliseconds) noexcept
{
    const auto t = milliseconds % 1100;
    return (t < 550 ? t : 1100 - t) / 550.0;
}

void OrvaneControlAudioProcessorEditor::sectionButtonClicked (int section)
{
    sectionVisible[(size_t) section] = sectionButtons[(size_t) section].getToggleState();

    if (std::none_of (sectionVisible.begin(), sectionVisible.end(), [] (bool visible) { return visible; }))
    {
        sectionVisible[(size_t) mainSection] = true;
        sectionButtons[(size_t) mainSection].setToggleState (true, juce::dontSendNotification);
    }

    storeVisibleSections();
    applyVisibleSections();
}

void OrvaneControlAudioProcessorEditor::applyVisibleSections()
{
    for (size_t i = 0; i < sectionButtons.size(); ++i)
        sectionButtons[i].setToggleState (sectionVisible[i], juce::dontSendNotification);

    const auto logicalWidth = computePreferredWidth();
    const auto width = toPhysical (logicalWidth);
    const auto height = toPhysical (computeEditorHeight (logicalWidth));
    boundsConstrainer->updateLimits (width);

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

void OrvaneControlAudioProcessorEditor::storeVisibleSections()
{
    auto bits = 0;

    for (int i = 0; i < numSections; ++i)
        if (sectionVisible[(size_t) i])
            bits |= 1 << i;

    processor.getParameters().state.setProperty (visibleSectionsProperty, bits, nullptr);
}

void OrvaneControlAudioProcessorEditor::restoreVisibleSections()
{
    const auto& state = processor.getParameters().state;
    const auto stored = state.getProperty (visibleSectionsProperty);
    std::array<bool, numSections> restored {};

    if (stored.isVoid())
    {
        const auto legacy = state.getProperty (legacyVisibleSectionsProperty);

        if (legacy.isVoid())
            return;

        const auto bits = static_cast<int> (legacy);

        for (size_t bit = 0; bit < legacySectionForBit.size(); ++bit)
            restored[(size_t) legacySectionForBit[bit]] = (bits & (1 << bit)) != 0;

        restored[(size_t) seqSection] = (bits & (1 << legacyArpSeqBit)) != 0;

        if (std::any_of (restored.begin(), restored.end(), [] (bool f) { return f; }))
        {
            sectionVisible = restored;
            storeVisibleSections();
        }

        return;
    }

    const auto bits = static_cast<int> (stored);

    for (size_t i = 0; i < restored.size(); ++i)
        restored[i] = (bits & (1 << i)) != 0;

    if (std::any_of (restored.begin(), restored.end(), [] (bool f) { return f; }))
        sectionVisible = restored;
}

//==============================================================================
void OrvaneControlAudioProcessorEditor::setZoom (float newZoom)
{
    const auto clamped = juce::jlimit (minimumZoom, maximumZoom, newZoom);

    if (juce::approximatelyEqual (clamped, zoom))
        return;

    zoom = clamped;
    processor.getParameters().state.setProperty (zoomProperty, zoom, nullptr);
    applyZoom();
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

    for (const auto percent : zoomSteps)
        menu.addItem ("Zoom " + juce::String (percent) + " %", true, juce::roundToInt (zoom * 100.0f) == percent,
                      [safeThis = juce::Component::SafePointer<OrvaneControlAudioProcessorEditor> (this), percent] {
                          if (safeThis != nullptr)
                              safeThis->setZoom ((float) percent / 100.0f);
                      });

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this));
}
