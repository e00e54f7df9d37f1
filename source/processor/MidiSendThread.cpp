/*
 * Runs the loop that services the registered clients and sleeps between rounds on a counting
 * semaphore. A round takes the posts made so far, services each client under clientsLock, and
 * sleeps until the next post or the earliest time a client asked for.
 */
#include "processor/MidiSendThread.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

#include <semaphore.h>

/** A POSIX semaphore: posting is async-signal-safe and takes no lock (a system call only when
    the thread is waiting), so the audio thread may post. */
class MidiSendThread::Semaphore
{
public:
    Semaphore() { ::sem_init (&semaphore, 0, 0); }
    ~Semaphore() { ::sem_destroy (&semaphore); }

    void post() noexcept { ::sem_post (&semaphore); }

    /** Waits for a post, or for the time when one is given (milliseconds, >= 0). */
    void wait (int timeoutMs) noexcept
    {
        if (timeoutMs < 0)
        {
            // A signal can interrupt the wait without a post, so EINTR goes back to sleep.
            while (::sem_wait (&semaphore) != 0 && errno == EINTR) {}
            return;
        }

        timespec deadline {};
        ::clock_gettime (CLOCK_MONOTONIC, &deadline);
        deadline.tv_sec += timeoutMs / 1000;
        deadline.tv_nsec += (long) (timeoutMs % 1000) * 1000000L;

        // Keeps tv_nsec below one second, as the wait requires. With 1500 ms at 700000000 ns the
        // sum is 1200000000, which becomes one more second and 200000000 ns.
        if (deadline.tv_nsec >= 1000000000L)
        {
            ++deadline.tv_sec;
            deadline.tv_nsec -= 1000000000L;
        }

        while (::sem_clockwait (&semaphore, CLOCK_MONOTONIC, &deadline) != 0 && errno == EINTR) {}
    }

    /** Takes every post already made, so that one wake-up serves them all. */
    void drain() noexcept
    {
        while (::sem_trywait (&semaphore) == 0) {}
    }

private:
    sem_t semaphore;
};

//==============================================================================
MidiSendThread::MidiSendThread()
    : semaphore (std::make_unique<Semaphore>()),
      thread ([this] { run(); })
{
}

MidiSendThread::~MidiSendThread()
{
    // Set before the post, so that the thread finds it when it wakes.
    quitting = true;
    semaphore->post();
    thread.join();
}

void MidiSendThread::add (Client& client)
{
    {
        const std::lock_guard<std::mutex> lock (clientsLock);
        clients.push_back (&client);
    }

    wake();
}

void MidiSendThread::remove (Client& client)
{
    // The send thread holds clientsLock while it services, so a client removing itself from there
    // would lock the mutex twice.
    jassert (! isSendThread());
    const std::lock_guard<std::mutex> lock (clientsLock);
    clients.erase (std::remove (clients.begin(), clients.end(), &client), clients.end());
}

void MidiSendThread::wake() noexcept
{
    semaphore->post();
}

bool MidiSendThread::isSendThread() const noexcept
{
    return threadId.load() == std::this_thread::get_id();
}

void MidiSendThread::run()
{
    juce::Thread::setCurrentThreadName ("Orvane MIDI send");
    threadId = std::this_thread::get_id();

    while (! quitting)
    {
        // Drained before the servicing, not after: a post made during the round stays counted and
        // ends the next wait at once, so no wake is lost.
        semaphore->drain();
        auto nextMs = -1;

        {
            const std::lock_guard<std::mutex> lock (clientsLock);

            for (auto* client : clients)
                if (const auto wanted = client->serviceOnSendThread(); wanted >= 0)
                    nextMs = nextMs < 0 ? wanted : std::min (nextMs, wanted);
        }

        // The drain may have taken the destructor's post, so quitting is read again; sleeping
        // without a timeout here would leave join waiting for good.
        if (! quitting)
            semaphore->wait (nextMs);
    }
}
