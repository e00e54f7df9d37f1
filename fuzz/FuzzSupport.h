#pragma once

#include "platform/VirtualInstrumentDeviceAccess.h"
#include "processor/OrvaneControlAudioProcessor.h"

#include <cstdio>
#include <cstdlib>

/** JUCE's message manager, set up once for the whole fuzzing run. It is never shut down:
    a shutdown from a static destructor would run after JUCE's own statics are gone. */
inline void initialiseJuceForFuzzing()
{
    juce::initialiseJuce_GUI();
}

/** A processor whose direct output is the virtual instrument. */
inline std::unique_ptr<OrvaneControlAudioProcessor> createFuzzProcessor (VirtualInstrument** instrument = nullptr)
{
    auto access = std::make_unique<VirtualInstrumentDeviceAccess>();

    if (instrument != nullptr)
        *instrument = &access->getInstrument();

    auto processor = std::make_unique<OrvaneControlAudioProcessor> (std::move (access));
    processor->prepareToPlay (48000.0, 256);
    processor->setDirectMidiOutput (VirtualInstrument::outputIdentifier);
    return processor;
}

inline void runAudioBlocks (OrvaneControlAudioProcessor& processor, int count)
{
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;

    for (int i = 0; i < count; ++i)
        processor.processBlock (buffer, midi);
}

inline void applyReceivedValues (OrvaneControlAudioProcessor& processor)
{
    static_cast<juce::AsyncUpdater&> (processor).handleUpdateNowIfNeeded();
}

/** Stops the run with a message; libFuzzer keeps the input that caused it. */
[[noreturn]] inline void fuzzFailure (const juce::String& what)
{
    std::fprintf (stderr, "fuzz failure: %s\n", what.toRawUTF8());
    std::abort();
}
