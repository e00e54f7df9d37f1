#pragma once

#include "support/ProcessorRig.h"

#include <cstdio>
#include <cstdlib>

using namespace orvane;

/** JUCE's message manager, set up once for the whole fuzzing run. It is never shut down:
    a shutdown from a static destructor would run after JUCE's own statics are gone. */
inline void initialiseJuceForFuzzing()
{
    juce::initialiseJuce_GUI();
}

/** A processor whose direct output is the virtual instrument. */
inline std::unique_ptr<ProcessorRig> createFuzzRig()
{
    auto rig = std::make_unique<ProcessorRig>();
    rig->processor->setDirectMidiOutput (VirtualInstrument::outputIdentifier);
    return rig;
}

/** Stops the run with a message; libFuzzer keeps the input that caused it. */
[[noreturn]] inline void fuzzFailure (const juce::String& what)
{
    std::fprintf (stderr, "fuzz failure: %s\n", what.toRawUTF8());
    std::abort();
}
