#include "editor/OrvaneControlAudioProcessorEditor.h"

#include "editor/ConfigPanelComponent.h"
#include "editor/ControlLookAndFeel.h"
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

const juce::Identifier OrvaneControlAudioProcessorEditor::visibleSectionsProperty { "editorVisibleSectionsV3" };
const juce::Identifier OrvaneControlAudioProcessorEditor::legacyVisibleSectionsProperty { "editorVisibleSectionsV2" };

namespace
{
    constexpr int layoutBudgetWithoutDisplay = 3184;
    constexpr int widthCeilingWithoutDisplay = 3200;
    constexpr int smallestScreenWidth = 874;

    // The eight-section layout had ARP and SEQ behind one bit: section bit of each old bit.
    constexpr std::array<int, 8> legacySectionForBit { 0, 1, 2, 3, 4, 5, 7, 8 };
    constexpr int legacyArpSeqBit = 5;
    constexpr int seqSection = 6;

    std::optional<int> findUsableDisplayWidth (const juce::Component& component)
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays();
        const auto screenBounds = component.getScreenBounds();
        const auto* display = screenBounds.isEmpty() ? displays.getPrimaryDisplay()
                                                     : displays.getDisplayForRect (screenBounds);

        if (display == nullptr)
            return std::nullopt;

        return juce::roundToInt (display->userArea.getWidth());
    }
}

//==============================================================================
OrvaneControlAudioProcessorEditor::OrvaneControlAudioProcessorEditor (OrvaneControlAudioProcessor& processorToEdit,
                                                                      UsableWidthSource usableWidthSource)
    : AudioProcessorEditor (processorToEdit),
      processor (processorToEdit),
      usableWidth (usableWidthSource ? std::move (usableWidthSource) : UsableWidthSource (findUsableDisplayWidth))
{
    lookAndFeel = std::make_unique<ControlLookAndFeel>();
    setLookAndFeel (lookAndFeel.get());
    setOpaque (true);

    logo.setImage (LogoImage::createImage(), juce::RectanglePlacement (juce::RectanglePlacement::xLeft
                                                                       | juce::RectanglePlacement::yMid
                                                                       | juce::RectanglePlacement::onlyReduceInSize));
    addAndMakeVisible (logo);

    requestDumpButton.getProperties().set (ControlLookAndFeel::sectionTabButtonProperty, true);
    requestDumpButton.setButtonText ("REQUEST DUMP");
    requestDumpButton.onClick = [this] { processor.requestPatchDump(); };
    addAndMakeVisible (requestDumpButton);

    pushAllButton.getProperties().set (ControlLookAndFeel::sectionTabButtonProperty, true);
    pushAllButton.setButtonText ("PUSH ALL");
    pushAllButton.onClick = [this] { processor.pushPatchDump(); };
    addAndMakeVisible (pushAllButton);

    statusLine.setJustificationType (juce::Justification::centred);
    statusLine.setColour (juce::Label::textColourId, Palette::textDim);
    statusLine.setFont (juce::Font (juce::FontOptions (11.0f)));
    statusLine.setMinimumHorizontalScale (0.7f);
    statusLine.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (statusLine);

    restoreVisibleSections();
    buildSectionButtons();
    createPanels();

    for (int section = 0; section < numSections; ++section)
        if (auto* panel = getSectionPanel (section))
            addAndMakeVisible (*panel);

    boundsConstrainer = std::make_unique<EditorBoundsConstrainer> (*this);
    boundsConstrainer->updateLimits (computePreferredWidth());
    setConstrainer (boundsConstrainer.get());
    setResizable (true, true);

    applyVisibleSections();

    timerCallback();
    startTimer (50);
}

//==============================================================================
/** Lays the editor out again when the window around it changes size. A window that wraps
    the editor (as the standalone's does) follows the editor's size only after the editor
    has laid itself out against the old window width; without this the rows would stay
    broken for a narrower window than the one on screen. */
class OrvaneControlAudioProcessorEditor::WindowWatcher final : private juce::ComponentListener
{
public:
    explicit WindowWatcher (OrvaneControlAudioProcessorEditor& editorToRelayout) : editor (editorToRelayout) {}

    ~WindowWatcher() override { watch (nullptr); }

    void watch (juce::Component* window)
    {
        if (window == watched.getComponent())
            return;

        if (auto* previous = watched.getComponent())
            previous->removeComponentListener (this);

        watched = window;

        if (window != nullptr)
            window->addComponentListener (this);
    }

private:
    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
    {
        if (wasResized)
            editor.resized();
    }

    OrvaneControlAudioProcessorEditor& editor;
    juce::Component::SafePointer<juce::Component> watched;
};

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
        button.setClickingTogglesState (true);
        button.setToggleState (sectionVisible[(size_t) i], juce::dontSendNotification);
        button.onClick = [this, i] { sectionButtonClicked (i); };
        addAndMakeVisible (button);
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
void OrvaneControlAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (Palette::background);
}

void OrvaneControlAudioProcessorEditor::resized()
{
    if (getWidth() < minimumWidth)
    {
        setBounds (getX(), getY(), minimumWidth, computeHeightForWidth (minimumWidth));
        return;
    }

    auto layoutWidth = getWidth();

    if (auto* peer = findNativePeer())
    {
        const auto peerWidth = peer->getBounds().getWidth();

        if (peerWidth > 0)
            layoutWidth = peerWidth < minimumWidth ? minimumWidth : juce::jmin (getWidth(), peerWidth);
    }

    const auto neededHeight = computeHeightForWidth (layoutWidth);

    if (getHeight() < neededHeight)
    {
        setBounds (getX(), getY(), getWidth(), neededHeight);
        return;
    }

    auto area = getLocalBounds().reduced (outerMargin);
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

    for (const auto& row : computeSectionRows (layoutWidth - 2 * outerMargin))
    {
        const auto rowArea = area.removeFromTop (rowHeight);
        auto x = rowArea.getX();

        for (auto section : row)
        {
            if (auto* panel = getSectionPanel (section))
            {
                const auto width = sectionWidths[(size_t) section];
                panel->setBounds (x, rowArea.getY(), width, rowArea.getHeight());
                x += width + panelGap;
            }
        }

        area.removeFromTop (rowGap);
    }

    repaint();
}

void OrvaneControlAudioProcessorEditor::parentSizeChanged()
{
    auto* parent = getParentComponent();

    if (parent == nullptr || parent->getWidth() <= 0 || parent->getHeight() <= 0)
        return;

    const auto width = parent->getWidth() < minimumWidth ? minimumWidth
                                                         : juce::jmin (parent->getWidth(), screenWidthCeiling());
    const auto height = juce::jmax (parent->getHeight(), computeHeightForWidth (width));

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

//==============================================================================
std::vector<std::vector<int>> OrvaneControlAudioProcessorEditor::computeSectionRows (int availableWidth) const
{
    std::vector<std::vector<int>> rows;
    std::vector<int> row;
    auto running = 0;

    for (int i = 0; i < numSections; ++i)
    {
        if (! sectionVisible[(size_t) i])
            continue;

        const auto width = sectionWidths[(size_t) i];

        if (! row.empty() && juce::jmax (availableWidth, 1) < running + panelGap + width)
        {
            rows.push_back (std::move (row));
            row.clear();
            running = 0;
        }

        running += row.empty() ? width : width + panelGap;
        row.push_back (i);
    }

    if (! row.empty())
        rows.push_back (std::move (row));

    if (rows.empty())
        rows.push_back ({ mainSection });

    return rows;
}

int OrvaneControlAudioProcessorEditor::computeHeightForWidth (int width) const
{
    const auto numRows = (int) computeSectionRows (width - 2 * outerMargin).size();
    return juce::jmax (numRows, 1) * (rowHeight + rowGap)
           + 2 * outerMargin + topBarHeight + topBarGap - rowGap;
}

int OrvaneControlAudioProcessorEditor::computePreferredWidth() const
{
    auto widest = 0;

    for (const auto& row : computeSectionRows (screenLayoutBudget()))
    {
        auto rowWidth = panelGap * ((int) row.size() - 1);

        for (auto section : row)
            rowWidth += sectionWidths[(size_t) section];

        widest = juce::jmax (widest, rowWidth);
    }

    return juce::jmin (juce::jmax (widest, minimumWidth - 2 * outerMargin) + 2 * outerMargin, screenWidthCeiling());
}

int OrvaneControlAudioProcessorEditor::screenLayoutBudget() const
{
    if (const auto width = getUsableDisplayWidth())
        return juce::jmax (*width, smallestScreenWidth) - 40;

    return layoutBudgetWithoutDisplay;
}

int OrvaneControlAudioProcessorEditor::screenWidthCeiling() const
{
    if (const auto width = getUsableDisplayWidth())
        return juce::jmax (*width, smallestScreenWidth) - 24;

    return widthCeilingWithoutDisplay;
}

std::optional<int> OrvaneControlAudioProcessorEditor::getUsableDisplayWidth() const
{
    return usableWidth (*this);
}

juce::ComponentPeer* OrvaneControlAudioProcessorEditor::findOwnWindowPeer() const
{
    // A window that holds the editor inside its own content and decorations (such as the
    // standalone wrapper's) follows the editor's size by itself; setting its peer to the
    // editor's size from here would cut off the decorations and start a resize loop.
    return isOnDesktop() ? getPeer() : nullptr;
}

juce::ComponentPeer* OrvaneControlAudioProcessorEditor::findNativePeer() const
{
    for (auto* c = static_cast<const juce::Component*> (this); c != nullptr; c = c->getParentComponent())
        if (c->isOnDesktop())
            return c->getPeer();

    return nullptr;
}

//==============================================================================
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

    const auto width = computePreferredWidth();
    const auto height = computeHeightForWidth (width);
    boundsConstrainer->updateLimits (width);

    if (auto* peer = findOwnWindowPeer())
    {
        peer->setBounds (peer->getBounds().withSize (width, height), false);
        repaint();
    }
    else if (auto* windowPeer = findNativePeer())
    {
        // A window that wraps the editor is given the new size first, keeping its own
        // decorations, so that the rows are broken for the width the window will have;
        // a window that would now reach past the screen is moved back onto it.
        auto& window = windowPeer->getComponent();
        auto bounds = window.getBounds().withSize (width + window.getWidth() - getWidth(),
                                                   height + window.getHeight() - getHeight());

        if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (bounds))
            bounds = bounds.constrainedWithin (display->userArea);

        window.setBounds (bounds);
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
OrvaneControlAudioProcessorEditor::EditorBoundsConstrainer::EditorBoundsConstrainer (OrvaneControlAudioProcessorEditor& editorToConstrain)
    : editor (&editorToConstrain)
{
}

void OrvaneControlAudioProcessorEditor::EditorBoundsConstrainer::updateLimits (int requestedWidth)
{
    const auto maxWidth = juce::jmax (editor->screenWidthCeiling(), editor->computePreferredWidth());
    const auto width = requestedWidth < minimumWidth ? minimumWidth : juce::jmin (requestedWidth, maxWidth);
    const auto height = juce::jmax (editor->computeHeightForWidth (width), 0);
    setSizeLimits (minimumWidth, height, maxWidth, height);
}

void OrvaneControlAudioProcessorEditor::EditorBoundsConstrainer::checkBounds (juce::Rectangle<int>& bounds,
                                                                              const juce::Rectangle<int>& previousBounds,
                                                                              const juce::Rectangle<int>& limits,
                                                                              bool isStretchingTop, bool isStretchingLeft,
                                                                              bool isStretchingBottom, bool isStretchingRight)
{
    updateLimits (bounds.getWidth());
    ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits,
                                             isStretchingTop, isStretchingLeft, isStretchingBottom, isStretchingRight);
    const auto baseY = bounds.getY();
    const auto baseHeight = bounds.getHeight();

    updateLimits (bounds.getWidth());
    bounds.setHeight (editor->computeHeightForWidth (bounds.getWidth()));

    if (isStretchingTop && ! isStretchingBottom)
        bounds.setY (baseY + baseHeight - bounds.getHeight());
}
