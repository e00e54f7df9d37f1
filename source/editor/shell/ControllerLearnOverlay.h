#pragma once

#include "processor/ControllerLearning.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace orvane
{

/** MIDI learn on screen, laid over the panels: the control waiting for a controller is ringed
    ("move a controller…"), and a control whose controller has not yet picked it up (soft
    takeover) shows which way to turn. In MIDI LEARN mode the panels are veiled, every mapped
    control carries its controller's name, a click on a control waits for a controller for it
    (with Shift: it joins that controller's macro), a right-click opens its MIDI learn menu, and
    a bar offers to import, export and forget the map. Outside that mode it lets every click
    through. */
class ControllerLearnOverlay final : public juce::Component, private juce::ChangeListener, private juce::Timer
{
public:
    /** The controls are found inside content; the overlay lies over the area that shows it. */
    ControllerLearnOverlay (ControllerLearning& learning, juce::Component& content);
    ~ControllerLearnOverlay() override;

    void setLearnMode (bool shouldBeOn);
    bool isLearnMode() const noexcept { return learnMode; }

    /** Told when the mode changes (the top bar's button follows). */
    std::function<void (bool)> onLearnModeChanged;

    /** Where a control lies on the overlay (empty when it is scrolled out of sight). */
    juce::Rectangle<int> boundsOf (juce::Component& control) const;

    /** The tag drawn on a mapped control in MIDI LEARN mode. */
    static juce::String tagFor (const ControllerMap::Mapping& mapping);

    juce::TextButton& getImportButton() noexcept { return importButton; }
    juce::TextButton& getExportButton() noexcept { return exportButton; }
    juce::TextButton& getForgetAllButton() noexcept { return forgetAllButton; }

    /** How a right-click's menu is shown, and where import and export ask for a file (tests put
        their own in). */
    std::function<void (const juce::PopupMenu&, const juce::PopupMenu::Options&)> showMenu;
    std::function<void (bool forExport, std::function<void (const juce::File&)>)> chooseFile;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    bool hitTest (int x, int y) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;
    void follow();
    juce::Component* controlAt (juce::Point<int> position) const;
    void chooseFileAsync (bool forExport, std::function<void (const juce::File&)> use);

    ControllerLearning& learning;
    juce::Component& content;
    bool learnMode = false;
    juce::TextButton importButton { "IMPORT..." }, exportButton { "EXPORT..." }, forgetAllButton { "FORGET ALL" }, doneButton { "DONE" };
    juce::Label hint;
    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControllerLearnOverlay)
};

} // namespace orvane
