/*
 * Feeds controller messages, NRPNs and raw SysEx to the processor and checks which of them become
 * parameter changes and which travel on to the instrument. The fixture's receive() and
 * receiveNrpn() hand in the input, and applyIncoming() has to run before the tests look for new
 * parameter values. What was passed on is read back from the virtual instrument, whose message
 * list keeps growing until a test clears it.
 */
#include "support/ProcessorFixture.h"

namespace
{
    class IncomingMidi : public ProcessorFixture
    {
    protected:
        IncomingMidi() { openInstrument(); }

        /** Counts begin/end gesture pairs and value changes of one parameter. */
        struct GestureCounter final : juce::AudioProcessorParameter::Listener
        {
            // The parameter index is ignored, so one counter has to listen to one parameter for
            // its numbers to mean anything.
            void parameterValueChanged (int, float) override { ++changes; }
            void parameterGestureChanged (int, bool starting) override { starting ? ++begins : ++ends; }

            int changes = 0, begins = 0, ends = 0;
        };
    };
}

TEST_F (IncomingMidi, AssemblesNrpnsOnEveryChannel)
{
    // The value sits in the upper bits of the data: 224 / 32 = 7 here, and 96 / 32 = 3 on channel
    // 5.
    receiveNrpn (1, 231, 224);
    applyIncoming();
    EXPECT_EQ (get ("algorithm"), 7.0f);

    receiveNrpn (5, 231, 96);
    applyIncoming();
    EXPECT_EQ (get ("algorithm"), 3.0f);

    // interleaved on two channels, each assembled on its own
    receive (juce::MidiMessage::controllerEvent (2, 99, 230 >> 7));
    // Channel 3 slips its halves between those of channel 2, so a shared assembler would mix up
    // 230 and 221. Kept apart, channel 2 ends with 1 × 128 + 0 = 128, which is feedback 128 / 32 =
    // 4, and channel 3 with 0 × 128 + 48 = 48, which is glide 48 / 16 = 3.
    receive (juce::MidiMessage::controllerEvent (3, 99, 221 >> 7));
    receive (juce::MidiMessage::controllerEvent (2, 98, 230 & 0x7f));
    receive (juce::MidiMessage::controllerEvent (3, 98, 221 & 0x7f));
    receive (juce::MidiMessage::controllerEvent (3, 6, 0));
    receive (juce::MidiMessage::controllerEvent (2, 6, 1));
    receive (juce::MidiMessage::controllerEvent (2, 38, 0));
    receive (juce::MidiMessage::controllerEvent (3, 38, 48));
    applyIncoming();
    EXPECT_EQ (get ("feedback"), 4.0f);
    EXPECT_EQ (get ("glide"), 3.0f);

    EXPECT_TRUE (instrument->getReceivedMessages().empty());   // all consumed, nothing passed through
}

TEST_F (IncomingMidi, IncompleteNumbersAreNotConsumed)
{
    const auto dataEntry = juce::MidiMessage::controllerEvent (1, 6, 5);

    receive (dataEntry);   // no parameter number yet: passed through
    EXPECT_EQ (instrument->getReceivedMessages().size(), 1u);

    // This NRPN is consumed and sets feedback to 64 / 32 = 2, so the count below rises by the
    // stray 38 alone.
    receiveNrpn (1, 230, 64);
    receive (juce::MidiMessage::controllerEvent (1, 38, 0));   // a second 38 after a complete NRPN
    EXPECT_EQ (instrument->getReceivedMessages().size(), 2u);

    // 1 × 128 + 103 is 231, the number of algorithm. The three number halves are swallowed, and
    // the data entry after them is what raises the count to 3.
    receive (juce::MidiMessage::controllerEvent (1, 99, 1));
    receive (juce::MidiMessage::controllerEvent (1, 98, 103));
    receive (juce::MidiMessage::controllerEvent (1, 99, 2));   // starts over: the lower half is forgotten
    receive (dataEntry);
    EXPECT_EQ (instrument->getReceivedMessages().size(), 3u);

    set ("local_pass_midi", 0.0f);
    receive (dataEntry);   // dropped while passing is off
    EXPECT_EQ (instrument->getReceivedMessages().size(), 3u);

    // prepareToPlay forgets half an NRPN
    receive (juce::MidiMessage::controllerEvent (1, 99, 1));
    receive (juce::MidiMessage::controllerEvent (1, 98, 103));
    processor->prepareToPlay (48000.0, 512);
    // Passing has to be on again before the data entry arrives. Had the number survived
    // prepareToPlay, the entry would be taken as its data and the count would stay at 3.
    set ("local_pass_midi", 1.0f);
    receive (dataEntry);
    EXPECT_EQ (instrument->getReceivedMessages().size(), 4u);

    applyIncoming();
    EXPECT_EQ (get ("feedback"), 2.0f);
    EXPECT_EQ (get ("algorithm"), 0.0f);
}

TEST_F (IncomingMidi, SharedNumbersStepsAndLinks)
{
    receiveNrpn (1, 222, 110);
    applyIncoming();
    EXPECT_EQ (get ("lfo0_rate"), 27.0f);   // 63 × 110 / 255 = 27.18
    EXPECT_EQ (get ("lfo0_rate_sync"), 0.0f);

    // With sync on, the same number and the same data go to lfo0_rate_sync instead of lfo0_rate.
    set ("lfo0_midi_sync", 1.0f);
    receiveNrpn (1, 222, 110);
    applyIncoming();
    EXPECT_EQ (get ("lfo0_rate_sync"), 5.0f);

    // The high byte selects the step and the low byte holds the value plus 127, so 127 means 0 and
    // 255 means 128. Both messages wait for one update, so values that share a number but belong
    // to different steps must not replace one another.
    receiveNrpn (1, 304, 3 * 256 + 127);
    receiveNrpn (1, 304, 4 * 256 + 255);
    applyIncoming();
    EXPECT_EQ (get ("arp_step_3"), 0.0f);
    EXPECT_EQ (get ("arp_step_4"), 128.0f);

    // The lowest bit switches the link and the bits above it select the target: 41 turns target 20
    // on, and 85 turns target 42 on. The even numbers 40 and 84 turn them off again further down.
    receiveNrpn (1, 1001, 2 * 20 + 1);
    receiveNrpn (1, 1000, 85);
    applyIncoming();
    EXPECT_EQ (get ("link_lfo1_op1_level"), 1.0f);
    EXPECT_EQ (get ("link_lfo0_algorithm"), 1.0f);

    receiveNrpn (1, 1001, 2 * 20);
    receiveNrpn (1, 1000, 84);
    receiveNrpn (1, 1000, 7);    // bit 3 belongs to no target
    receiveNrpn (1, 10, 0);      // a number no entry uses
    receiveNrpn (1, 200, 300);   // out of range: clamped
    applyIncoming();
    EXPECT_EQ (get ("link_lfo1_op1_level"), 0.0f);
    EXPECT_EQ (get ("link_lfo0_algorithm"), 0.0f);
    EXPECT_EQ (get ("led_brightness"), 15.0f);

    // Neither the bit without a target nor the unused number may leave a trace in this stretch of
    // the catalogue.
    for (size_t i = 111; i < 246; ++i)
        EXPECT_EQ (processor->getParameters().getRawParameterValue (getParameterCatalogue()[i].id)->load(), 0.0f);
}

TEST_F (IncomingMidi, ManyValuesBetweenUpdatesMakeOneGesture)
{
    GestureCounter counter;
    // The listener is a local object, so it has to be removed again before the test returns.
    parameter ("volume").addListener (&counter);

    for (int i = 0; i < 10; ++i)
        receiveNrpn (1, 229, 20 * i);

    // Ten values from 0 to 180 are waiting by now; the last one wins and the nine before it cause
    // no change of their own.
    applyIncoming();
    parameter ("volume").removeListener (&counter);

    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);
    EXPECT_EQ (counter.changes, 1);
    EXPECT_EQ (get ("volume"), 44.0f);   // 63 × 180 / 255 = 44.47

    runBlocks (3);
    EXPECT_TRUE (sentNrpns().empty());   // never echoed
}

TEST_F (IncomingMidi, PassThroughAndSysexRouting)
{
    const auto noteOn = juce::MidiMessage::noteOn (2, 64, (juce::uint8) 100);
    // Its opening bytes match the instrument's header, so it is kept back although it holds no
    // usable dump. The short message further down breaks off inside that header and therefore
    // counts as foreign.
    const juce::uint8 otherDump[] { 0xf0, 0x00, 0x21, 0x44, 0x7f, 0x01, 0xf7 };
    const juce::uint8 universal[] { 0xf0, 0x7e, 0x7f, 0x06, 0x01, 0xf7 };
    const juce::uint8 shortSysex[] { 0xf0, 0x00, 0x21, 0xf7 };

    receive (noteOn);
    receive (juce::MidiMessage (otherDump, (int) sizeof (otherDump)));
    receive (juce::MidiMessage (universal, (int) sizeof (universal)));
    receive (juce::MidiMessage (shortSysex, (int) sizeof (shortSysex)));
    receive (juce::MidiMessage::pitchWheel (1, 9000));

    const auto bytes = sentBytes();
    // Five messages went in and four come out. The assertion stops the test here because the lines
    // below index into the list.
    ASSERT_EQ (bytes.size(), 4u);
    EXPECT_EQ (bytes[0], std::vector<juce::uint8> (noteOn.getRawData(), noteOn.getRawData() + 3));
    EXPECT_EQ (bytes[1], std::vector<juce::uint8> (std::begin (universal), std::end (universal)));
    EXPECT_EQ (bytes[2], std::vector<juce::uint8> (std::begin (shortSysex), std::end (shortSysex)));

    instrument->clearReceivedMessages();
    set ("local_pass_midi", 0.0f);
    receive (noteOn);
    receive (juce::MidiMessage (universal, (int) sizeof (universal)));
    EXPECT_TRUE (instrument->getReceivedMessages().empty());
}
