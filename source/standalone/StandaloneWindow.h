#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

// JUCE's standalone window needs the modules above included first.
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace orvane
{

class OrvaneControlAudioProcessor;
class OrvaneControlAudioProcessorEditor;

/** The standalone application's main window: JUCE's standalone window with an Options menu of
    our own, whose Edit submenu undoes and redoes. Its audio settings show only what drives the timing of sending (the output device,
    its rate and block size) with a Close button, no MIDI lists of their own (the CONFIG panel
    chooses the instrument's ports) and no test tone; "Reset to default state" asks first,
    keeps the chosen devices and the visible sections, and brings the instrument in line by
    the connect rule.
*/
class StandaloneWindow final : public juce::StandaloneFilterWindow
{
public:
    StandaloneWindow (const juce::String& title, juce::Colour backgroundColour,
                      std::unique_ptr<juce::StandalonePluginHolder> holder);

    /** The menu's items, in order. */
    enum MenuItem
    {
        audioSettings = 1,
        saveState,
        loadState,
        resetState,
        undo,
        redo,
        about,
        midiMonitor,
        zoomBase = 1000   // + the percentage
    };

    /** The Options menu as it is when opened: Edit (undo and redo, named after their steps),
        Audio Settings, Zoom (only the zooms that fit the display), states and reset, About. */
    juce::PopupMenu createMenu() const;
    void handleMenuItem (int item);

    void showAudioSettings();
    void askToResetToDefaults();

    /** Closing with unsaved edits asks first (UnsavedSoundQuestion); quits when answered. */
    void closeButtonPressed() override;

private:
    void buttonClicked (juce::Button*) override;
    OrvaneControlAudioProcessor* getOrvaneProcessor() const;
    OrvaneControlAudioProcessorEditor* getOrvaneEditor() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneWindow)
};

} // namespace orvane
