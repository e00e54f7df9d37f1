// The audio callback must neither allocate nor free while only parameter values are
// pending. This binary replaces the global allocator to count what the calling thread does.

#include "TestHelpers.h"

#include <cstdlib>
#include <new>

namespace
{
    thread_local bool counting = false;
    thread_local long allocations = 0;
    thread_local long deallocations = 0;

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

void* operator new (std::size_t size)
{
    if (counting)
        ++allocations;

    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void operator delete (void* p) noexcept
{
    if (counting && p != nullptr)
        ++deallocations;

    std::free (p);
}

void operator delete (void* p, std::size_t) noexcept
{
    operator delete (p);
}

using RealtimeSafety = ProcessorFixture;

TEST_F (RealtimeSafety, ProcessBlockWithPendingValuesNeitherAllocatesNorFrees)
{
    openInstrument();
    instrument->setRecording (false);
    set ("arp_mode", 6.0f);
    set ("arp_length", 15.0f);
    runBlocks (2);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    for (const auto& spec : getParameterCatalogue())
        set (spec.id, spec.maxValue);

    processor->requestPatchDump();

    long totalAllocations = 0, totalDeallocations = 0;

    for (int block = 0; block < 80; ++block)
    {
        AllocationCounter counter;
        processor->processBlock (buffer, midi);
        totalAllocations += allocations;
        totalDeallocations += deallocations;
    }

    EXPECT_EQ (totalAllocations, 0);
    EXPECT_EQ (totalDeallocations, 0);
    EXPECT_GT (instrument->getNumNrpnsReceived(), 200);   // the blocks really sent

    // A queued patch dump is the one exception: its message is handed over and freed.
    processor->pushPatchDump();
    {
        AllocationCounter counter;
        processor->processBlock (buffer, midi);
        EXPECT_GT (deallocations, 0);
    }

    EXPECT_EQ (instrument->getNumDumpsReceived(), 1);
}
