// The audio callback must neither allocate nor free, counted through the allocator itself.

#include "support/ProcessorFixture.h"

#include "support/AllocationHooks.h"

using RealtimeSafety = ProcessorFixture;

TEST_F (RealtimeSafety, TheCounterSeesEveryKindOfAllocation)
{
    ASSERT_TRUE (AllocationHooks::areInstalled());

    AllocationHooks::Counter counter;
    auto* fromMalloc = std::malloc (24);
    std::free (fromMalloc);
    auto fromNew = std::make_unique<std::array<char, 100>>();
    fromNew.reset();
    juce::HeapBlock<char> fromHeapBlock (300);
    fromHeapBlock.free();
    juce::MemoryBlock fromMemoryBlock (500);
    fromMemoryBlock.reset();
    const juce::uint8 sysex[] { 0xf0, 0x7e, 0x00, 0x06, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xf7 };
    {
        const juce::MidiMessage large (sysex, (int) sizeof (sysex));   // bigger than its inline storage
    }

    EXPECT_GE (counter.getAllocations(), 5);
    EXPECT_GE (counter.getDeallocations(), 5);
}

TEST_F (RealtimeSafety, ProcessBlockNeitherAllocatesNorFrees)
{
    ASSERT_TRUE (AllocationHooks::areInstalled());

    processor->setSendingWithoutAudioEnabled (false);   // every send here happens in a counted block
    openInstrument();
    instrument->setRecording (false);
    set ("arp_mode", 6.0f);
    set ("arp_length", 15.0f);
    runBlocks (2);
    const auto dumpsBefore = instrument->getNumDumpsReceived();

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.ensureSize (256);

    const auto countBlocks = [&] (int numBlocks) {
        long totalAllocations = 0, totalDeallocations = 0;

        for (int block = 0; block < numBlocks; ++block)
        {
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);   // the host's MIDI, discarded
            AllocationHooks::Counter counter;
            processor->processBlock (buffer, midi);
            totalAllocations += counter.getAllocations();
            totalDeallocations += counter.getDeallocations();
        }

        return std::make_pair (totalAllocations, totalDeallocations);
    };

    // every entry pending (but HOST OUT, which has a test of its own), dump requests and pushed dumps
    for (const auto& spec : getParameterCatalogue())
        if (spec.id != "local_send_host_midi")
            set (spec.id, spec.maxValue);

    processor->requestPatchDump();
    processor->requestPatchDump();
    processor->pushPatchDump();
    processor->pushPatchDump();

    EXPECT_EQ (countBlocks (80), std::make_pair (0L, 0L));
    waitUntilWritten();
    EXPECT_GT (instrument->getNumNrpnsReceived(), 200);   // the blocks really sent
    EXPECT_EQ (instrument->getNumDumpsReceived(), dumpsBefore + 2);

    // the queue's slots are used again by later dumps; still nothing in the blocks
    // (in rounds the instrument's receive buffer can hold)
    constexpr int dumpsPerRound = 40;

    for (int round = 0; round < 5; ++round)
    {
        for (int i = 0; i < dumpsPerRound; ++i)
            processor->pushPatchDump();

        // as many blocks as the send thread's queue needs to take them all
        for (int block = 0; block < 1000 && processor->hasOutgoingWork(); ++block)
        {
            EXPECT_EQ (countBlocks (1), std::make_pair (0L, 0L));
            waitUntilWritten();
        }

        instrument->waitUntilReceived();
    }

    EXPECT_EQ (instrument->getNumDumpsReceived(), dumpsBefore + 2 + 5 * dumpsPerRound);
}

TEST_F (RealtimeSafety, HostOutReadsAndWritesTheHostsMidiWithoutAllocating)
{
    ASSERT_TRUE (AllocationHooks::areInstalled());

    processor->setSendingWithoutAudioEnabled (false);
    openInstrument();
    instrument->setRecording (false);
    set ("local_send_host_midi", 1.0f);
    runBlocks (2);

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    midi.ensureSize (2048);   // what JUCE's VST3 wrapper hands over; its LV2 wrapper gives more

    const auto reply = processor->getCurrentSoundBytes();   // a patch dump, as the instrument sends one
    const auto fromHost = [&] (int round) {
        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        for (const auto& m : InstrumentProtocol::makeNrpnMessages (1, 109, 32 * (round % 8)))
            midi.addEvent (m, 1);
        if (round % 4 == 0)
            midi.addEvent (reply.data(), (int) reply.size(), 2);
    };

    long totalAllocations = 0, totalDeallocations = 0;

    for (int round = 0; round < 40; ++round)
    {
        set ("feedback", (float) (round % 30));
        set ("glide", (float) (round % 15));

        if (round % 10 == 0)
            processor->pushPatchDump();

        fromHost (round);
        AllocationHooks::Counter counter;
        processor->processBlock (buffer, midi);
        totalAllocations += counter.getAllocations();
        totalDeallocations += counter.getDeallocations();
    }

    EXPECT_EQ (std::make_pair (totalAllocations, totalDeallocations), std::make_pair (0L, 0L));
}

// A host whose MIDI buffer has no room set aside: the route gives it room of its own (made in
// advance) and never asks the allocator; a fresh buffer for every block, once the route has no
// room left to give, gets nothing written, and the instrument still hears everything through
// the direct output.
namespace
{
    class RealtimeSafetyInAHost : public ProcessorFixture
    {
    protected:
        RealtimeSafetyInAHost() : ProcessorFixture (juce::AudioProcessor::wrapperType_VST3) {}
    };
}

TEST_F (RealtimeSafetyInAHost, HostOutWithAHostBufferOfNoRoomAllocatesNothing)
{
    ASSERT_TRUE (AllocationHooks::areInstalled());

    processor->setSendingWithoutAudioEnabled (false);
    openInstrument();
    set ("local_send_host_midi", 1.0f);
    runBlocks (2);

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer hostsOwn;   // no room set aside
    std::vector<juce::MidiBuffer> fresh (20);
    long allocations = 0, deallocations = 0;
    int eventsInHostsOwn = 0;

    const auto process = [&] (juce::MidiBuffer& midi) {
        AllocationHooks::Counter counter;
        processor->processBlock (buffer, midi);
        allocations += counter.getAllocations();
        deallocations += counter.getDeallocations();
    };

    for (int round = 1; round <= 20; ++round)
    {
        set ("op0_level", (float) round);
        hostsOwn.clear();
        process (hostsOwn);
        eventsInHostsOwn += hostsOwn.getNumEvents();
    }

    for (auto& midi : fresh)
    {
        set ("glide", (float) ((&midi - fresh.data()) % 16));
        process (midi);
    }

    EXPECT_EQ (std::make_pair (allocations, deallocations), std::make_pair (0L, 0L));
    EXPECT_EQ (eventsInHostsOwn, 20 * 4) << "the host's own buffer carries the NRPNs";
    waitUntilWritten();
    EXPECT_TRUE (screenEqualsInstrument (*this));

    // With the MIDI monitor open, what goes to the host is copied for it, still without the allocator.
    processor->getTrafficTap().setEnabled (true);
    allocations = deallocations = 0;
    eventsInHostsOwn = 0;

    for (int round = 1; round <= 20; ++round)
    {
        set ("op0_level", (float) (round + 20));
        hostsOwn.clear();
        process (hostsOwn);
        eventsInHostsOwn += hostsOwn.getNumEvents();
    }

    EXPECT_EQ (std::make_pair (allocations, deallocations), std::make_pair (0L, 0L));
    const auto seen = processor->getTrafficTap().take();
    processor->getTrafficTap().setEnabled (false);
    EXPECT_EQ (std::count_if (seen.begin(), seen.end(), [] (const auto& m) { return m.port == MidiTrafficTap::Port::hostOut; }),
               eventsInHostsOwn);
    EXPECT_EQ (eventsInHostsOwn, 20 * 4);
}
