// Arbitrary bytes as a saved state: restoring must not crash, and a state saved after a
// restore must restore to itself (the second save equals the first).

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    initialiseJuceForFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    auto processor = createFuzzProcessor();
    processor->setStateInformation (data, (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max()));

    juce::MemoryBlock first;
    processor->getStateInformation (first);
    processor->setStateInformation (first.getData(), (int) first.getSize());

    juce::MemoryBlock second;
    processor->getStateInformation (second);

    if (first != second)
        fuzzFailure ("a restored state does not save the same:\n" + first.toString() + "\n" + second.toString());

    runAudioBlocks (*processor, 2);
    return 0;
}
