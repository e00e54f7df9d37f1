#pragma once

#include "platform/MidiDeviceAccess.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace orvane
{

/** One open direct output and the thread that writes to it: the only thread that may wait for
    the device (a driver that blocks, a backend that waits for the cable). The send thread hands
    it messages without waiting; it writes them in order.

    When the output is closed or replaced it is retired: what is queued is still written (the
    note-offs of a closing output among them), then the device is deleted on this thread, and
    the thread ends. Nobody waits for that: the caller takes the thread, to be joined once it has
    ended (MidiSendThread keeps it).

    Threads: write from the send thread; waitUntilIdle and getNumLost from any thread;
    retire from the thread that closes the output (the message thread). */
class OutputWriter
{
public:
    /** What waits to be written, at most: beyond it messages are lost (a device that has stopped
        taking them), and counted. */
    static constexpr size_t maxQueuedBytes = 256 * 1024;

    explicit OutputWriter (std::unique_ptr<MidiOutputDevice> device);

    /** Retires the writer if nobody did, and takes its thread home (see retire). */
    ~OutputWriter();

    /** Queues a message for the device; false (and counted as lost) when the queue is full. */
    bool write (const juce::uint8* data, int size);

    /** Waits until everything queued has been written; false if not within the time. */
    bool waitUntilIdle (int timeoutMs) const;

    /** Messages lost because the device did not take them fast enough. */
    int getNumLost() const noexcept;

    /** A retired writer's thread, which ends by itself, and whether it has. */
    struct Retired
    {
        std::thread thread;
        std::shared_ptr<const std::atomic<bool>> ended;
    };

    /** Writes what is queued, then deletes the device, on the writer's thread; returns that
        thread. Only the first call returns it. */
    Retired retire();

private:
    struct Shared;

    static void run (const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared;
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (OutputWriter)
};

} // namespace orvane
