#pragma once

#include "editor/controls/PointerMenu.h"
#include "editor/panels/ControllerMenu.h"
#include "editor/shell/ControllerLearnOverlay.h"
#include "editor/shell/EditorBoundsConstrainer.h"
#include "editor/shell/EditorLayout.h"
#include "editor/shell/EditorSizeRules.h"
#include "editor/shell/EditorTopBar.h"
#include "editor/shell/EditorWindowWatcher.h"
#include "editor/shell/FoundInstrumentQuestion.h"
#include "editor/shell/HeldKeys.h"
#include "editor/shell/HostSizeRequest.h"
#include "editor/shell/KeyboardStrip.h"
#include "editor/shell/MidiMonitorWindow.h"
#include "editor/shell/Section.h"
#include "editor/shell/SectionPanels.h"
#include "editor/shell/SoundFileDrop.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace orvane
{

class OrvaneControlAudioProcessor;
class ControlLookAndFeel;
class ConfigPanelComponent;
class LibraryPanelComponent;

/** The plug-in's window content: the top bar (EditorTopBar), which always stays in place, and
    under it the visible section panels in rows of fixed height that wrap with the window width,
    scrolling under the top bar where the display is too low for every row. The height follows
    from the width (EditorLayout); what the display allows is EditorSizeRules' to say.

    The set of visible sections and the zoom are kept in the parameter tree's state
    ("editorVisibleSectionsV3", "editorZoom"). A .syx file dropped anywhere on the editor is
    loaded (SoundFileDrop); Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y undo and redo, Ctrl+plus and
    Ctrl+minus zoom (EditorKeys).
*/
class OrvaneControlAudioProcessorEditor : public juce::AudioProcessorEditor, public juce::FileDragAndDropTarget, private juce::Timer
{
public:
    /** The usable width of the display the editor is on, or nothing when no display is known. */
    using UsableWidthSource = std::function<std::optional<int> (const juce::Component&)>;
    using UsableAreaSource = EditorSizeRules::UsableAreaSource;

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
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paintOverChildren (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void focusLost (FocusChangeType cause) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;

    /** Brings the top bar up to date (what the editor's 20 Hz timer does). */
    void updateTopBar() { topBar.update(); }

    //==============================================================================
    /** The visible sections placed into rows no wider than the available width. */
    EditorLayout::Rows computeSectionRows (int availableWidth) const;

    /** The height every row and the top area need at a width (the content's height). */
    int computeHeightForWidth (int width) const;

    /** The editor's height at a width: the content's, or what the display allows when the
        content is taller (the panels then scroll). */
    int computeEditorHeight (int width) const;

    int computePreferredWidth() const;
    int screenLayoutBudget() const { return sizeRules.screenLayoutBudget(); }
    int screenWidthCeiling() const { return sizeRules.screenWidthCeiling(); }

    /** The sizes the editor may take on its display, in the content's pixels (the editor is
        these, zoomed). */
    EditorLayout::Limits getSizeLimits() const { return sizeRules.getSizeLimits (getLayout()); }

    /** Whether the panels scroll because the editor is too low for every row. */
    bool isScrolling() const noexcept { return scrolling; }

    /** The zoom (75 % to 200 %), remembered in the state; only zooms at which the editor fits
        its display are offered, and one that does not fit falls back to the largest that does. */
    float getZoom() const noexcept { return sizeRules.getZoom(); }
    void setZoom (float newZoom);
    bool isZoomOffered (float zoomToOffer) const { return sizeRules.fitsAtZoom (zoomToOffer); }

    bool isSectionVisible (Section section) const noexcept { return sectionVisible[(size_t) Sections::indexOf (section)]; }
    void setSectionVisible (Section section, bool shouldBeVisible);

    EditorTopBar& getTopBar() noexcept { return topBar; }
    juce::TextButton& getSectionButton (Section section) noexcept { return topBar.getSectionButton (section); }
    juce::TextButton& getRequestDumpButton() noexcept { return topBar.getRequestDumpButton(); }
    juce::TextButton& getPushAllButton() noexcept { return topBar.getPushAllButton(); }
    juce::TextButton& getCompareButton() noexcept { return topBar.getCompareButton(); }
    juce::Label& getStatusLine() noexcept { return topBar.getStatusLine(); }
    SoundNameLabel& getSoundName() noexcept { return topBar.getSoundName(); }
    juce::ImageComponent& getLogo() noexcept { return topBar.getLogo(); }
    juce::Viewport& getContentViewport() noexcept { return contentViewport; }

    /** The panel of a section, or nullptr while that panel does not exist. */
    juce::Component* getSectionPanel (Section section) noexcept { return panels.get (section); }
    ConfigPanelComponent* getConfigPanel() noexcept;
    LibraryPanelComponent* getLibraryPanel() noexcept;
    KeyboardStrip& getKeyboardStrip() noexcept { return keyboardStrip; }
    juce::TextButton& getPlayButton() noexcept { return topBar.getPlayButton(); }
    juce::TextButton& getKeyboardButton() noexcept { return topBar.getKeyboardButton(); }

    /** Opens the MIDI monitor's window (or brings it to the front). */
    void showMidiMonitor();
    MidiMonitorWindow* getMidiMonitorWindow() const noexcept { return monitorWindow.get(); }

    /** MIDI learn over the panels: MIDI LEARN mode, the control waiting, soft takeover. */
    ControllerLearnOverlay& getLearnOverlay() noexcept { return learnOverlay; }
    ControllerMenu& getControllerMenu() noexcept { return controllerMenu; }

    /** The question about what FIND found, while it waits for the user. */
    FoundInstrumentQuestion& getFoundInstrumentQuestion() noexcept { return foundInstrumentQuestion; }

    /** How the background's right-click shows the zoom menu (at the pointer). */
    PointerMenu::Show showMenu = PointerMenu::showAsync();

private:
    void timerCallback() override;
    void endReleasedKeys();
    void sectionButtonClicked (Section section);
    void applyVisibleSections();
    void layOutPanels (int width, int height);
    EditorLayout getLayout() const { return EditorLayout (sectionVisible, keyboardShown); }
    void setKeyboardShown (bool shouldBeShown);
    void applyZoom();
    void showZoomMenu (const juce::PopupMenu::Options& options);

    /** The peer of this editor when it is itself the window, otherwise nullptr. */
    juce::ComponentPeer* findOwnWindowPeer() const;

    //==============================================================================
    OrvaneControlAudioProcessor& processor;
    const bool insideHost;
    std::unique_ptr<ControlLookAndFeel> lookAndFeel;
    EditorSizeRules sizeRules;
    EditorBoundsConstrainer boundsConstrainer { sizeRules, [this] { return getLayout(); } };
    HostSizeRequest hostSize { *this };
    bool scrolling = false;
    HeldKeys heldKeys;   // the space bar, which sounds the test note while held
    bool keyboardShown = false;
    Sections::Visible sectionVisible = Sections::getDefault();

    // The top bar stays; the panels live on the content, which the viewport scrolls under it.
    EditorTopBar topBar { processor, [this] (Section section) { sectionButtonClicked (section); } };
    juce::Viewport contentViewport;
    juce::Component content;
    SectionPanels panels { processor };
    KeyboardStrip keyboardStrip;
    ControllerMenu controllerMenu;
    ControllerLearnOverlay learnOverlay;
    SoundFileDrop fileDrop;
    EditorWindowWatcher windowWatcher { [this] { resized(); } };
    juce::TooltipWindow tooltipWindow { this, 700 };
    FoundInstrumentQuestion foundInstrumentQuestion { processor, *this };   // it may show at once
    std::unique_ptr<MidiMonitorWindow> monitorWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneControlAudioProcessorEditor)
};

} // namespace orvane
