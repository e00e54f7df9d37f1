#pragma once

// Counts what the calling thread allocates and frees through the C allocator itself (malloc,
// calloc, realloc, free and the aligned forms), which also sees operator new and delete and
// JUCE's HeapBlock, in this program and in any plug-in it loads. Under a sanitizer, whose
// runtime owns the allocator, the sanitizer's allocation hooks count instead. A program gets
// this by linking AllocationHooks.cpp, which replaces the allocator's entry points.

namespace AllocationHooks
{
    bool areInstalled();

    /** Counts the allocations and frees of the thread that made it, while it lives. */
    class Counter
    {
    public:
        Counter();
        ~Counter();
        Counter (const Counter&) = delete;
        Counter& operator= (const Counter&) = delete;

        long getAllocations() const noexcept;
        long getDeallocations() const noexcept;
    };
}
