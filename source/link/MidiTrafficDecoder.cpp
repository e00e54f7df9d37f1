/*
 * Turns recorded messages into one line of text each. The first byte decides the path in decode:
 * 0xf0 leads to the SysEx description, a channel status to the channel message description, and
 * anything else is settled in decode itself. Only controllers leave state behind, in the assembler
 * of their port, because an NRPN arrives as several messages; one port's messages must therefore
 * be decoded in order. The entry list gives numbers their names and is asked for its present
 * state, so the same bytes can read differently later.
 */
#include "link/MidiTrafficDecoder.h"

#include "parameters/InstrumentDump.h"
#include "parameters/ParameterDescriptions.h"

namespace orvane
{

namespace
{
    /** How many data bytes a channel message of this status has; -1 for a status byte that is
        not a channel message's. */
    int dataBytesOf (juce::uint8 status) noexcept
    {
        // The mask drops the channel, so 0x93 counts as 0x90 and has two data bytes. Bytes below
        // 0x80 and system messages from 0xf0 up both end at -1, and decode tells them apart.
        switch (status & 0xf0)
        {
            case 0x80: case 0x90: case 0xa0: case 0xb0: case 0xe0: return 2;
            case 0xc0: case 0xd0: return 1;
            default: return -1;
        }
    }

    juce::String channelText (int channel) { return "ch " + juce::String (channel); }
}

juce::String MidiTrafficDecoder::Line::toText (double startMs) const
{
    // Time is relative to the caller's start: 12345 ms with a start of 10000 gives 2.345, padded
    // to nine characters so that the columns line up.
    const auto seconds = (timeMs - startMs) / 1000.0;
    return juce::String (seconds, 3).paddedLeft (' ', 9) + "  " + (isInput() ? "IN " : "OUT") + "  "
           + MidiTrafficTap::getPortName (port).paddedRight (' ', 11) + "  " + meaning + "  [" + bytes + "]";
}

MidiTrafficDecoder::MidiTrafficDecoder (const EntryIndex& entriesToUse)
    : entries (entriesToUse)
{
}

void MidiTrafficDecoder::reset() noexcept
{
    for (auto& assembler : assemblers)
        assembler.reset();
}

juce::String MidiTrafficDecoder::toHex (const std::vector<juce::uint8>& bytes, size_t maxBytes)
{
    juce::String text;

    // The padding keeps two digits for small bytes: 0x0a becomes "0A". When the text is cut, the
    // size added behind it is that of the whole message, not of the rest.
    for (size_t i = 0; i < bytes.size() && i < maxBytes; ++i)
        text << (i > 0 ? " " : "") << juce::String::toHexString ((int) bytes[i]).paddedLeft ('0', 2).toUpperCase();

    if (bytes.size() > maxBytes)
        text << juce::String (juce::CharPointer_UTF8 (" \xe2\x80\xa6 (")) << (int) bytes.size() << " bytes)";

    return text;
}

MidiTrafficDecoder::Line MidiTrafficDecoder::decode (const MidiTrafficTap::Message& message)
{
    Line line;
    line.timeMs = message.timeMs;
    line.port = message.port;
    line.bytes = toHex (message.bytes);

    const auto& bytes = message.bytes;

    // Must come first: the tests below read bytes[0], and describeSysex reads the last byte.
    if (bytes.empty())
    {
        line.meaning = "malformed: an empty message";
        return line;
    }

    if (bytes[0] == 0xf0)
    {
        // Set before the details are known, so truncated and malformed SysEx keep this kind too;
        // only SysEx that is not the instrument's is set back to other.
        line.kind = Kind::dump;
        describeSysex (bytes, line);
        return line;
    }

    const auto dataBytes = dataBytesOf (bytes[0]);

    if (dataBytes < 0)
    {
        if (bytes[0] < 0x80)
            line.meaning = "malformed: data bytes without a status byte";
        else
            line.meaning = juce::MidiMessage (bytes.data(), (int) bytes.size()).getDescription();

        return line;
    }

    // Data bytes have their top bit clear, so a value of 0x80 or more here means that another
    // status byte has slipped into the message.
    const auto dataOk = std::all_of (bytes.begin() + 1, bytes.end(), [] (juce::uint8 b) { return b < 0x80; });

    if ((int) bytes.size() != 1 + dataBytes || ! dataOk)
    {
        // Length is judged first: B0 63 is cut short, while B0 63 0F 00 or B0 63 90 makes no
        // message. Neither reaches an assembler, so bad bytes can't disturb a half-built NRPN.
        line.meaning = (int) bytes.size() < 1 + dataBytes ? "malformed: a message cut short" : "malformed: bytes that make no message";
        return line;
    }

    describeChannelMessage (juce::MidiMessage (bytes.data(), (int) bytes.size()), message.port, line);
    return line;
}

void MidiTrafficDecoder::describeChannelMessage (const juce::MidiMessage& message, MidiTrafficTap::Port port, Line& line)
{
    const auto channel = message.getChannel();

    if (message.isNoteOnOrOff())
    {
        line.kind = Kind::note;
        // JUCE treats a note-on with velocity 0 as a note-off, so 90 3C 00 reads "Note off". The
        // channel goes last because KEYBOARD IN cuts the text at its last " (" to put its own
        // ending there.
        line.meaning = juce::String (message.isNoteOn() ? "Note on " : "Note off ") + ParameterDescriptions::noteName (message.getNoteNumber())
                       + (message.isNoteOn() ? " vel " + juce::String (message.getVelocity()) : juce::String()) + " (" + channelText (channel) + ")";

        // The keyboard plays the instrument on the editor's channel.
        if (port == MidiTrafficTap::Port::keyboardIn)
            line.meaning = line.meaning.upToLastOccurrenceOf (" (", false, false) + " (KEYBOARD IN "
                           + juce::String (juce::CharPointer_UTF8 ("\xe2\x86\x92")) + " instrument "
                           + channelText (juce::roundToInt (entries.getValue (entries.findIndex ("local_midi_channel"))) + 1) + ")";

        return;
    }

    if (message.isController())
    {
        const auto controller = message.getControllerNumber();
        // Each port has its own assembler, so that NRPNs running both ways at once don't mix their
        // halves. The port's enum value is the index and must stay below numPorts.
        auto& assembler = assemblers[(size_t) port];
        const auto result = assembler.handleController (channel - 1, controller, message.getControllerValue());

        // Asked before consumed, so that the message that completes an NRPN shows the whole
        // parameter and not just its last part.
        if (result.completed.has_value())
        {
            line.kind = Kind::parameter;
            line.meaning = describeNrpn (*result.completed) + " (" + channelText (channel) + ")";
            return;
        }

        if (result.consumed)
        {
            line.kind = Kind::parameter;
            // B0 63 0F is controller 99 with value 15 and reads "NRPN number, high half = 15". Any
            // other consumed controller is called plain "value".
            const auto* part = controller == 99 ? "number, high half" : controller == 98 ? "number, low half" : controller == 6 ? "value, high half" : "value";
            line.meaning = juce::String ("NRPN ") + part + " = " + juce::String (message.getControllerValue());
            return;
        }

        line.meaning = "CC " + juce::String (controller) + " = " + juce::String (message.getControllerValue()) + " (" + channelText (channel) + ")";
        return;
    }

    line.meaning = message.getDescription();
}

juce::String MidiTrafficDecoder::describeNrpn (InstrumentProtocol::Nrpn nrpn) const
{
    // Number and value must both match; another value on the same number goes on to the entry
    // lookup.
    if (nrpn.number == InstrumentProtocol::dumpRequestNrpn && nrpn.value == InstrumentProtocol::dumpRequestValue)
        return "request patch dump";

    // The callback lets the lookup choose between entries that share a number by which is active
    // now. An index at or past size() means that no entry matched.
    const auto index = entries.findEntryForNrpn (nrpn, [this] (size_t i) { return entries.isEntryActive (i); });

    if (index >= entries.size())
        return "unknown NRPN " + juce::String (nrpn.number) + " = " + juce::String (nrpn.value);

    const auto& spec = entries.getSpec (index);
    // A device value outside the entry's range is shown as the nearest limit, so the text can
    // differ from what was sent; the hex bytes still show the real value.
    const auto value = juce::jlimit (spec.minValue, spec.maxValue, spec.fromDeviceValue (nrpn.value));
    return spec.name + " = " + ParameterDescriptions::formatValue (spec, value);
}

void MidiTrafficDecoder::describeSysex (const std::vector<juce::uint8>& bytes, Line& line) const
{
    const auto size = (int) bytes.size();
    const auto sizeText = juce::String (size) + " bytes";

    if (bytes.back() != 0xf7)
    {
        line.meaning = "truncated SysEx (" + sizeText + ", no end byte)";
        return;
    }

    using SysexKind = InstrumentProtocol::SysexKind;

    switch (InstrumentProtocol::classifySysex (bytes.data(), size))
    {
        case SysexKind::patchDump:
        case SysexKind::stepDump:
        {
            // The wording follows the kind that the parser found, not the classification, and a
            // dump that fails to parse is still reported with its size.
            const auto dump = InstrumentDump::parse (bytes.data(), size);

            if (! dump.has_value())
                line.meaning = "malformed dump (" + sizeText + ")";
            else if (dump->kind == InstrumentDump::Kind::patch)
                line.meaning = "patch dump (" + sizeText + ", " + juce::String ((int) dump->entries.size()) + " entries, "
                               + juce::String (dump->getSequenceLength()) + " steps)";
            else
                line.meaning = "step dump (" + sizeText + ", " + juce::String (dump->getSequenceLength()) + " steps)";

            return;
        }

        case SysexKind::unknownCommand:
            line.meaning = "the instrument's SysEx with an unknown command (" + sizeText + ")";
            return;

        case SysexKind::notInstrument:
            line.kind = Kind::other;
            line.meaning = "SysEx, not the instrument's (" + sizeText + ")";
            return;
    }
}

} // namespace orvane
