#pragma once

#include "parameters/InstrumentProtocol.h"

#include <array>
#include <optional>
#include <vector>

namespace orvane
{

/** A patch dump or step dump as plain values, and its bytes:

    F0 00 21 44 <command> <n> <n step values, two bytes each> [<entries, four bytes each>] F7

    A step value travels as g = value + 127 (0..255) in two 7-bit halves; an entry as its NRPN
    number and 14-bit value, two 7-bit halves each. Step dumps carry no entries.

    Reading follows the instrument's rules: a count above 16 reads as 16; a dump too short for
    the steps it announces is unusable; a count of 0 means a one-step sequence; entry bytes that
    do not make a whole group of four at the end are ignored.
*/
struct InstrumentDump
{
    enum class Kind
    {
        patch,
        step
    };

    Kind kind = Kind::patch;

    /** How many step values the dump carries (0..16); a count of 0 still means one step. */
    int numSteps = 0;

    /** Step values as read (g - 127, not clamped: the two 7-bit halves may exceed 255). */
    std::array<int, InstrumentProtocol::maxSteps> stepValues {};

    /** The entries of a patch dump, in the order they came. */
    std::vector<InstrumentProtocol::Nrpn> entries;

    /** The sequence length the dump sets: 1..16 steps. */
    int getSequenceLength() const noexcept { return juce::jmax (numSteps, 1); }

    /** Reads a complete message (from 0xF0 to its last byte); nothing for a message that is
        not one of the instrument's dumps or is too short for its own step count. */
    static std::optional<InstrumentDump> parse (const juce::uint8* message, int size);

    /** Every usable dump in a stream of bytes (a .syx file), in order: SysEx messages that are
        not the instrument's dumps, messages cut short (no 0xF7 before the next 0xF0 or the end)
        and bytes outside messages are passed over. */
    static std::vector<InstrumentDump> findAll (const juce::uint8* data, size_t size);

    /** The bytes of the dump: patch dumps with command 0x5B, step dumps with 0x5D. Step values
        are clamped to -127..128, entry numbers and values to 0..16383, numSteps to 0..16. */
    std::vector<juce::uint8> toBytes() const;

    /** The dump as one SysEx message. */
    juce::MidiMessage toMessage() const;
};

} // namespace orvane
