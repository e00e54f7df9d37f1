#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class OrvaneControlAudioProcessor;
class ControlLookAndFeel;
class MainPanelComponent;
class LfoModuleComponent;
class ArpPanelComponent;
class SeqPanelComponent;
class ConfigPanelComponent;
class LinkMatrixComponent;

/** The plug-in's window content: a top bar with the logo, nine section tabs and the
    REQUEST DUMP and PUSH ALL buttons, and below it the visible section panels in rows of
    fixed height that wrap with the window width. The height always follows from the width.

    The set of visible sections is kept in the parameter tree's state ("editorVisibleSectionsV3").
    While the processor has no open direct MIDI input or output, the CONFIG tab pulses.
*/
class OrvaneControlAudioProcessorEditor : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    class OperatorGridComponent;
    class MidiDeviceSection;
    class EditorBoundsConstrainer;

    /** The usable width of the display the editor is on, or nothing when no display is known. */
    using UsableWidthSource = std::function<std::optional<int> (const juce::Component&)>;

    static constexpr int numSections = 9;
    static constexpr int mainSection = 0;
    static constexpr int linksSection = 7;
    static constexpr int configSection = 8;

    static constexpr int outerMargin = 8;
    static constexpr int topBarHeight = 36;
    static constexpr int topBarGap = 4;
    static constexpr int rowHeight = 212;
    static constexpr int rowGap = 10;
    static constexpr int panelGap = 10;
    static constexpr int minimumWidth = 850;

    static constexpr std::array<int, numSections> sectionWidths { 456, 620, 214, 214, 214, 160, 600, 540, 500 };
    static constexpr std::array<int, numSections> tabSlotWidths { 50, 82, 48, 48, 48, 44, 44, 58, 64 };
    static constexpr int logoSlotWidth = 148;
    static constexpr int pushAllSlotWidth = 84;
    static constexpr int requestDumpSlotWidth = 104;

    static const std::array<const char*, numSections> sectionNames;
    static const juce::Identifier visibleSectionsProperty;
    static const juce::Identifier legacyVisibleSectionsProperty;

    /** The display measures come from JUCE's displays unless a source is given (tests, tools). */
    explicit OrvaneControlAudioProcessorEditor (OrvaneControlAudioProcessor& processorToEdit,
                                                UsableWidthSource usableWidthSource = {});
    ~OrvaneControlAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void parentSizeChanged() override;
    void parentHierarchyChanged() override;
    void timerCallback() override;

    /** The CONFIG tab's pulse: a triangle from 0 up to 1 and back over 1.1 seconds. */
    static double pulseAmountAt (juce::uint32 milliseconds) noexcept;

    //==============================================================================
    /** The visible sections placed into rows no wider than the available width. */
    std::vector<std::vector<int>> computeSectionRows (int availableWidth) const;
    int computeHeightForWidth (int width) const;
    int computePreferredWidth() const;
    int screenLayoutBudget() const;
    int screenWidthCeiling() const;

    bool isSectionVisible (int section) const noexcept { return sectionVisible[(size_t) section]; }
    juce::TextButton& getSectionButton (int section) noexcept { return sectionButtons[(size_t) section]; }
    juce::TextButton& getRequestDumpButton() noexcept { return requestDumpButton; }
    juce::TextButton& getPushAllButton() noexcept { return pushAllButton; }
    juce::Label& getStatusLine() noexcept { return statusLine; }
    juce::ImageComponent& getLogo() noexcept { return logo; }
    ControlLookAndFeel& getControlLookAndFeel() noexcept { return *lookAndFeel; }
    MainPanelComponent* getMainPanel() noexcept { return mainPanel.get(); }
    ConfigPanelComponent* getConfigPanel() noexcept { return configPanel.get(); }

    /** The panel of a section, or nullptr while that panel does not exist. */
    juce::Component* getSectionPanel (int section) noexcept;

private:
    class WindowWatcher;

    void buildSectionButtons();
    void createPanels();
    void restoreVisibleSections();
    void applyVisibleSections();
    void storeVisibleSections();
    void sectionButtonClicked (int section);
    std::optional<int> getUsableDisplayWidth() const;

    /** The peer of the nearest ancestor (this editor included) that is on the desktop. */
    juce::ComponentPeer* findNativePeer() const;

    /** The peer of this editor when it is itself the window, otherwise nullptr. */
    juce::ComponentPeer* findOwnWindowPeer() const;

    //==============================================================================
    OrvaneControlAudioProcessor& processor;
    UsableWidthSource usableWidth;
    std::unique_ptr<ControlLookAndFeel> lookAndFeel;
    std::unique_ptr<EditorBoundsConstrainer> boundsConstrainer;
    juce::ImageComponent logo;
    juce::TextButton requestDumpButton;
    juce::TextButton pushAllButton;
    juce::Label statusLine;   // what the link to the instrument is doing, between the tabs and REQUEST DUMP
    std::array<juce::TextButton, numSections> sectionButtons;
    std::array<bool, numSections> sectionVisible { true, false, false, false, false, false, false, false, true };

    // The section panels; a panel that has not been created is skipped by the layout.
    std::unique_ptr<MainPanelComponent> mainPanel;
    std::array<std::unique_ptr<LfoModuleComponent>, 3> lfoModules;
    std::unique_ptr<ArpPanelComponent> arpPanel;
    std::unique_ptr<SeqPanelComponent> seqPanel;
    std::unique_ptr<ConfigPanelComponent> configPanel;
    std::unique_ptr<juce::Viewport> linkViewport;
    std::unique_ptr<OperatorGridComponent> operatorGrid;
    std::unique_ptr<LinkMatrixComponent> linkMatrix;   // shown by linkViewport, which does not own it
    std::unique_ptr<WindowWatcher> windowWatcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneControlAudioProcessorEditor)
};

//==============================================================================
/** Keeps the editor at least 850 wide and no wider than the screen allows, with the height
    tied to the width; dragging the top edge keeps the bottom edge in place.
*/
class OrvaneControlAudioProcessorEditor::EditorBoundsConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    explicit EditorBoundsConstrainer (OrvaneControlAudioProcessorEditor& editorToConstrain);

    void updateLimits (int requestedWidth);

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

private:
    OrvaneControlAudioProcessorEditor* editor = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorBoundsConstrainer)
};
