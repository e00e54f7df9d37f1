#include "standalone/StandaloneApplication.h"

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

std::unique_ptr<juce::StandalonePluginHolder> StandaloneApplication::createPluginHolder()
{
    // The instrument's ports are chosen on the CONFIG panel: the holder opens no MIDI device.
    return std::make_unique<juce::StandalonePluginHolder> (appProperties.getUserSettings(), false, juce::String(), nullptr,
                                                           juce::Array<juce::StandalonePluginHolder::PluginInOuts>(), false);
}

void StandaloneApplication::initialise (const juce::String&)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        pluginHolder = createPluginHolder();
        return;
    }

    mainWindow = std::make_unique<StandaloneWindow> (getApplicationName(),
                                                     juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                                                     createPluginHolder());
    mainWindow->setVisible (true);
}

void StandaloneApplication::shutdown()
{
    pluginHolder = nullptr;
    mainWindow = nullptr;
    appProperties.saveIfNeeded();
}

void StandaloneApplication::systemRequestedQuit()
{
    if (pluginHolder != nullptr)
        pluginHolder->savePluginState();

    if (mainWindow != nullptr)
        mainWindow->pluginHolder->savePluginState();

    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        juce::Timer::callAfterDelay (100, [] {
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->systemRequestedQuit();
        });
    }
    else
    {
        quit();
    }
}

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new StandaloneApplication(); }
