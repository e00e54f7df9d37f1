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
    const auto rig = createFuzzRig();
    auto& processor = rig->processor;
    processor->setStateInformation (data, (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max()));

    juce::MemoryBlock first;
    processor->getStateInformation (first);
    processor->setStateInformation (first.getData(), (int) first.getSize());

    juce::MemoryBlock second;
    processor->getStateInformation (second);

    const auto xmlText = [] (const juce::MemoryBlock& blob) {
        return juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9);
    };

    if (first != second)
        fuzzFailure ("a restored state does not save the same:\n" + xmlText (first) + "\n" + xmlText (second));

    rig->runBlocks (2, 256);
    return 0;
}
