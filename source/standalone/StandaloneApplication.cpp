/*
 * Runs the standalone program from its command line to its exit. A start prints the version, hands
 * its files to an instance already running, or becomes the running instance itself and makes a
 * window, or a bare plugin holder where there is no display. Files from this command line and from
 * later starts' messages are opened by the same method. The holder belongs to the window if there
 * is one and to the application otherwise, which getProcessor() hides from its callers. Quitting
 * asks about unsaved edits, saves the plugin's state, and leaves the settings to be written in
 * shutdown().
 */
#include "standalone/StandaloneApplication.h"

#include "processor/OrvaneControlAudioProcessor.h"
#include "standalone/UnsavedSoundQuestion.h"

#include <iostream>

namespace orvane
{

StandaloneApplication::StandaloneApplication()
{
    juce::PropertiesFile::Options options;
    options.applicationName = juce::CharPointer_UTF8 (JucePlugin_Name);
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
    options.folderName = "~/.config";
#endif

    appProperties.setStorageParameters (options);
}

const juce::String StandaloneApplication::getApplicationName() { return juce::CharPointer_UTF8 (JucePlugin_Name); }
const juce::String StandaloneApplication::getApplicationVersion() { return JucePlugin_VersionString; }

// The first false leaves the settings in the ownership of appProperties, so the holder must be
// gone before they are.
std::unique_ptr<juce::StandalonePluginHolder> StandaloneApplication::createPluginHolder()
{
    // The instrument's ports are chosen on the CONFIG panel: the holder opens no MIDI device.
    return std::make_unique<juce::StandalonePluginHolder> (appProperties.getUserSettings(), false, juce::String(), nullptr,
                                                           juce::Array<juce::StandalonePluginHolder::PluginInOuts>(), false);
}

// Every start by the same user has to arrive at the same folder, or it would find neither the lock
// nor the messages of the others.
juce::File StandaloneApplication::getInstanceFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile (juce::CharPointer_UTF8 (JucePlugin_Name));
}

void StandaloneApplication::initialise (const juce::String&)
{
    const auto commandLine = StandaloneCommandLine::parse (getCommandLineParameterArray(), juce::File::getCurrentWorkingDirectory());

    // Comes before the lock is tried, so the version can be asked for while another instance runs.
    if (commandLine.showVersion)
    {
        std::cout << StandaloneCommandLine::versionLine() << std::endl;
        quit();
        return;
    }

    if (! instanceMessenger.becomeTheRunningInstance())
    {
        handOverToRunningInstance (commandLine);
        return;
    }

    // The timer is running by now, but it calls back on this thread, so no message can be taken
    // before this is set.
    instanceMessenger.onMessage = [this] (const juce::String& message) { anotherInstanceStarted (message); };

    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        pluginHolder = createPluginHolder();
    }
    else
    {
        mainWindow = std::make_unique<StandaloneWindow> (getApplicationName(),
                                                         juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                                                         createPluginHolder());
        mainWindow->setVisible (true);
        offerFoundInstrument();
    }

    // Comes last because opening a file needs the processor, which exists once the holder is made.
    openSoundFiles (commandLine);
}

void StandaloneApplication::offerFoundInstrument()
{
    // The very first start (no devices remembered): FIND looks, and the editor offers what it
    // finds, if exactly one instrument answers.
    auto* processor = getProcessor();

    if (processor == nullptr)
        return;

    const auto& choices = processor->getDeviceChoices();

    // One remembered port, in or out, is enough to skip the search.
    if (choices.getChosen (DeviceRole::midiIn).isEmpty() && choices.getChosen (DeviceRole::midiOut).isEmpty())
        processor->startFinding (true);
}

void StandaloneApplication::handOverToRunningInstance (const StandaloneCommandLine& commandLine)
{
    // The running instance looks for messages several times a second; a few seconds cover a
    // busy machine.
    constexpr int timeoutMilliseconds = 10000;

    // Blocks until the message is taken or the time is up: at five checks a second, 10000 ms give
    // the running instance about fifty chances.
    if (instanceMessenger.passToRunningInstance (commandLine.toMessage(), timeoutMilliseconds))
    {
        std::cout << getApplicationName() << " is running already: "
                  << (commandLine.soundFiles.isEmpty() ? juce::String ("brought it to the front")
                                                       : "passed it " + commandLine.soundFiles.joinIntoString (", "))
                  << std::endl;
    }
    else
    {
        std::cerr << getApplicationName() << " seems to be running already but did not answer; "
                  << "close it, or end its process, and start again" << std::endl;
        // Lets a script or launcher see that the files were not passed on.
        setApplicationReturnValue (1);
    }

    quit();
}

void StandaloneApplication::anotherInstanceStarted (const juce::String& message)
{
    // A later start brings the window forward even when it names no files.
    if (mainWindow != nullptr)
    {
        mainWindow->setMinimised (false);
        mainWindow->toFront (true);
    }

    openSoundFiles (StandaloneCommandLine::fromMessage (message));
}

OrvaneControlAudioProcessor* StandaloneApplication::getProcessor() const
{
    auto* holder = mainWindow != nullptr ? mainWindow->pluginHolder.get() : pluginHolder.get();
    return holder != nullptr ? dynamic_cast<OrvaneControlAudioProcessor*> (holder->processor.get()) : nullptr;
}

void StandaloneApplication::openSoundFiles (const StandaloneCommandLine& commandLine)
{
    auto* processor = getProcessor();

    if (processor == nullptr || commandLine.soundFiles.isEmpty())
        return;

    // One sound is edited at a time: the first file is opened (as when several are dropped).
    const juce::File file (commandLine.soundFiles[0]);
    const auto result = processor->getSoundKeeper().loadFile (file);

    if (result.wasOk())
        std::cout << getApplicationName() << ": opened \"" << processor->getSoundKeeper().getName() << "\" from " << file.getFullPathName() << std::endl;
    else
        std::cerr << getApplicationName() << ": could not open " << file.getFullPathName() << ": " << result.getErrorMessage() << std::endl;
}

void StandaloneApplication::shutdown()
{
    // Both go before the save, so that settings changed while they close are still written.
    pluginHolder = nullptr;
    mainWindow = nullptr;
    appProperties.saveIfNeeded();
}

void StandaloneApplication::systemRequestedQuit()
{
    // Asked to quit by the desktop (a log-out): unsaved edits are asked about as at the close
    // button; once answered, quitting goes on.
    if (mainWindow != nullptr && ! unsavedSoundAnswered)
    {
        // unsavedSoundAsked keeps a repeated request from opening a second question while one is
        // on screen.
        if (auto* processor = getProcessor(); processor != nullptr && ! unsavedSoundAsked)
        {
            unsavedSoundAsked = true;
            UnsavedSoundQuestion::askBeforeQuitting (*processor, mainWindow.get(), [this] (bool mayQuit) {
                unsavedSoundAsked = false;
                // After a refusal both flags are false, so the next request asks again. After a
                // yes, the call below gets past the question and on to saving.
                unsavedSoundAnswered = mayQuit;

                if (mayQuit)
                    systemRequestedQuit();
            });
        }

        return;
    }

    if (pluginHolder != nullptr)
        pluginHolder->savePluginState();

    if (mainWindow != nullptr)
        mainWindow->pluginHolder->savePluginState();

    // Dismissed dialogs need the message loop to run before they are gone, so quitting is tried
    // again 100 ms later. The answer is remembered by then, and the question does not come back.
    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        juce::Timer::callAfterDelay (100, [] {
            // Looked up afresh, as the application may have gone within the delay.
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->systemRequestedQuit();
        });
    }
    else
    {
        quit();
    }
}

} // namespace orvane

// JUCE's start-up code calls this by name, so it stands outside the namespace; JUCE deletes the
// object it returns.
juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new orvane::StandaloneApplication(); }
