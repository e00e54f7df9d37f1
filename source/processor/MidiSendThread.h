#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

/** The one thread of the process that writes to MIDI devices, shared by every processor (held
    through a juce::SharedResourcePointer): sixteen plug-ins in a host have one such thread.

    Each processor registers a Client, which the thread services whenever it is woken: the
    client writes what waits for its device and says when it wants to be serviced again, if at
    all. With nothing to do the thread sleeps on a semaphore, with no timer; it wakes when a
    client calls wake() (wait-free: any thread, the audio thread included) or when the earliest
    time a client asked for comes.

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

        /** Runs on the send thread: does what is due; returns how many milliseconds from now it
            wants to run again, or a negative number for only when woken. */
        virtual int serviceOnSendThread() = 0;
    };

    MidiSendThread();
    ~MidiSendThread();

    void add (Client& client);
    void remove (Client& client);

    /** Makes the thread service every client soon. Wait-free (a semaphore post). */
    void wake() noexcept;

    /** Whether the calling thread is the send thread. */
    bool isSendThread() const noexcept;

private:
    class Semaphore;

    void run();

    std::unique_ptr<Semaphore> semaphore;
    std::mutex clientsLock;   // held while the clients are serviced
    std::vector<Client*> clients;
    std::atomic<bool> quitting { false };
    std::atomic<std::thread::id> threadId;
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (MidiSendThread)
};
