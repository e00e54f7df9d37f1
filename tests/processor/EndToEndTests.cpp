/*
 * Puts seeded random values through the processor and the virtual instrument and compares the two
 * ends in each direction: single edits going out, a requested dump coming in, and a whole patch
 * pushed. One catalogue index addresses an entry on both sides. Whether an entry counts depends on
 * the editor's current gate values, so entries that are inactive at the time of the check are left
 * out. The tests run audio blocks before they compare, because edits and requests wait for a block
 * to carry them.
 */
#include "support/ProcessorFixture.h"

#include <random>

namespace
{
    /** Drives the processor and the virtual instrument together, with no part of the processor mocked. */
    class EndToEnd : public ProcessorFixture
    {
    protected:
        EndToEnd() { openInstrument(); }

        const ParameterCatalogue& catalogue = getParameterCatalogue();

        // The random test empties the queue before it edits one of these. A parameter that serves
        // as another's conditionId has to be matched here, or values still pending would be judged
        // by the new gate value.
        bool isGate (const ParameterSpec& spec) const
        {
            return spec.id.endsWith ("_midi_sync") || spec.id == "arp_mode" || spec.id == "arp_length";
        }

        bool isActiveInEditor (const ParameterSpec& spec)
        {
            if (spec.encoding == DeviceEncoding::Step)
            {
                // arp_length counts from zero: at 10, the steps with index 0 to 10 are active,
                // eleven in all.
                const auto mode = juce::roundToInt (get ("arp_mode"));
                return (mode == 6 || mode == 7) && juce::roundToInt (get ("arp_length")) >= spec.stepIndex;
            }

            return spec.conditionId.isEmpty() || juce::roundToInt (get (spec.conditionId)) == spec.conditionValue;
        }

        float randomValue (const ParameterSpec& spec, std::mt19937& rng)
        {
            if (spec.kind == ParameterKind::Float)
                return std::uniform_real_distribution<float> (spec.minValue, spec.maxValue) (rng);

            // Both bounds are inclusive here, so the top choice of a list can be drawn too.
            return (float) std::uniform_int_distribution<int> ((int) spec.minValue, (int) spec.maxValue) (rng);
        }

        void drain() { runBlocks (70); }

        bool instrumentHolds (size_t i)
        {
            // Compares in device units, so the rounding done by toDeviceValue can't cause a
            // mismatch.
            return instrument->getEntryValue (i) == catalogue[i].toDeviceValue (get (catalogue[i].id));
        }

        /** The editor shows what the instrument holds, as far as the parameter's resolution allows. */
        bool editorShowsInstrumentValue (size_t i)
        {
            const auto& spec = catalogue[i];
            const auto received = juce::jlimit (spec.minValue, spec.maxValue, spec.fromDeviceValue (instrument->getEntryValue (i)));

            if (spec.kind == ParameterKind::Float)
                return std::abs (received - get (spec.id)) <= 0.005f;

            return juce::roundToInt (received) == juce::roundToInt (get (spec.id));
        }
    };
}

TEST_F (EndToEnd, RandomEditsReachTheInstrument)
{
    for (unsigned seed = 1; seed <= 5; ++seed)
    {
        std::mt19937 rng (seed);
        // An edit made while its entry is inactive clears the flag, and a later edit that is sent
        // sets it again.
        std::vector<bool> current (catalogue.size(), true);   // instrument known to hold the editor's value

        for (int edit = 0; edit < 600; ++edit)
        {
            const auto i = std::uniform_int_distribution<size_t> (0, catalogue.size() - 1) (rng);
            const auto& spec = catalogue[i];

            if (isGate (spec) || spec.id == "local_midi_channel")
                drain();   // a pending value is judged by the gate as it is when the block sends it

            set (spec.id, randomValue (spec, rng));

            const auto sent = spec.nrpn >= 0 && isActiveInEditor (spec);
            current[i] = sent || spec.nrpn < 0;

            // Steps and link bits are exempt: editing one leaves the flags of entries with the
            // same NRPN standing.
            if (sent && spec.encoding != DeviceEncoding::Step && spec.encoding != DeviceEncoding::LinkBit)
                for (size_t j = 0; j < catalogue.size(); ++j)
                    if (j != i && catalogue[j].nrpn == spec.nrpn)
                        current[j] = false;   // the rate and its sync division share one value on the wire

            // About one edit in ten is followed by a block, so several edits are often pending
            // together.
            if (std::uniform_int_distribution<int> (0, 9) (rng) == 0)
                runBlocks();
        }

        drain();

        int checked = 0;

        for (size_t i = 0; i < catalogue.size(); ++i)
        {
            if (catalogue[i].nrpn < 0 || ! current[i] || ! isActiveInEditor (catalogue[i]))
                continue;

            EXPECT_TRUE (instrumentHolds (i)) << "seed " << seed << ": " << catalogue[i].id;
            ++checked;
        }

        // Guards against a pass that compared almost nothing because most entries were skipped.
        EXPECT_GT (checked, 150);
    }

    EXPECT_EQ (instrument->getNumDumpRequestsReceived(), 0);
}

TEST_F (EndToEnd, RequestDumpMakesTheEditorEqualToTheInstrument)
{
    std::mt19937 rng (7);

    for (size_t i = 0; i < catalogue.size(); ++i)
        if (catalogue[i].nrpn >= 0)
            instrument->setEntryValue (i, catalogue[i].toDeviceValue (randomValue (catalogue[i], rng)));

    // Set after the random loop, which may have drawn another mode; without mode 6 or 7 the steps
    // would be skipped below.
    instrument->setEntryValue (indexOf ("arp_mode"), 6);
    instrument->setStepCount (11);

    processor->requestPatchDump();
    runBlocks();
    instrument->waitUntilSent();
    applyIncoming();

    EXPECT_EQ (instrument->getNumDumpRequestsReceived(), 1);
    EXPECT_EQ (get ("arp_length"), 10.0f);

    for (size_t i = 0; i < catalogue.size(); ++i)
    {
        const auto& spec = catalogue[i];
        const auto dumped = (spec.inPatchDump && spec.nrpn >= 0) || (spec.encoding == DeviceEncoding::Step && spec.stepIndex < 11);

        if (dumped && isActiveInEditor (spec))
        {
            EXPECT_TRUE (editorShowsInstrumentValue (i)) << spec.id;
        }
    }

    instrument->clearReceivedMessages();
    runBlocks (80);
    EXPECT_TRUE (instrument->getReceivedMessages().empty());   // what came from the instrument is not sent back
}

TEST_F (EndToEnd, PushAllMakesTheInstrumentEqualToTheEditor)
{
    // With the output closed, the edits below can't arrive one by one, so a match at the end has
    // to come from the push.
    processor->setDirectMidiOutput ({});
    std::mt19937 rng (11);

    for (const auto& spec : catalogue)
        if (spec.id != "local_midi_channel")
            set (spec.id, randomValue (spec, rng));

    set ("arp_mode", 7.0f);
    runBlocks (80);   // edits made while no output is open are dropped

    processor->setDirectMidiOutput (VirtualInstrument::outputIdentifier);
    processor->pushPatchDump();
    runBlocks();
    EXPECT_EQ (instrument->getNumDumpsReceived(), 1);
    EXPECT_EQ (instrument->getStepCount(), juce::roundToInt (get ("arp_length")) + 1);

    for (size_t i = 0; i < catalogue.size(); ++i)
    {
        if (catalogue[i].nrpn >= 0 && isActiveInEditor (catalogue[i]))
        {
            EXPECT_TRUE (instrumentHolds (i)) << catalogue[i].id;
        }
    }
}
