#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace orvane
{

/** The instrument's message format: the numbers every message to and from the Orvane is
    built from, and the NRPN messages themselves. Dumps are read and written by InstrumentDump,
    NRPNs are put together from incoming controllers by NrpnAssembler.

    Everything here is plain values: nothing knows of threads, devices or parameters.
*/
namespace InstrumentProtocol
{
    /** The three manufacturer bytes that follow 0xF0 in every dump. */
    constexpr std::array<juce::uint8, 3> manufacturerId { 0x00, 0x21, 0x44 };

    /** Dump commands (the byte after the manufacturer bytes). The instrument may send either
        command of a pair; the editor only ever writes patchDumpCommand. */
    constexpr juce::uint8 patchDumpCommand = 0x5b;
    constexpr juce::uint8 patchDumpCommandAlternative = 0x5c;
    constexpr juce::uint8 stepDumpCommand = 0x5d;
    constexpr juce::uint8 stepDumpCommandAlternative = 0x5e;

    /** NRPN 10 with the value 0 asks the instrument for a patch dump. */
    constexpr int dumpRequestNrpn = 10;
    constexpr int dumpRequestValue = 0;

    /** The NRPN of every sequence step: the step number sits in bits 8..11 of the value. */
    constexpr int stepNrpn = 304;

    /** LFO link bits: NRPN 1000 + LFO number, value = target bit * 2 + on. */
    constexpr int firstLinkNrpn = 1000;
    constexpr int lastLinkNrpn = 1002;

    /** A step value (-127..128) travels as step value + stepBias (0..255). */
    constexpr int stepBias = 127;
    constexpr int maxStepByte = 255;
    constexpr int maxSteps = 16;

    /** The largest 14-bit NRPN number or value. */
    constexpr int maxDeviceValue = 16383;

    /** The controllers of an NRPN, in the order they are sent. */
    constexpr int numberMsbController = 99;
    constexpr int numberLsbController = 98;
    constexpr int valueMsbController = 6;
    constexpr int valueLsbController = 38;

    /** Bytes on the wire of one NRPN: four three-byte controller messages, no running status. */
    constexpr int bytesPerNrpn = 12;

    /** An NRPN number and its 14-bit value. */
    struct Nrpn
    {
        int number = 0;
        int value = 0;

        bool operator== (const Nrpn& other) const noexcept { return number == other.number && value == other.value; }
    };

    /** The four controller messages (99, 98, 6, 38) of an NRPN on a channel (1..16, clamped);
        number and value are clamped to 0..16383. Builds no heap memory. */
    std::array<juce::MidiMessage, 4> makeNrpnMessages (int channel, int number, int value) noexcept;

    /** The dump request, as the four controller messages of NRPN 10 = 0. */
    std::array<juce::MidiMessage, 4> makeDumpRequestMessages (int channel) noexcept;

    /** The value of NRPN 304 that sets a step (0..15) to a step value (-127..128, clamped). */
    int encodeStepValue (int stepIndex, int stepValue) noexcept;

    /** The step (0..15) an NRPN 304 value addresses. */
    int stepIndexOfValue (int value) noexcept;

    /** The LFO (0..2) a link NRPN addresses, or -1 for any other number. */
    int linkSourceOfNumber (int number) noexcept;

    /** The target bit (0..127) a link NRPN value addresses. */
    int linkTargetOfValue (int value) noexcept;

    /** What a SysEx message is to the editor. */
    enum class SysexKind
    {
        notInstrument,    // another maker's or a malformed message: passed through like any other
        unknownCommand,   // the instrument's header with a command the editor does not know: dropped
        patchDump,
        stepDump
    };

    /** Sorts a complete message (from 0xF0) by its header: the instrument's messages are at
        least six bytes long and carry its manufacturer bytes. */
    SysexKind classifySysex (const juce::uint8* message, int size) noexcept;
}

} // namespace orvane
