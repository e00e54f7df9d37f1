#pragma once

#include "entries/EntryIndex.h"
#include "link/MidiTrafficTap.h"
#include "parameters/NrpnAssembler.h"

#include <array>

namespace orvane
{

/** Says what a message on the cable means in the instrument's own terms: "OP 2 Level = 54",
    "request patch dump", "patch dump (923 bytes, 232 entries)", "Note on C4 vel 100", an NRPN
    that matches no entry as "unknown NRPN 1234 = 5", a malformed message as such.

    NRPNs are put together per port (each port's messages must come in order); the controller
    messages that only begin one say which part they are. Where entries share an NRPN number,
    the one in use now (by its gate's value in the tree) names it. Message thread. */
class MidiTrafficDecoder
{
public:
    enum class Kind
    {
        note,
        parameter,
        dump,
        other
    };

    struct Line
    {
        double timeMs = 0.0;
        MidiTrafficTap::Port port = MidiTrafficTap::Port::midiIn;
        Kind kind = Kind::other;
        juce::String bytes;     // "B0 63 0F"
        juce::String meaning;   // "OP 2 Level = 54"

        bool isInput() const noexcept { return MidiTrafficTap::isInput (port); }

        /** The whole line as the monitor shows and saves it. */
        juce::String toText (double startMs) const;
    };

    explicit MidiTrafficDecoder (const EntryIndex& entries);

    Line decode (const MidiTrafficTap::Message& message);

    /** Forgets every half-assembled NRPN. */
    void reset() noexcept;

    /** The bytes as upper-case hexadecimal pairs, the first maxBytes of them ("… (923 bytes)"). */
    static juce::String toHex (const std::vector<juce::uint8>& bytes, size_t maxBytes = 24);

private:
    void describeChannelMessage (const juce::MidiMessage& message, MidiTrafficTap::Port port, Line& line);
    void describeSysex (const std::vector<juce::uint8>& bytes, Line& line) const;
    juce::String describeNrpn (InstrumentProtocol::Nrpn nrpn) const;

    const EntryIndex& entries;
    std::array<NrpnAssembler, MidiTrafficTap::numPorts> assemblers;
};

} // namespace orvane
