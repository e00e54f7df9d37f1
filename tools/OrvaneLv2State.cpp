// orvane-lv2-state: writes a saved state of the Orvane Control LV2 plug-in, a folder that an
// LV2 host loads (jalv -l FOLDER), in which the plug-in's direct MIDI input and output are the
// virtual instrument: a host run then reaches the instrument without any device choice.
//
//   orvane-lv2-state --output FOLDER [--on-connect receive|send|nothing] [--uri URI]

#include "processor/OrvaneControlAudioProcessor.h"
#include "support/ProcessorRig.h"

#include <iostream>

using namespace orvane;

namespace
{
    void printUsage()
    {
        std::cerr << "usage: orvane-lv2-state --output FOLDER [--on-connect receive|send|nothing] [--uri URI]\n";
    }

    juce::String stateTurtle (const juce::String& uri, const juce::String& stateText)
    {
        return "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
               "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
               "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
               "@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n\n"
               "<>\n"
               "\ta pset:Preset ;\n"
               "\tlv2:appliesTo <" + uri + "> ;\n"
               "\tstate:state [\n"
               "\t\t<" + uri + ":StateString> \"" + stateText + "\"\n"
               "\t] .\n";
    }

    juce::String manifestTurtle (const juce::String& uri)
    {
        return "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
               "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
               "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n\n"
               "<state.ttl>\n"
               "\ta pset:Preset ;\n"
               "\tlv2:appliesTo <" + uri + "> ;\n"
               "\trdfs:seeAlso <state.ttl> .\n";
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;

    juce::String output, onConnect = "SEND", uri = JucePlugin_LV2URI;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        const auto hasValue = i + 1 < argc;

        if (arg == "--output" && hasValue)
            output = argv[++i];
        else if (arg == "--on-connect" && hasValue)
            onConnect = juce::String (argv[++i]).toUpperCase();
        else if (arg == "--uri" && hasValue)
            uri = argv[++i];
        else
        {
            printUsage();
            return 2;
        }
    }

    const auto action = LinkSettings::connectActionNames.indexOf (onConnect);

    if (output.isEmpty() || action < 0)
    {
        printUsage();
        return 2;
    }

    // The devices are only named here, not opened: the host's instance opens them on restore.
    ProcessorRig rig;
    auto& processor = *rig.processor;
    auto& state = processor.getParameters().state;
    state.setProperty (DeviceRoles::idProperty (DeviceRole::midiIn), VirtualInstrument::inputIdentifier, nullptr);
    state.setProperty (DeviceRoles::idProperty (DeviceRole::midiOut), VirtualInstrument::outputIdentifier, nullptr);
    processor.setConnectAction ((LinkSettings::ConnectAction) action);

    juce::MemoryBlock block;
    processor.getStateInformation (block);

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (output));

    if (! folder.createDirectory()
        || ! folder.getChildFile ("state.ttl").replaceWithText (stateTurtle (uri, block.toBase64Encoding()))
        || ! folder.getChildFile ("manifest.ttl").replaceWithText (manifestTurtle (uri)))
    {
        std::cerr << "orvane-lv2-state: cannot write " << folder.getFullPathName() << "\n";
        return 1;
    }

    std::cout << folder.getFullPathName() << "\n";
    return 0;
}
