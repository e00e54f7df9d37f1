#pragma once

// The built plug-in bundles, loaded through JUCE's hosting classes exactly as a host loads
// them, and the ways the host tests and measures drive them.

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>
#include <vector>

namespace pluginhost
{
    struct Bundle
    {
        const char* formatName;   // "VST3" or "LV2"
        juce::String path;
    };

    /** The VST3 and the LV2 bundle of this build. */
    std::vector<Bundle> getBundles();

    /** In a benchmark build, the VST3 and LV2 bundles of the bare plug-in that the hosted idle
        figures are set against; otherwise none. */
    std::vector<Bundle> getBareBundles();

    /** JUCE's LV2 hosting reads the standard LV2 folders before it loads the bundle it is given,
        and of two plug-ins with one URI keeps the first: a copy of this plug-in installed by the
        package would hide the built one (and the two descriptions of one URI in its model make
        the host unreliable). Where such a copy is installed, the process moves into mount and
        user namespaces of its own and lays an empty folder over it, for itself alone. Must run
        before the process starts any thread. Returns what it did, or why it could not. */
    juce::String hideInstalledCopiesOfTheBundlesUnderTest();

    /** A host's list of formats (VST3 and LV2) and what it found in a bundle. */
    class Loader
    {
    public:
        Loader();

        /** The bundle's plug-in description, or an empty one (with the reason) when none. */
        juce::PluginDescription describe (const Bundle& bundle, juce::String& error);

        /** An instance, prepared to play; nullptr (with the reason) when it cannot be made. */
        std::unique_ptr<juce::AudioPluginInstance> create (const Bundle& bundle, double sampleRate, int blockSize,
                                                           juce::String& error);

        juce::AudioPluginFormatManager formats;

    private:
        std::map<juce::String, juce::PluginDescription> described;   // by bundle: found once
    };

    /** One block of audio and MIDI as a host hands it over: the MIDI buffer has the room JUCE's
        VST3 wrapper gives its own. */
    struct Block
    {
        explicit Block (int numSamples) : audio (2, numSamples) { midi.ensureSize (2048); }

        void process (juce::AudioProcessor& processor)
        {
            audio.clear();
            processor.processBlock (audio, midi);
        }

        juce::AudioBuffer<float> audio;
        juce::MidiBuffer midi;
    };

    /** The parameter of an instance with this name, as hosts show it (VST3 hosts know
        parameters by number, not by the plug-in's own identifiers). */
    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name);

    /** The NRPN (number, value) pairs in a MIDI buffer, decoded from its controller messages. */
    std::vector<std::pair<int, int>> decodeNrpns (const juce::MidiBuffer& midi);

    /** Closes a hosted editor as a careful host does: its window is hidden, and what its last
        window events posted runs (JUCE's X11 embedding posts callbacks that refer to the
        editor it hosts) before the editor is deleted. */
    void closeHostedEditor (juce::AudioPluginInstance& instance, std::unique_ptr<juce::AudioProcessorEditor> editor);

    /** The process's threads and open file descriptors, for telling whether anything is left
        behind. */
    int countThreads();
    int countOpenFiles();
}
