#pragma once

#include "editor/EditorLayout.h"
#include "editor/EditorSections.h"
#include "editor/EditorTopBar.h"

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
class LibraryPanelComponent;

/** The plug-in's window content: a top bar with the logo, ten section tabs, the sound's name
    over the status line, and the A/B, REQUEST DUMP and PUSH ALL buttons; below it the visible
    section panels in rows of fixed height that wrap with the window width. The height follows
    from the width; where the display is too low for every row at any width, the panels scroll.

    The set of visible sections and the zoom are kept in the parameter tree's state
    ("editorVisibleSectionsV3", "editorZoom"). While the processor has no open direct MIDI
    input or output, the CONFIG tab pulses. A .syx file dropped anywhere on the editor is
    loaded.
*/
class OrvaneControlAudioProcessorEditor : public juce::AudioProcessorEditor, public juce::Timer, public juce::FileDragAndDropTarget
{
public:
    class OperatorGridComponent;
    class MidiDeviceSection;
    class EditorBoundsConstrainer;

    /** The usable width of the display the editor is on, or nothing when no display is known. */
    using UsableWidthSource = std::function<std::optional<int> (const juce::Component&)>;

    /** The usable area of the display the editor is on (its user area, in logical pixels), or
        nothing when no display is known. */
    using UsableAreaSource = std::function<std::optional<juce::Rectangle<int>> (const juce::Component&)>;

    static constexpr int numSections = EditorLayout::numSections;
    static constexpr int mainSection = EditorLayout::mainSection;
    static constexpr int linksSection = 7;
    static constexpr int configSection = 8;
    static constexpr int librarySection = 9;

    static constexpr int outerMargin = EditorLayout::outerMargin;
    static constexpr int topBarHeight = EditorLayout::topBarHeight;
    static constexpr int topBarGap = EditorLayout::topBarGap;
    static constexpr int rowHeight = EditorLayout::rowHeight;
    static constexpr int rowGap = EditorLayout::rowGap;
    static constexpr int panelGap = EditorLayout::panelGap;
    static constexpr int minimumWidth = EditorLayout::minimumWidth;

    static constexpr std::array<int, numSections> sectionWidths = EditorLayout::sectionWidths;

    static constexpr float minimumZoom = 0.75f;
    static constexpr float maximumZoom = 2.0f;

    static inline const juce::Identifier& visibleSectionsProperty = EditorSections::property;
    static inline const juce::Identifier& legacyVisibleSectionsProperty = EditorSections::legacyProperty;
    static const juce::Identifier zoomProperty;

    /** The display measures come from JUCE's displays unless a source is given (tests, tools). */
    explicit OrvaneControlAudioProcessorEditor (OrvaneControlAudioProcessor& processorToEdit,
                                                UsableWidthSource usableWidthSource = {});
    OrvaneControlAudioProcessorEditor (OrvaneControlAudioProcessor& processorToEdit, UsableAreaSource usableAreaSource);
    ~OrvaneControlAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void parentSizeChanged() override;
    void parentHierarchyChanged() override;
    void timerCallback() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paintOverChildren (juce::Graphics& g) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;

    /** Ctrl+Z undoes the last edit, Ctrl+Shift+Z and Ctrl+Y redo it; Ctrl+plus and Ctrl+minus
        zoom in and out. */
    bool keyPressed (const juce::KeyPress& key) override;


    //==============================================================================
    /** The visible sections placed into rows no wider than the available width. */
    std::vector<std::vector<int>> computeSectionRows (int availableWidth) const;

    /** The height every row needs at a width (the content's height). */
    int computeHeightForWidth (int width) const;

    /** The editor's height at a width: the content's, or what the display allows when the
        content is taller (the panels then scroll). */
    int computeEditorHeight (int width) const;

    int computePreferredWidth() const;
    int screenLayoutBudget() const;
    int screenWidthCeiling() const;

    /** The sizes the editor may take on its display, in the content's pixels (the editor is
        these, zoomed). */
    EditorLayout::Limits getSizeLimits() const;

    /** Whether the panels scroll because no width lets every row fit the display. */
    bool isScrolling() const noexcept { return scrolling; }

    /** The zoom (75 % to 200 %), remembered in the state. */
    float getZoom() const noexcept { return zoom; }
    void setZoom (float newZoom);

    bool isSectionVisible (int section) const noexcept { return sectionVisible[(size_t) section]; }
    juce::TextButton& getSectionButton (int section) noexcept { return topBar.getSectionButton (section); }
    juce::TextButton& getRequestDumpButton() noexcept { return topBar.getRequestDumpButton(); }
    juce::TextButton& getPushAllButton() noexcept { return topBar.getPushAllButton(); }
    juce::Label& getStatusLine() noexcept { return topBar.getStatusLine(); }
    SoundNameLabel& getSoundName() noexcept { return topBar.getSoundName(); }
    juce::TextButton& getCompareButton() noexcept { return topBar.getCompareButton(); }
    LibraryPanelComponent* getLibraryPanel() noexcept { return libraryPanel.get(); }
    juce::ImageComponent& getLogo() noexcept { return topBar.getLogo(); }
    juce::Viewport& getContentViewport() noexcept { return contentViewport; }
    ControlLookAndFeel& getControlLookAndFeel() noexcept { return *lookAndFeel; }
    MainPanelComponent* getMainPanel() noexcept { return mainPanel.get(); }
    ConfigPanelComponent* getConfigPanel() noexcept { return configPanel.get(); }

    /** The panel of a section, or nullptr while that panel does not exist. */
    juce::Component* getSectionPanel (int section) noexcept;

private:
    class WindowWatcher;
    friend class WindowWatcher;
    friend class EditorBoundsConstrainer;

    void createPanels();
    void applyVisibleSections();
    void sectionButtonClicked (int section);
    void layOutContent (int width, int height);

    /** Whether a host's window holds the editor (a plug-in format, not the standalone). */
    bool isInsideHost() const noexcept;

    /** Asks the host, after its own resizing is over, for the size the rows need. */
    void askHostForSize (int physicalWidth, int physicalHeight);
    void applyZoom();
    int toPhysical (int logical) const noexcept;
    int toLogical (int physical) const noexcept;
    void showZoomMenu();
    EditorLayout getLayout() const { return EditorLayout (sectionVisible); }
    std::optional<juce::Rectangle<int>> getUsableArea() const;

    /** The extra size of a window that wraps the editor (its title bar and frame), in the
        editor's own pixels; nothing when the editor is the window or has none. */
    juce::Point<int> getWindowDecorations() const;

    /** The peer of this editor when it is itself the window, otherwise nullptr. */
    juce::ComponentPeer* findOwnWindowPeer() const;

    //==============================================================================
    OrvaneControlAudioProcessor& processor;
    UsableAreaSource usableArea;
    std::unique_ptr<ControlLookAndFeel> lookAndFeel;
    std::unique_ptr<EditorBoundsConstrainer> boundsConstrainer;
    float zoom = 1.0f;
    bool scrolling = false;
    juce::Rectangle<int> sizeAskedOfHost;

    // Everything but the tooltips lives on the content, which the viewport scrolls when the
    // display is too low for every row.
    juce::Viewport contentViewport;
    juce::Component content;
    EditorTopBar topBar { processor, content, [this] (int section) { sectionButtonClicked (section); } };
    EditorSections::Visible sectionVisible = EditorSections::getDefault();
    bool fileDragOver = false;

    // The section panels; a panel that has not been created is skipped by the layout.
    std::unique_ptr<MainPanelComponent> mainPanel;
    std::array<std::unique_ptr<LfoModuleComponent>, 3> lfoModules;
    std::unique_ptr<ArpPanelComponent> arpPanel;
    std::unique_ptr<SeqPanelComponent> seqPanel;
    std::unique_ptr<ConfigPanelComponent> configPanel;
    std::unique_ptr<juce::Viewport> linkViewport;
    std::unique_ptr<OperatorGridComponent> operatorGrid;
    std::unique_ptr<LinkMatrixComponent> linkMatrix;   // shown by linkViewport, which does not own it
    std::unique_ptr<LibraryPanelComponent> libraryPanel;
    std::unique_ptr<WindowWatcher> windowWatcher;
    juce::TooltipWindow tooltipWindow { this, 700 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneControlAudioProcessorEditor)
};
