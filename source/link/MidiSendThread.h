#pragma once

#include "link/OutputWriter.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace orvane
{

/** The thread of the process that decides what reaches the MIDI devices, shared by every
    processor (held through a juce::SharedResourcePointer): sixteen plug-ins in a host have one
    such thread.

    Each processor registers a Client, which the thread services whenever it is woken: the
    client hands what waits for its device to the device's own writer (an OutputWriter, the only
    thread that may wait for that device) and says when it wants to be serviced again, if at
    all. So a device that blocks holds up nothing but its own writer: neither this thread, nor
    another processor's sending, nor a processor being removed.

    With nothing to do the thread sleeps on a semaphore, with no timer. It wakes when a client
    calls wake() (wait-free: any thread, the audio thread included) or when the earliest time a
    client asked for comes. After it has had work it keeps looking every couple of milliseconds
    for a short while, and a wake() in that while costs no system call: a stream of edits wakes
    it once, not once per block.

    It also keeps the threads of retired writers, joined once they have ended (and all of them
    when the last processor goes).

    Threads: add and remove from any thread but the send thread; remove returns once the client
    is not being serviced and never will be again. wake from any thread.
*/
class MidiSendThread
{
public:
    class Client
    {
    public:
        virtual ~Client() = default;

        /** What a round of service did. */
        struct Service
        {
            int nextMs = -1;            // when to run again, from now; negative: only when woken
            bool handedOver = false;    // messages went on their way
        };

        /** Runs on the send thread: does what is due, without waiting for any device. */
        virtual Service serviceOnSendThread() = 0;
    };

    /** How often the thread looks while it lingers after work, and for how long it lingers. */
    static constexpr int lingerPollMs = 2;
    static constexpr int lingerMs = 250;

    MidiSendThread();
    ~MidiSendThread();

    void add (Client& client);
    void remove (Client& client);

    /** Makes the thread service every client soon: nothing to do while it lingers (it looks
        within lingerPollMs anyway), otherwise a semaphore post. Wait-free. */
    void wake() noexcept;

    /** Makes it service every client now, lingering or not. */
    void wakeNow() noexcept;

    /** Keeps a retired writer's thread until it has ended, and joins it. */
    void adopt (OutputWriter::Retired retired);

    /** Whether the calling thread is the send thread. */
    bool isSendThread() const noexcept;

private:
    class Semaphore;

    void run();
    void joinEndedWriters (bool waitForAll);

    std::unique_ptr<Semaphore> semaphore;
    std::mutex clientsLock;   // held while the clients are serviced (no device is waited for)
    std::vector<Client*> clients;
    std::atomic<bool> quitting { false };
    std::atomic<bool> lingering { false };   // looks again within lingerPollMs
    std::atomic<std::thread::id> threadId;

    std::mutex retiredLock;
    std::vector<OutputWriter::Retired> retired;

    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (MidiSendThread)
};

} // namespace orvane
