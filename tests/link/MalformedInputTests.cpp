/*
 * Sends broken, oversized and out-of-range MIDI to the processor and checks that parameters either
 * stay as they were or land on the nearest end of their range. Raw bytes go in through
 * receiveBytes() and well-formed NRPNs with extreme data through the fixture; applyIncoming() then
 * has to run before the parameters are compared.
 */
#include "support/ProcessorFixture.h"

namespace
{
    class MalformedInput : public ProcessorFixture
    {
    protected:
        MalformedInput() { openInstrument(); }

        // Reads the values in catalogue order, so two snapshots can be compared element by
        // element.
        std::vector<float> snapshot()
        {
            std::vector<float> values;

            for (const auto& spec : getParameterCatalogue())
                values.push_back (get (spec.id));

            return values;
        }

        void receiveBytes (const std::vector<juce::uint8>& bytes)
        {
            receive (juce::MidiMessage (bytes.data(), (int) bytes.size()));
        }
    };
}

TEST_F (MalformedInput, MessagesThatChangeNothing)
{
    struct Case
    {
        const char* what;
        std::vector<juce::uint8> bytes;
    };

    std::vector<juce::uint8> oversized { 0xf0, 0x00, 0x21, 0x44, 0x7f };
    // The length includes the five header bytes, and the end byte makes it 200001 in all. The
    // filler 0x55 is below 0x80 and so remains valid SysEx data.
    oversized.resize (200000, 0x55);
    oversized.push_back (0xf7);

    const Case cases[] {
        { "data entry without a parameter number", { 0xb0, 0x06, 0x12 } },
        { "data entry LSB without a parameter number", { 0xb3, 0x26, 0x12 } },
        { "dump header with an unknown command", { 0xf0, 0x00, 0x21, 0x44, 0x7f, 0x02, 0x00, 0x7f, 0xf7 } },
        { "patch dump shorter than its step count", { 0xf0, 0x00, 0x21, 0x44, 0x5b, 0x05, 0x00, 0x7f, 0xf7 } },
        { "step dump with no count", { 0xf0, 0x00, 0x21, 0x44, 0x5d, 0xf7 } },
        { "unterminated dump", { 0xf0, 0x00, 0x21, 0x44, 0x5b } },
        { "oversized SysEx with an unknown command", oversized },
        { "lone status byte", { 0xb0 } },
        { "real-time clock", { 0xf8 } },
    };

    // With passing on, a stray data entry would go through to the instrument and the final check
    // for an empty list would fail.
    set ("local_pass_midi", 0.0f);
    const auto before = snapshot();

    // The processor is not reset between the cases, so nothing left over from one may make a later
    // one take effect.
    for (const auto& c : cases)
    {
        receiveBytes (c.bytes);
        applyIncoming();
        EXPECT_EQ (snapshot(), before) << c.what;
    }

    runBlocks (3);
    EXPECT_TRUE (instrument->getReceivedMessages().empty());
}

TEST_F (MalformedInput, OutOfRangeDataReadsAsTheNearestEndOfTheRange)
{
    // Data beyond what an entry can hold lands on the end of its range, never wraps around.
    const char* oneOfEachEncoding[] { "led_brightness", "algorithm", "fat", "tune", "arp_range", "op3_rate_scaling", "vibrato_rate" };

    for (const auto* id : oneOfEachEncoding)
    {
        const auto& spec = *findParameterSpec (id);

        // 16383 is the largest 14-bit value. The maximum comes twice with the minimum between, so
        // each step has to move the parameter and can't pass on a leftover value.
        for (const auto& [data, expected] : { std::pair { 16383, spec.maxValue }, std::pair { 0, spec.minValue }, std::pair { 16383, spec.maxValue } })
        {
            receiveNrpn (1, spec.nrpn, data);
            applyIncoming();
            EXPECT_EQ (get (id), expected) << id << " " << data;
        }
    }
}

TEST_F (MalformedInput, AGateSwitchReceivedOutOfRangeStillChoosesWhereTheSharedNumberGoes)
{
    // ARP SYNC and the value of the shared NRPN arrive together (one batch): the switch's data
    // is far beyond 1, so it counts as on, and the value is a sync division, not a rate.
    set ("arp_midi_sync", 0.0f);
    set ("arp_rate", 20.0f);
    set ("arp_rate_sync", 0.0f);

    const auto& sync = *findParameterSpec ("arp_midi_sync");
    const auto& division = *findParameterSpec ("arp_rate_sync");
    // The test makes sense only while both parameters share one number.
    ASSERT_EQ (division.nrpn, findParameterSpec ("arp_rate")->nrpn);

    receiveNrpn (1, sync.nrpn, 16383);
    // No update runs between the two messages, so the switch has to count for the value that
    // follows it in the same batch.
    receiveNrpn (1, division.nrpn, division.toDeviceValue (5.0f));
    applyIncoming();

    EXPECT_EQ (get ("arp_midi_sync"), 1.0f);
    EXPECT_EQ (get ("arp_rate_sync"), 5.0f);
    EXPECT_EQ (get ("arp_rate"), 20.0f);
}

TEST_F (MalformedInput, OversizedDumpKeepsSixteenStepsAndWholeGroups)
{
    // The count byte 0x7f announces far more steps than there are; the length ends up at 15, its
    // highest step index.
    std::vector<juce::uint8> dump { 0xf0, 0x00, 0x21, 0x44, 0x5b, 0x7f };

    for (int i = 0; i < 16; ++i)
        dump.insert (dump.end(), { 0x7f, 0x7f });   // 16383 - 127: clamped to the step range

    for (int i = 0; i < 20000; ++i)
        dump.insert (dump.end(), { 0x7f, 0x7f, 0x7f, 0x7f });   // NRPN 16383: no entry

    // Groups hold two bytes of number and two of data: 1 × 128 + 0x66 = 230 is feedback, and 0x40
    // = 64 gives 64 / 32 = 2. It takes effect only if the 20000 unknown groups before it were
    // skipped four bytes at a time.
    dump.insert (dump.end(), { 0x01, 0x66, 0x00, 0x40, 0x01, 0xf7 });   // feedback = 2, then a partial group
    receiveBytes (dump);
    applyIncoming();

    EXPECT_EQ (get ("arp_length"), 15.0f);
    EXPECT_EQ (get ("arp_step_15"), 128.0f);
    EXPECT_EQ (get ("feedback"), 2.0f);
}
