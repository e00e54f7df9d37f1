/*
 * Builds the controller messages of an NRPN, packs and unpacks the values of step and link NRPNs,
 * and sorts SysEx messages by their header. These are free functions without state, so calls need
 * no order. The building functions clamp their arguments; the reading ones mask or compare
 * instead.
 */
#include "parameters/InstrumentProtocol.h"

#include <cstring>

namespace orvane
{

namespace InstrumentProtocol
{
    std::array<juce::MidiMessage, 4> makeNrpnMessages (int channel, int number, int value) noexcept
    {
        const auto c = juce::jlimit (1, 16, channel);
        const auto n = juce::jlimit (0, maxDeviceValue, number);
        const auto v = juce::jlimit (0, maxDeviceValue, value);

        // Number 304 goes out as 2 and 48. NrpnAssembler refuses a part that comes before those it
        // needs, so this order matters.
        return { juce::MidiMessage::controllerEvent (c, numberMsbController, n >> 7),
                 juce::MidiMessage::controllerEvent (c, numberLsbController, n & 0x7f),
                 juce::MidiMessage::controllerEvent (c, valueMsbController, v >> 7),
                 juce::MidiMessage::controllerEvent (c, valueLsbController, v & 0x7f) };
    }

    std::array<juce::MidiMessage, 4> makeDumpRequestMessages (int channel) noexcept
    {
        return makeNrpnMessages (channel, dumpRequestNrpn, dumpRequestValue);
    }

    int encodeStepValue (int stepIndex, int stepValue) noexcept
    {
        const auto step = juce::jlimit (0, maxSteps - 1, stepIndex);
        // Step 3 with value 0 gives 3 * 256 + 127 = 895; the highest result, 4095, still fits in
        // 14 bits.
        return step * 256 + juce::jlimit (0, maxStepByte, stepValue + stepBias);
    }

    int stepIndexOfValue (int value) noexcept
    {
        return (value >> 8) & 0x0f;
    }

    int linkSourceOfNumber (int number) noexcept
    {
        return number >= firstLinkNrpn && number <= lastLinkNrpn ? number - firstLinkNrpn : -1;
    }

    int linkTargetOfValue (int value) noexcept
    {
        return (value >> 1) & 0x7f;
    }

    SysexKind classifySysex (const juce::uint8* message, int size) noexcept
    {
        // The size is tested before the bytes are read, as the command sits at index 4. The
        // closing byte is not looked at.
        if (message == nullptr || size < 6 || message[0] != 0xf0
            || std::memcmp (message + 1, manufacturerId.data(), manufacturerId.size()) != 0)
            return SysexKind::notInstrument;

        switch (message[4])
        {
            case patchDumpCommand:
            case patchDumpCommandAlternative:
                return SysexKind::patchDump;

            case stepDumpCommand:
            case stepDumpCommandAlternative:
                return SysexKind::stepDump;

            default:
                return SysexKind::unknownCommand;
        }
    }
}

} // namespace orvane
