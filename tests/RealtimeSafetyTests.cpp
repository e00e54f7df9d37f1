// The audio callback must neither allocate nor free. This binary counts what the calling
// thread does through the C allocator itself (malloc, calloc, realloc, free and the aligned
// forms), which also sees operator new and delete and JUCE's HeapBlock. Under a sanitizer,
// whose runtime owns the allocator, the sanitizer's allocation hooks count instead.

#include "TestHelpers.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORVANE_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ORVANE_SANITIZER_ALLOCATOR 1
#endif
#endif

#if ORVANE_SANITIZER_ALLOCATOR
// From the sanitizers' allocator interface (GCC installs no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*mallocHook) (const volatile void*, size_t),
                                                          void (*freeHook) (const volatile void*));
#endif

namespace
{
    thread_local bool counting = false;
    thread_local long allocations = 0;
    thread_local long deallocations = 0;

    void countAllocation (const void* p)
    {
        if (counting && p != nullptr)
            ++allocations;
    }

    void countDeallocation (const void* p)
    {
        if (counting && p != nullptr)
            ++deallocations;
    }

    struct AllocationCounter
    {
        AllocationCounter()
        {
            allocations = deallocations = 0;
            counting = true;
        }
        ~AllocationCounter() { counting = false; }
    };
}

#if ORVANE_SANITIZER_ALLOCATOR

namespace
{
    const bool hooksInstalled = [] {
        return __sanitizer_install_malloc_and_free_hooks ([] (const volatile void* p, size_t) { countAllocation ((const void*) p); },
                                                          [] (const volatile void* p) { countDeallocation ((const void*) p); })
               != 0;
    }();
}

#else

extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);

    void* malloc (size_t size)
    {
        auto* p = __libc_malloc (size);
        countAllocation (p);
        return p;
    }

    void* calloc (size_t count, size_t size)
    {
        auto* p = __libc_calloc (count, size);
        countAllocation (p);
        return p;
    }

    void* realloc (void* previous, size_t size)
    {
        // a reallocation frees one block and allocates another
        countDeallocation (previous);
        auto* p = __libc_realloc (previous, size);
        countAllocation (p);
        return p;
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        auto* p = __libc_memalign (alignment, size);
        countAllocation (p);
        return p;
    }

    void* memalign (size_t alignment, size_t size)
    {
        auto* p = __libc_memalign (alignment, size);
        countAllocation (p);
        return p;
    }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        *result = __libc_memalign (alignment, size);
        countAllocation (*result);
        return *result != nullptr ? 0 : 12;   // ENOMEM
    }

    void free (void* p)
    {
        countDeallocation (p);
        __libc_free (p);
    }
}

namespace
{
    const bool hooksInstalled = true;
}

#endif

using RealtimeSafety = ProcessorFixture;

TEST_F (RealtimeSafety, TheCounterSeesEveryKindOfAllocation)
{
    ASSERT_TRUE (hooksInstalled);

    AllocationCounter counter;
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

    EXPECT_GE (allocations, 5);
    EXPECT_GE (deallocations, 5);
}

TEST_F (RealtimeSafety, ProcessBlockNeitherAllocatesNorFrees)
{
    ASSERT_TRUE (hooksInstalled);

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
            AllocationCounter counter;
            processor->processBlock (buffer, midi);
            totalAllocations += allocations;
            totalDeallocations += deallocations;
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
    EXPECT_GT (instrument->getNumNrpnsReceived(), 200);   // the blocks really sent
    EXPECT_EQ (instrument->getNumDumpsReceived(), dumpsBefore + 2);

    // the queue's slots are used again by later dumps; still nothing in the blocks
    // (in rounds the instrument's receive buffer can hold)
    constexpr int dumpsPerRound = 40;

    for (int round = 0; round < 5; ++round)
    {
        for (int i = 0; i < dumpsPerRound; ++i)
            processor->pushPatchDump();

        EXPECT_EQ (countBlocks (2), std::make_pair (0L, 0L));
        instrument->waitUntilReceived();
    }

    EXPECT_EQ (instrument->getNumDumpsReceived(), dumpsBefore + 2 + 5 * dumpsPerRound);
}

TEST_F (RealtimeSafety, HostOutReadsAndWritesTheHostsMidiWithoutAllocating)
{
    ASSERT_TRUE (hooksInstalled);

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
        AllocationCounter counter;
        processor->processBlock (buffer, midi);
        totalAllocations += allocations;
        totalDeallocations += deallocations;
    }

    EXPECT_EQ (std::make_pair (totalAllocations, totalDeallocations), std::make_pair (0L, 0L));
}
