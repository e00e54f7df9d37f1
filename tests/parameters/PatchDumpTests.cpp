/*
 * Runs patch and step dumps through the whole processor, in both directions, against a simulated
 * instrument. Outgoing dumps are captured from what the instrument received and taken apart byte
 * by byte; incoming ones are fed in as raw bytes or sent by the instrument, and then read back as
 * parameter values. Sending needs audio blocks to run, and received data shows in the parameters
 * after applyIncoming, so the order of these calls matters in each test.
 */
#include "support/ProcessorFixture.h"

namespace
{
    using Bytes = std::vector<juce::uint8>;

    class PatchDump : public ProcessorFixture
    {
    protected:
        PatchDump() { openInstrument(); }

        // Returns the one dump that a push sends. Pending changes are flushed and cleared first,
        // or their own dump would be counted as well. If nothing was sent, the size check fails
        // and an empty vector comes back, so front() is not called on an empty list.
        Bytes pushAndCapture()
        {
            runBlocks();   // what earlier changes sent (a new sequence length goes out as a dump)
            instrument->clearReceivedMessages();
            processor->pushPatchDump();
            runBlocks();
            const auto bytes = sentBytes();
            EXPECT_EQ (bytes.size(), 1u);
            return bytes.empty() ? Bytes() : bytes.front();
        }

        // Takes the complete message, 0xf0 and 0xf7 included. The parameters are read after a
        // separate applyIncoming.
        void receiveBytes (const Bytes& bytes)
        {
            receive (juce::MidiMessage (bytes.data(), (int) bytes.size()));
        }
    };
}

TEST_F (PatchDump, PushedDumpHoldsTheSequenceAndEveryActivePatchEntry)
{
    // arp_length holds the step count less one, so 3 means four steps and a count byte of 4.
    set ("arp_length", 3.0f);
    set ("arp_step_0", 0.0f);
    set ("arp_step_1", -127.0f);
    set ("arp_step_2", 128.0f);
    set ("arp_step_3", 5.0f);
    set ("lfo2_midi_sync", 1.0f);
    set ("lfo2_rate_sync", 7.0f);
    runBlocks (100);

    const auto dump = pushAndCapture();
    // 891 is seven bytes of frame, command and count plus 221 groups of four; each step adds two
    // bytes.
    ASSERT_EQ (dump.size(), 891u + 2 * 4);

    const Bytes prefix { 0xf0, 0x00, 0x21, 0x44, 0x5b, 0x04, 0x00, 0x7f, 0x00, 0x00, 0x01, 0x7f, 0x01, 0x04 };
    EXPECT_TRUE (std::equal (prefix.begin(), prefix.end(), dump.begin()));
    EXPECT_EQ (dump.back(), 0xf7);

    std::map<int, std::vector<int>> groups;

    // Starting behind the steps, the bound pos + 4 < size leaves out the closing 0xf7, which
    // belongs to no group.
    for (size_t pos = prefix.size(); pos + 4 < dump.size(); pos += 4)
        groups[dump[pos] * 128 + dump[pos + 1]].push_back (dump[pos + 2] * 128 + dump[pos + 3]);

    // 221 groups less the 135 link groups, plus the 3 numbers those share, leaves 89 distinct
    // numbers.
    EXPECT_EQ (groups.size(), 221u - 3 * 45 + 3);   // link groups share their three numbers
    // count() is used for absent numbers because operator[] would insert them.
    EXPECT_EQ (groups.count (304), 0u);
    EXPECT_EQ (groups.count (10), 0u);
    EXPECT_EQ (groups[224], std::vector<int> { 160 });   // the sync division, not the rate
    EXPECT_EQ (groups[231], std::vector<int> { 0 });
    EXPECT_EQ (groups[229], std::vector<int> { 202 });
    EXPECT_EQ (groups[1001].size(), 45u);

    set ("arp_length", 15.0f);
    EXPECT_EQ (pushAndCapture().size(), 923u);
    set ("arp_length", 0.0f);
    EXPECT_EQ (pushAndCapture().size(), 893u);
}

TEST_F (PatchDump, ReceivedDumpsAndStepDumps)
{
    set ("algorithm", 3.0f);
    runBlocks();
    // Drops what the algorithm change sent, so that the last check of this test sees just what the
    // received dumps cause.
    instrument->clearReceivedMessages();

    receiveBytes ({ 0xf0, 0x00, 0x21, 0x44, 0x5b, 0x02, 0x00, 0x7f, 0x01, 0x7f, 0x01, 0x67, 0x00, 0x05, 0xf7 });
    applyIncoming();

    EXPECT_EQ (get ("arp_length"), 1.0f);
    EXPECT_EQ (get ("arp_step_0"), 0.0f);
    EXPECT_EQ (get ("arp_step_1"), 128.0f);
    EXPECT_EQ (get ("algorithm"), 0.0f);

    // a step dump with no steps sets the length to one step and nothing else
    set ("arp_step_0", 9.0f);
    receiveBytes ({ 0xf0, 0x00, 0x21, 0x44, 0x5d, 0x00, 0xf7 });
    applyIncoming();
    EXPECT_EQ (get ("arp_length"), 0.0f);
    EXPECT_EQ (get ("arp_step_0"), 9.0f);

    // more than 16 steps count as 16; a trailing partial group is ignored
    Bytes big { 0xf0, 0x00, 0x21, 0x44, 0x5c, 0x7f };

    // The low bytes run from 100 to 115 and so stay below 128, as sysex data must. The last step
    // reads 115 - 127 = -12.
    for (int i = 0; i < 16; ++i)
        big.insert (big.end(), { 0x00, (juce::uint8) (100 + i) });

    big.insert (big.end(), { 0x01, 0x66, 0x00, 0x60, 0x01, 0x65, 0xf7 });   // feedback = 3, then half a group
    receiveBytes (big);
    applyIncoming();
    EXPECT_EQ (get ("arp_length"), 15.0f);
    EXPECT_EQ (get ("arp_step_15"), (float) (115 - 127));
    EXPECT_EQ (get ("feedback"), 3.0f);

    runBlocks (5);
    // Values taken from a dump must not be echoed to the instrument as NRPNs.
    EXPECT_TRUE (sentNrpns().empty());
}

TEST_F (PatchDump, DumpsTooShortForTheirStepCountAreDropped)
{
    // A length other than those in the dumps, so that a dump applied by mistake would show. The
    // first announces five steps and brings one pair; the second has no count byte.
    set ("arp_length", 7.0f);
    receiveBytes ({ 0xf0, 0x00, 0x21, 0x44, 0x5b, 0x05, 0x00, 0x7f, 0xf7 });
    receiveBytes ({ 0xf0, 0x00, 0x21, 0x44, 0x5d, 0xf7 });
    applyIncoming();

    EXPECT_EQ (get ("arp_length"), 7.0f);
    EXPECT_EQ (get ("arp_step_0"), 0.0f);
    EXPECT_TRUE (instrument->getReceivedMessages().empty());   // dumps are never passed through
}

TEST_F (PatchDump, ADumpThatSwitchesSyncOnCarriesTheSyncDivision)
{
    auto& lfo = getParameterCatalogue()[indexOf ("lfo1_midi_sync")];
    instrument->setEntryValue (indexOf ("lfo1_midi_sync"), lfo.toDeviceValue (1.0f));
    // Rate and division share one number in the dump, so the raw 200 can be read correctly only
    // together with the sync switch in the same dump. It must land on division 9 and leave
    // lfo1_rate at 0.
    instrument->setEntryValue (indexOf ("lfo1_rate_sync"), 200);
    instrument->sendPatchDump();
    // The dump has to be out completely before applyIncoming can pick it up.
    instrument->waitUntilSent();
    applyIncoming();

    EXPECT_EQ (get ("lfo1_midi_sync"), 1.0f);
    EXPECT_EQ (get ("lfo1_rate_sync"), 9.0f);
    EXPECT_EQ (get ("lfo1_rate"), 0.0f);
}
