// Raw bytes from a MIDI device, cut into messages as a device driver would deliver them,
// fed to the processor's input callback; then the received values are applied and a few
// audio blocks run.

#include "FuzzSupport.h"

namespace
{
    /** Length of a channel or system common message from its status byte; 0 for SysEx. */
    int messageLength (juce::uint8 status)
    {
        if (status == 0xf0)
            return 0;

        return juce::MidiMessage::getMessageLengthFromFirstByte (status);
    }

    void deliver (ProcessorRig& rig, const juce::uint8* data, size_t size)
    {
        rig.deliver (juce::MidiMessage (data, (int) size));
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    initialiseJuceForFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    static auto rig = createFuzzRig();

    juce::uint8 runningStatus = 0;
    size_t pos = 0;

    while (pos < size)
    {
        const auto byte = data[pos];

        if (byte >= 0xf8)   // real-time bytes may arrive anywhere
        {
            deliver (*rig, data + pos, 1);
            ++pos;
            continue;
        }

        if (byte == 0xf0)   // SysEx of any length, terminated or not
        {
            auto end = pos + 1;

            while (end < size && data[end] != 0xf7)
                ++end;

            const auto length = juce::jmin (end + 1, size) - pos;
            deliver (*rig, data + pos, length);
            pos += length;
            continue;
        }

        juce::uint8 message[3] { 0, 0, 0 };
        size_t consumed = 0;

        if (byte & 0x80)
        {
            runningStatus = byte < 0xf0 ? byte : 0;
            message[0] = byte;
            consumed = 1;
        }
        else if (runningStatus != 0)
        {
            message[0] = runningStatus;
        }
        else
        {
            ++pos;   // a stray data byte is skipped, as drivers do
            continue;
        }

        const auto length = (size_t) juce::jmax (1, messageLength (message[0]));

        for (size_t i = 1; i < length; ++i)
            message[i] = pos + consumed < size ? (juce::uint8) (data[pos + consumed++] & 0x7f) : 0;

        deliver (*rig, message, length);
        pos += juce::jmax ((size_t) 1, consumed);
    }

    rig->applyIncoming();
    rig->runBlocks (3, 256);
    return 0;
}
