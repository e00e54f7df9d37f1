#pragma once

#include "standalone/InstanceMessenger.h"
#include "standalone/StandaloneCommandLine.h"
#include "standalone/StandaloneWindow.h"

namespace orvane
{

class OrvaneControlAudioProcessor;

/** The standalone application: JUCE's standalone application with our own main window.
    `orvane-control --version` prints the version; `orvane-control sound.syx` opens the sound.
    One instance runs per user: a later start hands its files to the running one (which comes
    to the front and opens them) and ends. */
class StandaloneApplication final : public juce::JUCEApplication
{
public:
    StandaloneApplication();

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    // JUCE's own check of other instances hands nothing over on Linux: InstanceMessenger does it.
    bool moreThanOneInstanceAllowed() override { return true; }

    /** A later start's message (see StandaloneCommandLine::toMessage). */
    void anotherInstanceStarted (const juce::String& message) override;

    void initialise (const juce::String&) override;
    void shutdown() override;
    void systemRequestedQuit() override;

    /** Where the lock and the messages between instances are kept. */
    static juce::File getInstanceFolder();

private:
    std::unique_ptr<juce::StandalonePluginHolder> createPluginHolder();
    OrvaneControlAudioProcessor* getProcessor() const;
    void handOverToRunningInstance (const StandaloneCommandLine& commandLine);
    void openSoundFiles (const StandaloneCommandLine& commandLine);
    void offerFoundInstrument();

    juce::ApplicationProperties appProperties;
    InstanceMessenger instanceMessenger { getInstanceFolder() };
    std::unique_ptr<StandaloneWindow> mainWindow;
    std::unique_ptr<juce::StandalonePluginHolder> pluginHolder;   // only when there is no display
    bool unsavedSoundAsked = false, unsavedSoundAnswered = false;
};

} // namespace orvane
