#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/** The critical section around the direct devices, counting how often one chosen thread
    (the audio thread) found it held by another thread and had to wait. Usable with
    juce::ScopedLock like a juce::CriticalSection. */
class DeviceLock
{
public:
    void enter() const noexcept
    {
        if (section.tryEnter())
            return;

        if (watchedThread.load (std::memory_order_relaxed) == juce::Thread::getCurrentThreadId())
            watchedThreadWaits.fetch_add (1, std::memory_order_relaxed);

        section.enter();
    }

    bool tryEnter() const noexcept { return section.tryEnter(); }
    void exit() const noexcept { section.exit(); }

    /** Waits of the calling thread are counted from now on. */
    void watchCallingThread() noexcept
    {
        watchedThread.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);
    }

    int getWatchedThreadWaits() const noexcept { return watchedThreadWaits.load(); }

    using ScopedLockType = juce::GenericScopedLock<DeviceLock>;

private:
    juce::CriticalSection section;
    std::atomic<juce::Thread::ThreadID> watchedThread { nullptr };
    mutable std::atomic<int> watchedThreadWaits { 0 };
};
