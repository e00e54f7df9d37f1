/*
 * Translates between the instrument's dump bytes and an InstrumentDump. findAll cuts a byte stream
 * into whole messages and gives them to parse, which lets classifySysex judge the header before it
 * reads steps and entries. toBytes goes the other way and clamps what it writes, so out-of-range
 * fields still give 7-bit data; toMessage wraps its result. Reading refuses a message by returning
 * nothing, while writing has no failure result.
 */
#include "parameters/InstrumentDump.h"

#include <limits>

namespace orvane
{

namespace
{
    using namespace InstrumentProtocol;

    constexpr int headerBytes = 6;   // F0, three manufacturer bytes, command, count
    constexpr int firstStepByte = 6;

    void appendSevenBitHalves (std::vector<juce::uint8>& bytes, int value)
    {
        // A value of 300 becomes 2 and 44 (2 * 128 + 44). Bits above the fourteenth are dropped,
        // so callers clamp first.
        bytes.push_back ((juce::uint8) ((value >> 7) & 0x7f));
        bytes.push_back ((juce::uint8) (value & 0x7f));
    }
}

std::optional<InstrumentDump> InstrumentDump::parse (const juce::uint8* message, int size)
{
    const auto sysexKind = classifySysex (message, size);

    if (sysexKind != SysexKind::patchDump && sysexKind != SysexKind::stepDump)
        return std::nullopt;

    // Everything between the 0xF0 and the last byte, which closes the message.
    const auto bodyEnd = size - 1;

    // classifySysex vouches for six bytes; a dump needs a seventh, the closing one, after the
    // count.
    if (bodyEnd < headerBytes)
        return std::nullopt;

    InstrumentDump dump;
    dump.kind = sysexKind == SysexKind::patchDump ? Kind::patch : Kind::step;
    dump.numSteps = juce::jmin ((int) message[5], maxSteps);

    if (bodyEnd < firstStepByte + 2 * dump.numSteps)
        return std::nullopt;

    for (int i = 0; i < dump.numSteps; ++i)
    {
        const auto pos = firstStepByte + 2 * i;
        // Halves of 1 and 0 make 128, which is a step value of 1.
        dump.stepValues[(size_t) i] = message[pos] * 128 + message[pos + 1] - stepBias;
    }

    if (dump.kind == Kind::patch)
    {
        auto pos = firstStepByte + 2 * dump.numSteps;
        dump.entries.reserve ((size_t) juce::jmax (0, (bodyEnd - pos) / 4));

        for (; pos + 4 <= bodyEnd; pos += 4)
            dump.entries.push_back ({ message[pos] * 128 + message[pos + 1], message[pos + 2] * 128 + message[pos + 3] });
    }

    return dump;
}

std::vector<InstrumentDump> InstrumentDump::findAll (const juce::uint8* data, size_t size)
{
    std::vector<InstrumentDump> dumps;

    // The loop header has no step: each branch moves start forward itself, which is what ends the
    // loop.
    for (size_t start = 0; start < size;)
    {
        if (data[start] != 0xf0)
        {
            ++start;
            continue;
        }

        auto end = start + 1;

        while (end < size && data[end] != 0xf7 && data[end] != 0xf0)
            ++end;

        if (end >= size || data[end] == 0xf0)
        {
            start = end;   // cut short: the next message (or nothing) begins here
            continue;
        }

        if (end - start + 1 <= (size_t) std::numeric_limits<int>::max())
            if (auto dump = parse (data + start, (int) (end - start + 1)))
                dumps.push_back (std::move (*dump));

        // Also reached when parse refused the message, so it is passed over as a whole.
        start = end + 1;
    }

    return dumps;
}

std::vector<juce::uint8> InstrumentDump::toBytes() const
{
    // numSteps is a public field and sets how far stepValues is read below, so it must be held to
    // the array's size.
    const auto count = juce::jlimit (0, maxSteps, numSteps);
    const auto withEntries = kind == Kind::patch;

    std::vector<juce::uint8> bytes;
    bytes.reserve ((size_t) (headerBytes + 2 * count + (withEntries ? 4 * (int) entries.size() : 0) + 1));
    bytes.push_back (0xf0);
    bytes.insert (bytes.end(), manufacturerId.begin(), manufacturerId.end());
    // A dump read with the alternative command is written back with the main one, since kind does
    // not keep which it was.
    bytes.push_back (withEntries ? patchDumpCommand : stepDumpCommand);
    bytes.push_back ((juce::uint8) count);

    for (int i = 0; i < count; ++i)
        appendSevenBitHalves (bytes, juce::jlimit (0, maxStepByte, stepValues[(size_t) i] + stepBias));

    if (withEntries)
    {
        for (const auto& entry : entries)
        {
            appendSevenBitHalves (bytes, juce::jlimit (0, maxDeviceValue, entry.number));
            appendSevenBitHalves (bytes, juce::jlimit (0, maxDeviceValue, entry.value));
        }
    }

    bytes.push_back (0xf7);
    return bytes;
}

juce::MidiMessage InstrumentDump::toMessage() const
{
    const auto bytes = toBytes();
    return juce::MidiMessage (bytes.data(), (int) bytes.size());
}

} // namespace orvane
