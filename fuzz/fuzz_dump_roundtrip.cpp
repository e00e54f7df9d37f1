// Random parameter values are pushed as a patch dump and received by a second processor:
// every value the dump carries must arrive unchanged (after the device encoding's rounding).

#include "FuzzSupport.h"

namespace
{
    // Gives each catalogue parameter the next two input bytes, in catalogue order, so the same
    // input makes the same sound again. An entry without a parameter uses up no bytes.
    void setFromBytes (OrvaneControlAudioProcessor& processor, const juce::uint8* data, size_t size)
    {
        auto& tree = processor.getParameters();
        size_t pos = 0;

        for (const auto& spec : getParameterCatalogue())
        {
            if (auto* parameter = tree.getParameter (spec.id))
            {
                // The high byte comes first: 0x80 0x00 gives 32768, about 0.5 of the range. With
                // fewer than two bytes left the value is 0, so a three-byte input sets the first
                // parameter and puts the rest at the bottom of their ranges.
                const auto raw = pos + 1 < size ? (data[pos] << 8) | data[pos + 1] : 0;
                pos += 2;
                parameter->setValueNotifyingHost ((float) raw / 65535.0f);
            }
        }
    }

    // Returns the value in the parameter's own units, not 0 to 1. The id must exist, as the
    // pointer is used unchecked.
    float valueOf (OrvaneControlAudioProcessor& processor, const juce::String& id)
    {
        return processor.getParameters().getRawParameterValue (id)->load();
    }

    // A parameter with a condition counts only while the parameter it names rounds to the given
    // value.
    bool isActive (OrvaneControlAudioProcessor& processor, const ParameterSpec& spec)
    {
        return spec.conditionId.isEmpty() || juce::roundToInt (valueOf (processor, spec.conditionId)) == spec.conditionValue;
    }

    /** The receiver must hold exactly what its parameter makes of the device value that was
        sent: the encoding's own rounding is allowed, nothing else. */
    void expectSame (OrvaneControlAudioProcessor& sender, OrvaneControlAudioProcessor& receiver, const ParameterSpec& spec)
    {
        auto* parameter = receiver.getParameters().getParameter (spec.id);
        const auto sent = spec.toDeviceValue (valueOf (sender, spec.id));
        const auto decoded = juce::jlimit (spec.minValue, spec.maxValue, spec.fromDeviceValue (sent));
        // The trip to 0..1 and back repeats the receiving parameter's own snapping and float
        // rounding, which is what lets the comparison below be exact.
        const auto expected = parameter->convertFrom0to1 (parameter->convertTo0to1 (decoded));
        const auto received = valueOf (receiver, spec.id);

        if (! juce::exactlyEqual (expected, received))
            fuzzFailure (spec.id + ": sent " + juce::String (sent) + " (" + juce::String (valueOf (sender, spec.id))
                         + "), expected " + juce::String (expected) + ", received " + juce::String (received));
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    initialiseJuceForFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    // Both rigs are new for each input, so no value is left over from the one before.
    const auto senderRig = createFuzzRig();
    const auto receiverRig = createFuzzRig();
    auto& sender = senderRig->processor;
    auto& receiver = receiverRig->processor;

    // Edits made with the output closed are consumed and dropped; only the dump leaves.
    sender->setDirectMidiOutput ({});
    setFromBytes (*sender, data, size);
    senderRig->runBlocks (70, 256);

    // The output opens and recording starts only after the edits have drained; otherwise they
    // could be counted beside the dump, and the check for a single message would fail.
    sender->setDirectMidiOutput (VirtualInstrument::outputIdentifier);
    senderRig->instrument->setRecording (true);
    sender->pushPatchDump();
    senderRig->runBlocks (1, 256);

    const auto messages = senderRig->instrument->getReceivedMessages();

    if (messages.size() != 1 || ! messages.front().isSysEx())
        fuzzFailure ("the pushed dump did not leave as one message");

    const auto length = messages.front().getRawDataSize();
    // The parameter counts from zero: 0 means one step and 15 means sixteen.
    const auto steps = juce::jlimit (1, 16, juce::roundToInt (valueOf (*sender, "arp_length")) + 1);

    // Each step adds two bytes, so eight steps make 891 + 16 = 907.
    if (length != 891 + 2 * steps)
        fuzzFailure ("dump of " + juce::String (length) + " bytes for " + juce::String (steps) + " steps");

    receiverRig->receive (messages.front());
    receiverRig->applyIncoming();

    for (const auto& spec : getParameterCatalogue())
    {
        // Only what the dump carries is compared: a value whose condition fails at the sender is
        // left out. Steps go by the length instead, so with eight steps the indices 0 to 7 are
        // checked.
        const auto inDump = spec.nrpn >= 0 && spec.inPatchDump && spec.encoding != DeviceEncoding::Step && isActive (*sender, spec);
        const auto stepInDump = spec.encoding == DeviceEncoding::Step && spec.stepIndex < steps;

        if (inDump || stepInDump || spec.id == "arp_length")
            expectSame (*sender, *receiver, spec);
    }

    return 0;
}
