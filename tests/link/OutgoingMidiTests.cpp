/*
 * Follows parameter changes from the processor to the bytes a virtual instrument receives. set()
 * only marks a change; runBlocks() then drives the sending, at most four values a block, and
 * sentBytes() or sentNrpns() read what has arrived since the last clearReceivedMessages(). Tests
 * therefore clear after their preparation, so that only the traffic under test is counted.
 * Expected NRPN pairs hold the number and the device value, which is often a scaled form of the
 * value set.
 */
#include "support/ProcessorFixture.h"

#include <thread>

namespace
{
    using Bytes = std::vector<juce::uint8>;
    using Nrpns = std::vector<std::pair<int, int>>;

    class OutgoingMidi : public ProcessorFixture
    {
    protected:
        // Opens the instrument before each test body, as GoogleTest builds a new fixture object
        // for every test.
        OutgoingMidi() { openInstrument(); }
    };
}

TEST_F (OutgoingMidi, SendsFourControllersOnTheChosenChannel)
{
    set ("algorithm", 7.0f);
    runBlocks();

    // NRPN 231 is 1 * 128 + 103, giving 0x01 and 0x67. Algorithm 7 is 7 << 5 = 224 = 1 * 128 + 96,
    // giving 0x01 and 0x60. Status 0xb0 is a controller on channel 1.
    const std::vector<Bytes> expected { { 0xb0, 0x63, 0x01 }, { 0xb0, 0x62, 0x67 }, { 0xb0, 0x06, 0x01 }, { 0xb0, 0x26, 0x60 } };
    EXPECT_EQ (sentBytes(), expected);

    instrument->clearReceivedMessages();
    // The setting counts from zero, so 15 is channel 16 and the status byte becomes 0xbf. Changing
    // it sends nothing itself: only the algorithm's four messages follow.
    set ("local_midi_channel", 15.0f);
    set ("algorithm", 2.0f);
    runBlocks();

    const auto bytes = sentBytes();
    ASSERT_EQ (bytes.size(), 4u);

    for (const auto& message : bytes)
        EXPECT_EQ (message[0], 0xbf);

    EXPECT_EQ (sentNrpns(), (Nrpns { { 231, 64 } }));
}

TEST_F (OutgoingMidi, GatedLocalAndStepEntries)
{
    // The switch is sent and cleared away first, so the count below covers only the four changes
    // that follow.
    set ("vibrato_midi_sync", 1.0f);
    runBlocks();
    instrument->clearReceivedMessages();

    set ("vibrato_rate", 20.0f);     // inactive while the switch is on
    set ("local_pass_midi", 0.0f);   // local settings are never sent
    set ("arp_length", 5.0f);
    set ("vibrato_rate_sync", 5.0f);
    runBlocks (2);

    // the sequence length has no NRPN: it goes out in a patch dump, ahead of the values
    const auto bytes = sentBytes();
    // One dump for the length plus four controllers for vibrato_rate_sync; the gated rate and the
    // local setting add nothing.
    ASSERT_EQ (bytes.size(), 5u);
    EXPECT_EQ (bytes[0][0], 0xf0);
    EXPECT_EQ (bytes[1][2], 3);     // 501 >> 7
    EXPECT_EQ (bytes[2][2], 117);   // 501 & 0x7f
    EXPECT_EQ (sentNrpns(), (Nrpns { { 501, 110 } }));

    // steps: only in the sequencer modes and up to the sequence length
    instrument->clearReceivedMessages();
    set ("arp_mode", 6.0f);
    set ("arp_length", 3.0f);
    runBlocks (4);   // the mode opened the steps: they go out with their values first
    instrument->clearReceivedMessages();

    set ("arp_step_2", 5.0f);
    set ("arp_step_5", 5.0f);
    runBlocks (2);
    // The step's index sits above the low byte and its value below: index 2 with +5 gives 2 * 256
    // + 132 = 644. Step 5 lies beyond the length and is left out.
    EXPECT_EQ (sentNrpns(), (Nrpns { { 304, 2 * 256 + 132 } }));

    instrument->clearReceivedMessages();
    // Mode 5 closes the steps again, so even step 0, which is within the length, is not sent.
    set ("arp_mode", 5.0f);
    runBlocks();
    instrument->clearReceivedMessages();
    set ("arp_step_0", -3.0f);
    runBlocks (2);
    EXPECT_TRUE (sentNrpns().empty());
}

TEST_F (OutgoingMidi, AtMostFourPerBlockAndOnlyTheLatestValue)
{
    set ("feedback", 1.0f);
    set ("feedback", 2.0f);
    set ("feedback", 3.0f);
    set ("glide", 1.0f);
    set ("volume", 63.0f);
    set ("led_brightness", 3.0f);
    set ("op0_level", 10.0f);

    runBlocks();
    // Seven sets touch five entries, as the three feedback values merge into one. Four leave in
    // this block and op0_level waits for the next.
    EXPECT_EQ (sentNrpns().size(), 4u);

    runBlocks();
    // Feedback arrives once, as 3 << 5 = 96. Volume 63 arrives as 255, the top of the byte, and
    // not as 63 * 4 = 252.
    EXPECT_EQ (sentNrpns(), (Nrpns { { 230, 96 }, { 221, 16 }, { 229, 255 }, { 200, 3 }, { 2002, 40 } }));

    // Further blocks add nothing: a value that has been sent is not repeated.
    runBlocks (3);
    EXPECT_EQ (sentNrpns().size(), 5u);
}

TEST_F (OutgoingMidi, AValueWhoseEntryTurnedInactiveIsDropped)
{
    // The rate is still waiting when the switch makes it inactive, so whether an entry is active
    // has to be judged at sending, not only when it is set.
    set ("lfo1_rate", 30.0f);
    set ("lfo1_midi_sync", 1.0f);
    runBlocks (3);

    // the rate is dropped; the switch opened the sync division, which follows it with the
    // value the screen shows (4 BARS)
    EXPECT_EQ (sentNrpns(), (Nrpns { { 110, 1 }, { 223, 0 } }));
}

TEST_F (OutgoingMidi, DumpRequestsGoFirstAndAreNeverMerged)
{
    set ("feedback", 4.0f);
    processor->requestPatchDump();
    processor->requestPatchDump();
    runBlocks();

    // The requests overtake the feedback edit made before them. Values for one entry merge, but
    // two requests stay two, since each asks for its own answer.
    const auto nrpns = sentNrpns();
    ASSERT_GE (nrpns.size(), 3u);
    EXPECT_EQ (nrpns[0], std::make_pair (10, 0));
    EXPECT_EQ (nrpns[1], std::make_pair (10, 0));
    EXPECT_EQ (nrpns[2], std::make_pair (230, 128));
    EXPECT_EQ (instrument->getNumDumpRequestsReceived(), 2);
}

TEST_F (OutgoingMidi, NothingIsKeptForAnOutputOpenedLater)
{
    processor->setDirectMidiOutput ({});
    set ("feedback", 4.0f);
    processor->requestPatchDump();
    processor->pushPatchDump();
    // The block runs before the output is chosen, so the edit, the request and the dump must be
    // let go here; keeping them would flood a device connected later with stale traffic.
    runBlocks();

    processor->setDirectMidiOutput (VirtualInstrument::outputIdentifier);
    runBlocks (3);
    EXPECT_TRUE (instrument->getReceivedMessages().empty());
}

TEST_F (OutgoingMidi, ChangesWaitWhileNoBlocksRun)
{
    for (auto* id : { "feedback", "glide", "fat", "volume", "tune", "transpose" })
        set (id, 3.0f);

    // Replaces the waiting 3, so feedback later arrives as 5 << 5 = 160. The six entries then need
    // two blocks: four, then two.
    set ("feedback", 5.0f);
    EXPECT_TRUE (instrument->getReceivedMessages().empty());

    runBlocks();
    EXPECT_EQ (sentNrpns().size(), 4u);
    runBlocks();
    EXPECT_EQ (sentNrpns().size(), 6u);
    EXPECT_EQ (sentNrpns().front(), std::make_pair (230, 160));   // only the latest feedback value, first in catalogue order
}

TEST_F (OutgoingMidi, ReceivedValuesAreNotEchoedButOtherThreadsStillReachTheInstrument)
{
    // A host thread that automates feedback while the received volume is being applied.
    struct AutomationDuringApply final : juce::AudioProcessorValueTreeState::Listener
    {
        explicit AutomationDuringApply (juce::RangedAudioParameter& p) : feedback (p) {}

        void parameterChanged (const juce::String&, float) override
        {
            // The change has to come from a thread other than the one applying the received value.
            // join() holds the callback until it is made, which places it inside the apply every
            // time.
            std::thread ([this] { feedback.setValueNotifyingHost (feedback.convertTo0to1 (6.0f)); }).join();
        }

        juce::RangedAudioParameter& feedback;
    };

    AutomationDuringApply automation (parameter ("feedback"));
    processor->getParameters().addParameterListener ("volume", &automation);

    // Device value 128 for NRPN 229 is volume 32, at four device steps to one on screen.
    receiveNrpn (1, 229, 128);
    applyIncoming();
    // The listener is a local object, so it is removed before it goes out of scope; the processor
    // would otherwise keep a dangling pointer.
    processor->getParameters().removeParameterListener ("volume", &automation);

    EXPECT_EQ (juce::roundToInt (get ("volume")), 32);
    EXPECT_EQ (juce::roundToInt (get ("feedback")), 6);

    runBlocks (2);
    // Only feedback goes out, as 6 << 5 = 192. A pair with 229 would be the received volume echoed
    // back, and an empty list would mean that the other thread's edit was mistaken for part of the
    // apply.
    EXPECT_EQ (sentNrpns(), (Nrpns { { 230, 192 } }));
}
