// The instrument's message format on its own. Expected bytes are written out literally, never
// computed with the module itself.

#include "parameters/InstrumentDump.h"
#include "parameters/NrpnAssembler.h"

#include <gtest/gtest.h>

#include <vector>

using namespace orvane;

namespace
{
    using Bytes = std::vector<juce::uint8>;
    using InstrumentProtocol::Nrpn;

    // Copies each message's raw bytes into its own vector, so that whole sequences compare by
    // value and a failed check can print them.
    template<size_t N>
    std::vector<Bytes> bytesOf (const std::array<juce::MidiMessage, N>& messages)
    {
        std::vector<Bytes> result;

        for (const auto& m : messages)
            result.emplace_back (m.getRawData(), m.getRawData() + m.getRawDataSize());

        return result;
    }

    // An empty vector arrives at the parser as size 0 with a data pointer that may be null; the
    // last check of ReadsDumps takes that path.
    std::optional<InstrumentDump> parse (const Bytes& bytes)
    {
        return InstrumentDump::parse (bytes.data(), (int) bytes.size());
    }
}

TEST (InstrumentProtocol, NrpnMessages)
{
    // Controllers 99 and 98 carry the high and low seven bits of the number, then 6 and 38 those
    // of the value. Here 231 = 1 * 128 + 103 gives 0x01 0x67, and 224 = 1 * 128 + 96 gives 0x01
    // 0x60. Channel 1 is status 0xb0.
    EXPECT_EQ (bytesOf (InstrumentProtocol::makeNrpnMessages (1, 231, 224)),
               (std::vector<Bytes> { { 0xb0, 0x63, 0x01 }, { 0xb0, 0x62, 0x67 }, { 0xb0, 0x06, 0x01 }, { 0xb0, 0x26, 0x60 } }));

    // 501 = 3 * 128 + 117 gives 0x03 0x75. A value below 128 still sends its high half, as 0.
    EXPECT_EQ (bytesOf (InstrumentProtocol::makeNrpnMessages (16, 501, 110)),
               (std::vector<Bytes> { { 0xbf, 0x63, 0x03 }, { 0xbf, 0x62, 0x75 }, { 0xbf, 0x06, 0x00 }, { 0xbf, 0x26, 0x6e } }));

    // out of range: the channel, the number and the value are clamped, never wrapped
    EXPECT_EQ (bytesOf (InstrumentProtocol::makeNrpnMessages (17, 20000, -5)),
               (std::vector<Bytes> { { 0xbf, 0x63, 0x7f }, { 0xbf, 0x62, 0x7f }, { 0xbf, 0x06, 0x00 }, { 0xbf, 0x26, 0x00 } }));

    // A dump request is an ordinary NRPN: number 10 with value 0.
    EXPECT_EQ (bytesOf (InstrumentProtocol::makeDumpRequestMessages (1)),
               (std::vector<Bytes> { { 0xb0, 0x63, 0x00 }, { 0xb0, 0x62, 0x0a }, { 0xb0, 0x06, 0x00 }, { 0xb0, 0x26, 0x00 } }));
}

TEST (InstrumentProtocol, StepAndLinkValues)
{
    // The step index sits above a low byte that holds the pitch plus 127, so pitches -127 to 128
    // fill 0 to 255. Pitch 0 of step 3 is 768 + 127 = 895.
    EXPECT_EQ (InstrumentProtocol::encodeStepValue (3, 0), 3 * 256 + 127);
    EXPECT_EQ (InstrumentProtocol::encodeStepValue (3, 128), 3 * 256 + 255);
    // -200 + 127 would be -73. Without the clamp to 0, a negative low part would borrow from the
    // step index.
    EXPECT_EQ (InstrumentProtocol::encodeStepValue (0, -200), 0);
    EXPECT_EQ (InstrumentProtocol::stepIndexOfValue (3 * 256 + 255), 3);
    // Link numbers start at 1000, so 1002 is source 2; a number below that range gives -1.
    EXPECT_EQ (InstrumentProtocol::linkSourceOfNumber (1002), 2);
    EXPECT_EQ (InstrumentProtocol::linkSourceOfNumber (999), -1);
    // The low bit is not part of the target: 89 / 2 gives 44.
    EXPECT_EQ (InstrumentProtocol::linkTargetOfValue (2 * 44 + 1), 44);
}

TEST (InstrumentProtocol, NrpnAssembly)
{
    // One incoming controller and the answer expected for it. Channels count from 0 here, while
    // makeNrpnMessages counts them from 1.
    struct Step
    {
        int channel, controller, value;
        bool consumed;
        std::optional<Nrpn> completed;
    };

    // A message can be consumed without completing anything: the first three parts are held back,
    // and the 38 delivers the Nrpn. In "99 forgets the halves" the new 99 drops the old 98, so the
    // 6 right after it passes, and the number becomes 2 * 128 + 0 = 256.
    const std::vector<std::pair<const char*, std::vector<Step>>> cases {
        { "complete", { { 0, 99, 1, true, {} }, { 0, 98, 103, true, {} }, { 0, 6, 1, true, {} }, { 0, 38, 96, true, Nrpn { 231, 224 } } } },
        { "a second 38 is not consumed", { { 0, 99, 0, true, {} }, { 0, 98, 5, true, {} }, { 0, 6, 0, true, {} }, { 0, 38, 1, true, Nrpn { 5, 1 } }, { 0, 38, 2, false, {} } } },
        { "data entry without a number", { { 3, 6, 1, false, {} }, { 3, 38, 1, false, {} }, { 3, 98, 1, false, {} } } },
        { "99 forgets the halves", { { 0, 99, 1, true, {} }, { 0, 98, 103, true, {} }, { 0, 99, 2, true, {} }, { 0, 6, 1, false, {} }, { 0, 98, 0, true, {} }, { 0, 6, 0, true, {} }, { 0, 38, 9, true, Nrpn { 256, 9 } } } },
        { "channels are apart", { { 0, 99, 1, true, {} }, { 5, 99, 2, true, {} }, { 0, 98, 103, true, {} }, { 5, 98, 0, true, {} }, { 5, 6, 0, true, {} }, { 0, 6, 1, true, {} }, { 0, 38, 96, true, Nrpn { 231, 224 } }, { 5, 38, 7, true, Nrpn { 256, 7 } } } },
        { "other controllers pass", { { 0, 99, 1, true, {} }, { 0, 7, 100, false, {} }, { 0, 98, 103, true, {} } } },
    };

    for (const auto& [name, steps] : cases)
    {
        // A new assembler for each case, since halves left over from the case before would change
        // what is consumed.
        NrpnAssembler assembler;

        for (size_t i = 0; i < steps.size(); ++i)
        {
            const auto& s = steps[i];
            const auto result = assembler.handleController (s.channel, s.controller, s.value);
            EXPECT_EQ (result.consumed, s.consumed) << name << ", message " << i;
            EXPECT_EQ (result.completed.has_value(), s.completed.has_value()) << name << ", message " << i;

            // The checks above don't stop the test on a mismatch, so both optionals must hold a
            // value before they are dereferenced.
            if (result.completed && s.completed)
            {
                EXPECT_TRUE (*result.completed == *s.completed) << name << ", message " << i;
            }
        }
    }

    // After a reset the number is forgotten, so a data entry passes just as it does when no number
    // was ever sent.
    NrpnAssembler assembler;
    assembler.handleController (0, 99, 1);
    assembler.handleController (0, 98, 103);
    assembler.reset();
    EXPECT_FALSE (assembler.handleController (0, 6, 1).consumed);
}

TEST (InstrumentProtocol, ReadsDumps)
{
    // After the command byte 0x5b come the step count, one byte pair per step and four bytes per
    // entry. The pair 0x01 0x7f is 255, less 127 is pitch 128; the group 0x01 0x67 0x00 0x05 is
    // number 231 with value 5.
    const auto patch = parse ({ 0xf0, 0x00, 0x21, 0x44, 0x5b, 0x02, 0x00, 0x7f, 0x01, 0x7f, 0x01, 0x67, 0x00, 0x05, 0xf7 });
    // ASSERT rather than EXPECT: the lines below dereference the optional.
    ASSERT_TRUE (patch.has_value());
    EXPECT_EQ (patch->kind, InstrumentDump::Kind::patch);
    EXPECT_EQ (patch->numSteps, 2);
    EXPECT_EQ (patch->getSequenceLength(), 2);
    EXPECT_EQ (patch->stepValues[0], 0);
    EXPECT_EQ (patch->stepValues[1], 128);
    ASSERT_EQ (patch->entries.size(), 1u);
    EXPECT_TRUE (patch->entries[0] == (Nrpn { 231, 5 }));

    // too short for the five steps it announces
    EXPECT_FALSE (parse ({ 0xf0, 0x00, 0x21, 0x44, 0x5b, 0x05, 0x00, 0x7f, 0xf7 }).has_value());

    // a step dump of no steps means one step; what follows the steps is not read
    const auto steps = parse ({ 0xf0, 0x00, 0x21, 0x44, 0x5e, 0x00, 0x01, 0x67, 0x00, 0x05, 0xf7 });
    ASSERT_TRUE (steps.has_value());
    EXPECT_EQ (steps->kind, InstrumentDump::Kind::step);
    // numSteps keeps the count as it was sent; getSequenceLength is what turns 0 into 1.
    EXPECT_EQ (steps->numSteps, 0);
    EXPECT_EQ (steps->getSequenceLength(), 1);
    EXPECT_TRUE (steps->entries.empty());

    // 0x5C reads as a patch dump; a trailing partial group is ignored
    const auto alternative = parse ({ 0xf0, 0x00, 0x21, 0x44, 0x5c, 0x00, 0x01, 0x67, 0x00, 0x05, 0x01, 0x66, 0x00, 0xf7 });
    ASSERT_TRUE (alternative.has_value());
    EXPECT_EQ (alternative->kind, InstrumentDump::Kind::patch);
    ASSERT_EQ (alternative->entries.size(), 1u);

    // a count above 16 reads as 16
    Bytes many { 0xf0, 0x00, 0x21, 0x44, 0x5d, 0x7f };

    // Sixteen pairs follow although the count byte says 127, so the count has to be limited before
    // the length is checked, or this dump would be refused as too short.
    for (int i = 0; i < 16; ++i)
        many.insert (many.end(), { 0x00, 0x7f });

    many.push_back (0xf7);
    const auto sixteen = parse (many);
    ASSERT_TRUE (sixteen.has_value());
    EXPECT_EQ (sixteen->numSteps, 16);

    // not the instrument's, or not a dump
    EXPECT_FALSE (parse ({ 0xf0, 0x00, 0x21, 0x45, 0x5b, 0x00, 0xf7 }).has_value());
    EXPECT_FALSE (parse ({ 0xf0, 0x00, 0x21, 0x44, 0x7f, 0x00, 0xf7 }).has_value());
    // With the count byte absent, the closing 0xf7 must not be taken for it.
    EXPECT_FALSE (parse ({ 0xf0, 0x00, 0x21, 0x44, 0x5b, 0xf7 }).has_value());
    EXPECT_FALSE (parse ({}).has_value());
}

TEST (InstrumentProtocol, SortsSysexByItsHeader)
{
    using Kind = InstrumentProtocol::SysexKind;

    const std::vector<std::pair<Bytes, Kind>> cases {
        { { 0xf0, 0x00, 0x21, 0x44, 0x5b, 0x00, 0xf7 }, Kind::patchDump },
        { { 0xf0, 0x00, 0x21, 0x44, 0x5e, 0x00, 0xf7 }, Kind::stepDump },
        { { 0xf0, 0x00, 0x21, 0x44, 0x7f, 0x00, 0xf7 }, Kind::unknownCommand },
        { { 0xf0, 0x00, 0x21, 0x44, 0x5b, 0xf7 }, Kind::patchDump },   // the header is enough; the parser judges the rest
        { { 0xf0, 0x00, 0x21, 0x44, 0xf7 }, Kind::notInstrument },
        { { 0xf0, 0x7e, 0x00, 0x06, 0x01, 0xf7 }, Kind::notInstrument },
    };

    for (const auto& [bytes, kind] : cases)
        EXPECT_EQ (InstrumentProtocol::classifySysex (bytes.data(), (int) bytes.size()), kind) << juce::String::toHexString (bytes.data(), (int) bytes.size());
}

TEST (InstrumentProtocol, WritesDumps)
{
    // The kind is left at its default, which writes command 0x5b. Pitch -127 becomes 0x00 0x00,
    // 128 becomes 0x01 0x7f, and 5 becomes 132, or 0x01 0x04. The value 16383 is the largest that
    // two seven-bit halves can hold.
    InstrumentDump dump;
    dump.numSteps = 4;
    dump.stepValues = { 0, -127, 128, 5 };
    dump.entries = { { 231, 5 }, { 501, 16383 } };

    EXPECT_EQ (dump.toBytes(), (Bytes { 0xf0, 0x00, 0x21, 0x44, 0x5b, 0x04, 0x00, 0x7f, 0x00, 0x00, 0x01, 0x7f, 0x01, 0x04,
                                        0x01, 0x67, 0x00, 0x05, 0x03, 0x75, 0x7f, 0x7f, 0xf7 }));

    // out of range step values are clamped into the byte pair's 0..255
    dump.numSteps = 2;
    // 200 + 127 = 327 is held at 255, and -300 + 127 = -173 at 0. A step dump is written with
    // 0x5d, though 0x5e is read as one too.
    dump.stepValues = { 200, -300 };
    dump.entries.clear();
    dump.kind = InstrumentDump::Kind::step;
    EXPECT_EQ (dump.toBytes(), (Bytes { 0xf0, 0x00, 0x21, 0x44, 0x5d, 0x02, 0x01, 0x7f, 0x00, 0x00, 0xf7 }));

    const auto message = dump.toMessage();
    EXPECT_TRUE (message.isSysEx());
    // Five bytes up to the command, one count, two pairs and the closing 0xf7 make 11, so the
    // frame bytes are in the message once and not added again.
    EXPECT_EQ (message.getRawDataSize(), 11);
}
