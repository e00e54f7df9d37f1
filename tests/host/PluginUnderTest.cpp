#include "PluginUnderTest.h"

#include "support/MessageLoop.h"
#include "support/NrpnReader.h"

#include <cstdlib>

namespace pluginhost
{
    std::vector<Bundle> getBundles()
    {
        // ORVANE_PLUGIN_VST3 and ORVANE_PLUGIN_LV2 point the host at other bundles, such as the
        // ones a package installed; otherwise it loads the ones this build made.
        const auto pathOf = [] (const char* variable, const char* built) {
            const auto* given = std::getenv (variable);
            return juce::String (given != nullptr && *given != 0 ? given : built);
        };

        return { { "VST3", pathOf ("ORVANE_PLUGIN_VST3", ORVANE_VST3_BUNDLE) },
                 { "LV2", pathOf ("ORVANE_PLUGIN_LV2", ORVANE_LV2_BUNDLE) } };
    }

    std::vector<Bundle> getBareBundles()
    {
       #if defined(ORVANE_BARE_VST3_BUNDLE) && defined(ORVANE_BARE_LV2_BUNDLE)
        return { { "VST3", ORVANE_BARE_VST3_BUNDLE }, { "LV2", ORVANE_BARE_LV2_BUNDLE } };
       #else
        return {};
       #endif
    }

    Loader::Loader()
    {
        // The manager takes ownership of the formats.
        formats.addFormat (new juce::VST3PluginFormat());
        formats.addFormat (new juce::LV2PluginFormat());
    }

    juce::PluginDescription Loader::describe (const Bundle& bundle, juce::String& error)
    {
        if (const auto known = described.find (bundle.path); known != described.end())
            return known->second;

        for (auto* format : formats.getFormats())
        {
            if (format->getName() != bundle.formatName)
                continue;

            juce::OwnedArray<juce::PluginDescription> found;
            format->findAllTypesForFile (found, bundle.path);

            if (found.size() == 1)
                return described[bundle.path] = *found.getFirst();

            error = juce::String (found.size()) + " plug-ins found in " + bundle.path;
            return {};
        }

        error = juce::String ("no format ") + bundle.formatName;
        return {};
    }

    std::unique_ptr<juce::AudioPluginInstance> Loader::create (const Bundle& bundle, double sampleRate, int blockSize,
                                                               juce::String& error)
    {
        const auto description = describe (bundle, error);

        if (description.fileOrIdentifier.isEmpty())
            return {};

        auto instance = formats.createPluginInstance (description, sampleRate, blockSize, error);

        if (instance != nullptr)
        {
            instance->enableAllBuses();
            instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
            instance->prepareToPlay (sampleRate, blockSize);
        }

        return instance;
    }

    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        for (auto* parameter : instance.getParameters())
            if (parameter->getName (1024) == name)
                return parameter;

        return nullptr;
    }

    std::vector<std::pair<int, int>> decodeNrpns (const juce::MidiBuffer& midi)
    {
        NrpnReader reader;

        for (const auto metadata : midi)
            reader.read (metadata.getMessage());

        return reader.getNrpns();
    }

    void closeHostedEditor (juce::AudioPluginInstance& instance, std::unique_ptr<juce::AudioProcessorEditor> editor)
    {
        if (editor == nullptr)
            return;

        // Hidden first (its window stays, so the plug-in's view inside can detach from it when
        // the editor goes); the events that brings are read and handled, and what they post
        // runs, over a few rounds of the loop.
        editor->setVisible (false);

        for (int round = 0; round < 5; ++round)
            flushMessageQueue();

        instance.editorBeingDeleted (editor.get());
        editor.reset();
    }

    int countThreads()
    {
        return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
    }

    int countOpenFiles()
    {
        return juce::File ("/proc/self/fd").getNumberOfChildFiles (juce::File::findFilesAndDirectories);
    }
}
