/*
 * Routes allocator calls through two small counting functions that add to per-thread totals while
 * that thread's flag is set. Without a sanitizer, the C allocator functions are defined here and
 * forward to glibc; with one, callbacks registered with its runtime do the counting. A Counter
 * clears the totals and raises the flag, and its destructor lowers it.
 */
#include "support/AllocationHooks.h"

#include <cstddef>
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
    // Constant initial values, so the first allocation on a thread needs no constructor run here.
    thread_local bool counting = false;
    thread_local long allocations = 0;
    thread_local long deallocations = 0;

    void countAllocation (const void* p)
    {
        // A failed allocation and free (nullptr) both arrive as null and count as nothing.
        if (counting && p != nullptr)
            ++allocations;
    }

    void countDeallocation (const void* p)
    {
        if (counting && p != nullptr)
            ++deallocations;
    }

}

#if ORVANE_SANITIZER_ALLOCATOR

namespace
{
    // Registered during static initialisation; a result of zero means the hooks were refused, and
    // areInstalled() then returns false.
    const bool installed = [] {
        return __sanitizer_install_malloc_and_free_hooks ([] (const volatile void* p, size_t) { countAllocation ((const void*) p); },
                                                          [] (const volatile void* p) { countDeallocation ((const void*) p); })
               != 0;
    }();
}

#else

extern "C"
{
    // glibc's own entry points: calling malloc from the replacement below would recurse without
    // end.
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

    // Growing a block counts one of each, even if it stays in place; realloc (nullptr, 64) counts
    // one allocation only.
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
    const bool installed = true;
}

#endif


namespace AllocationHooks
{
    bool areInstalled() { return installed; }

    Counter::Counter()
    {
        // Counters on one thread share these totals, so a nested one would restart the outer one's
        // count.
        allocations = deallocations = 0;
        counting = true;
    }

    Counter::~Counter() { counting = false; }

    // Reads the calling thread's total, so ask on the thread that made the Counter.
    long Counter::getAllocations() const noexcept { return allocations; }
    long Counter::getDeallocations() const noexcept { return deallocations; }
}
