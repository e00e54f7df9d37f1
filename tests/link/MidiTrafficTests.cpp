/*
 * Checks how recorded MIDI traffic is captured and then put into words. The first test feeds raw
 * messages to a decoder built on the processor's entry index, so the same bytes can read
 * differently depending on the parameter values set beforehand. The decoder keeps state between
 * calls, because an NRPN arrives as four separate controller messages and has its full meaning
 * only at the fourth. The second test drives the tap alone with a hand-moved clock: record()
 * stores bytes per port, and take() empties all ports into one list ordered by time.
 */
#include "support/ProcessorFixture.h"

#include "link/MidiTrafficDecoder.h"
#include "parameters/InstrumentDump.h"
#include "parameters/InstrumentProtocol.h"

using namespace orvane;

namespace
{
    using Port = MidiTrafficTap::Port;
    using Kind = MidiTrafficDecoder::Kind;
    using Bytes = std::vector<juce::uint8>;

    Bytes bytesOf (const juce::MidiMessage& m) { return Bytes (m.getRawData(), m.getRawData() + m.getRawDataSize()); }

    // Keeps the four controllers of one NRPN as separate byte vectors, in sending order: number
    // high half, number low half, value high half, value low half. The tests index into this order
    // to deliver only part of an NRPN.
    std::vector<Bytes> nrpnBytes (int channel, int number, int value)
    {
        std::vector<Bytes> result;

        for (const auto& m : InstrumentProtocol::makeNrpnMessages (channel, number, value))
            result.push_back (bytesOf (m));

        return result;
    }

    // The looked-up spec is dereferenced without a check, here and in deviceValue, so an id must
    // exist in the catalogue.
    int nrpnOf (const char* id) { return findParameterSpec (id)->nrpn; }
    int deviceValue (const char* id, float value) { return findParameterSpec (id)->toDeviceValue (value); }
}

TEST_F (ProcessorFixture, TheMonitorsDecoderSaysWhatEachMessageMeans)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, float>> tree;   // values set first (gates, channel)
        Port port;
        std::vector<Bytes> messages;                       // the last one's line is checked
        Kind kind;
        juce::String meaning;
    };

    InstrumentDump patch;
    // Entries hold device values, not screen values: algorithm 2 is 2 << 5 = 64, and level 54 is
    // 54 << 2 = 216. No step count is set here, and the expected text for this dump reads "2
    // entries, 1 steps".
    patch.entries = { { nrpnOf ("algorithm"), 2 << 5 }, { nrpnOf ("op1_level"), 54 << 2 } };
    InstrumentDump steps;
    steps.kind = InstrumentDump::Kind::step;
    steps.numSteps = 4;

    const auto request = InstrumentProtocol::makeDumpRequestMessages (1);
    // The arrow is spelled as its three UTF-8 bytes and wrapped in CharPointer_UTF8, since a
    // juce::String made from a plain char pointer expects ASCII.
    const auto arrow = juce::String (juce::CharPointer_UTF8 ("\xe2\x86\x92"));

    // Numbers shown to the user count from one where the stored ones count from zero: step index 2
    // reads "Arp Step 3", and local_midi_channel 5 reads "ch 6". NRPN 222 appears twice because
    // two entries share it, and lfo0_midi_sync decides which one is named. Note names put 60 at
    // C4, so 48 is C3. Dump lengths are taken from toBytes() so that the expected text follows the
    // encoder.
    const Case cases[] {
        { "an edit", {}, Port::midiOut, nrpnBytes (1, nrpnOf ("op1_level"), deviceValue ("op1_level", 54.0f)), Kind::parameter, "OP 2 Level = 54 (ch 1)" },
        { "the instrument's knob", {}, Port::midiIn, nrpnBytes (3, nrpnOf ("feedback"), deviceValue ("feedback", 5.0f)), Kind::parameter, "Feedback = 5 (ch 3)" },
        { "a choice", {}, Port::midiOut, nrpnBytes (1, nrpnOf ("voicing"), deviceValue ("voicing", 3.0f)), Kind::parameter, "Voicing Mode = UNISON (ch 1)" },
        { "a shared number, free rate", { { "lfo0_midi_sync", 0.0f } }, Port::midiOut, nrpnBytes (1, 222, deviceValue ("lfo0_rate", 20.0f)), Kind::parameter, "LFO 1 Rate = 20 (ch 1)" },
        { "a shared number, synced", { { "lfo0_midi_sync", 1.0f } }, Port::midiOut, nrpnBytes (1, 222, deviceValue ("lfo0_rate_sync", 5.0f)), Kind::parameter, "LFO 1 Sync Division = 1/4 (ch 1)" },
        { "a step", {}, Port::midiOut, nrpnBytes (1, InstrumentProtocol::stepNrpn, InstrumentProtocol::encodeStepValue (2, 7)), Kind::parameter, "Arp Step 3 = +7 semitones (ch 1)" },
        { "a link", {}, Port::midiOut, nrpnBytes (1, InstrumentProtocol::firstLinkNrpn + 1, deviceValue ("link_lfo1_fat", 1.0f)), Kind::parameter, "LFO 2 -> Fat = On (ch 1)" },
        { "the dump request", {}, Port::midiOut, { bytesOf (request[0]), bytesOf (request[1]), bytesOf (request[2]), bytesOf (request[3]) }, Kind::parameter, "request patch dump (ch 1)" },
        { "the first part of an NRPN", {}, Port::midiOut, { bytesOf (request[0]) }, Kind::parameter, "NRPN number, high half = 0" },
        { "an unknown NRPN", {}, Port::midiIn, nrpnBytes (1, 1234, 5), Kind::parameter, "unknown NRPN 1234 = 5 (ch 1)" },
        { "a patch dump", {}, Port::midiIn, { patch.toBytes() }, Kind::dump, "patch dump (" + juce::String ((int) patch.toBytes().size()) + " bytes, 2 entries, 1 steps)" },
        { "a step dump", {}, Port::midiOut, { steps.toBytes() }, Kind::dump, "step dump (" + juce::String ((int) steps.toBytes().size()) + " bytes, 4 steps)" },
        { "a truncated dump", {}, Port::midiIn, { Bytes { 0xf0, 0x00, 0x21, 0x44, 0x5b, 0x01 } }, Kind::dump, "truncated SysEx (6 bytes, no end byte)" },
        { "another maker's SysEx", {}, Port::hostIn, { Bytes { 0xf0, 0x43, 0x10, 0x01, 0xf7 } }, Kind::other, "SysEx, not the instrument's (5 bytes)" },
        { "the instrument's unknown command", {}, Port::midiIn, { Bytes { 0xf0, 0x00, 0x21, 0x44, 0x7a, 0x00, 0xf7 } }, Kind::dump, "the instrument's SysEx with an unknown command (7 bytes)" },
        { "a note from the editor", {}, Port::midiOut, { bytesOf (juce::MidiMessage::noteOn (6, 60, (juce::uint8) 100)) }, Kind::note, "Note on C4 vel 100 (ch 6)" },
        { "a note from the keyboard", { { "local_midi_channel", 5.0f } }, Port::keyboardIn, { bytesOf (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 90)) }, Kind::note, "Note on C3 vel 90 (KEYBOARD IN " + arrow + " instrument ch 6)" },
        { "a note off from the host", {}, Port::hostOut, { bytesOf (juce::MidiMessage::noteOff (2, 61)) }, Kind::note, "Note off C#4 (ch 2)" },
        { "a controller", {}, Port::keyboardIn, { bytesOf (juce::MidiMessage::controllerEvent (1, 7, 100)) }, Kind::other, "CC 7 = 100 (ch 1)" },
        { "a message cut short", {}, Port::midiIn, { Bytes { 0x90, 0x3c } }, Kind::other, "malformed: a message cut short" },
        { "data without status", {}, Port::midiIn, { Bytes { 0x3c, 0x40 } }, Kind::other, "malformed: data bytes without a status byte" },
        { "a status byte among the data", {}, Port::midiIn, { Bytes { 0x90, 0x3c, 0x90 } }, Kind::other, "malformed: bytes that make no message" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // These go in before anything is decoded, because the expected meaning depends on them, as
        // with the sync switch behind NRPN 222.
        for (const auto& [id, value] : c.tree)
            set (id, value);

        // A new decoder for each case, so that half an NRPN left by one case, such as "the first
        // part of an NRPN", cannot colour the next.
        MidiTrafficDecoder decoder (processor->getEntryIndex());
        MidiTrafficDecoder::Line line;

        // Each result overwrites the one before. For an NRPN the first three lines are discarded
        // and the fourth, which completes the value, is checked.
        for (const auto& bytes : c.messages)
            line = decoder.decode ({ 1000.0, c.port, bytes });

        EXPECT_EQ (line.meaning, c.meaning);
        EXPECT_EQ (line.kind, c.kind);
        EXPECT_EQ (line.port, c.port);
        // The hex covers the last message alone, even when the meaning was built up from four.
        EXPECT_EQ (line.bytes, MidiTrafficDecoder::toHex (c.messages.back()));
        // "IN " carries a trailing space, which makes it as wide as "OUT".
        EXPECT_TRUE (line.toText (0.0).contains (MidiTrafficTap::isInput (c.port) ? "IN " : "OUT")) << line.toText (0.0);

        // The processor is shared by the whole table, so changed values go back to their defaults;
        // otherwise the channel set for the keyboard case would still apply to later ones.
        for (const auto& [id, value] : c.tree)
            set (id, findParameterSpec (id)->defaultValue);
    }

    // NRPNs are put together per port: halves on another port do not complete them
    MidiTrafficDecoder decoder (processor->getEntryIndex());
    // The four parts are dealt out on purpose: the number goes to midiOut, the value first to
    // midiIn.
    const auto parts = nrpnBytes (1, nrpnOf ("fat"), deviceValue ("fat", 12.0f));
    decoder.decode ({ 0.0, Port::midiOut, parts[0] });
    decoder.decode ({ 0.0, Port::midiOut, parts[1] });
    decoder.decode ({ 0.0, Port::midiIn, parts[2] });
    // midiIn has seen a value but no number, so it must not borrow the number that midiOut holds.
    EXPECT_FALSE (decoder.decode ({ 0.0, Port::midiIn, parts[3] }).meaning.startsWith ("Fat ="));
    decoder.decode ({ 0.0, Port::midiOut, parts[2] });
    // midiOut still remembers its number after the traffic on midiIn, so its own two value halves
    // complete the NRPN as 12.
    EXPECT_TRUE (decoder.decode ({ 0.0, Port::midiOut, parts[3] }).meaning.startsWith ("Fat = 12"));
}

TEST (MidiTrafficTap, CopiesOnlyWhileOnMergesPortsByTimeAndCountsWhatDoesNotFit)
{
    SteppedClock clock;
    // The capacity of 64 is small enough for two 40-byte messages to overflow one port's buffer.
    MidiTrafficTap tap (clock, 64);
    const juce::uint8 note[] { 0x90, 60, 100 };

    tap.record (MidiTrafficTap::Port::midiOut, note, 3);
    EXPECT_TRUE (tap.take().empty());   // off: nothing copied
    EXPECT_EQ (tap.getNumDropped(), 0);

    tap.setEnabled (true);
    // Time moves on before each record, giving the three messages distinct stamps; the merge
    // across ports is checked against these.
    clock.advance (10.0);
    tap.record (MidiTrafficTap::Port::midiOut, note, 3);
    clock.advance (10.0);
    // The length argument decides how much is copied: with 2, only 0x90 and 60 are kept, although
    // the array holds three bytes.
    tap.record (MidiTrafficTap::Port::midiIn, note, 2);
    clock.advance (10.0);
    tap.record (MidiTrafficTap::Port::hostOut, note, 1);

    auto taken = tap.take();
    ASSERT_EQ (taken.size(), 3u);
    EXPECT_EQ (taken[0].port, MidiTrafficTap::Port::midiOut);
    EXPECT_EQ (taken[1].port, MidiTrafficTap::Port::midiIn);
    EXPECT_EQ (taken[1].bytes, (Bytes { 0x90, 60 }));
    EXPECT_EQ (taken[2].port, MidiTrafficTap::Port::hostOut);
    EXPECT_TRUE (taken[0].timeMs < taken[1].timeMs && taken[1].timeMs < taken[2].timeMs);

    // a port's buffer full: what does not fit is counted, what fits is kept, in order
    const std::vector<juce::uint8> big (40, 0xf7);
    // The first 40 bytes fit; the second message would need 80 of 64 and is dropped whole, so one
    // loss is counted and no partial message turns up below.
    tap.record (MidiTrafficTap::Port::midiIn, big.data(), (int) big.size());
    tap.record (MidiTrafficTap::Port::midiIn, big.data(), (int) big.size());
    EXPECT_EQ (tap.getNumDropped(), 1);
    tap.record (MidiTrafficTap::Port::midiOut, note, 3);   // another port's buffer has room
    taken = tap.take();
    ASSERT_EQ (taken.size(), 2u);
    EXPECT_EQ (taken[0].bytes.size(), 40u);
    EXPECT_EQ (taken[1].bytes.size(), 3u);

    // the ring goes round: many messages, none lost while they are taken in time
    for (int i = 0; i < 500; ++i)
    {
        // 500 messages of 3 bytes are 1500 bytes through a buffer of 64, so the write position
        // wraps many times. Taking after each record keeps room free.
        tap.record (MidiTrafficTap::Port::midiOut, note, 3);
        ASSERT_EQ (tap.take().size(), 1u);
    }

    // Still the one loss from above: take() does not reset the count, and the wrapping added none.
    EXPECT_EQ (tap.getNumDropped(), 1);
}
