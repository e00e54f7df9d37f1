#include "link/MidiSendThread.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

#include <semaphore.h>

namespace orvane
{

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
            while (::sem_wait (&semaphore) != 0 && errno == EINTR) {}
            return;
        }

        timespec deadline {};
        ::clock_gettime (CLOCK_MONOTONIC, &deadline);
        deadline.tv_sec += timeoutMs / 1000;
        deadline.tv_nsec += (long) (timeoutMs % 1000) * 1000000L;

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
    quitting = true;
    semaphore->post();
    thread.join();

    // The last processor is gone: the writers' last messages are written before the code that
    // writes them can go (a plug-in's library is unloaded after this).
    joinEndedWriters (true);
}

void MidiSendThread::add (Client& client)
{
    {
        const std::lock_guard<std::mutex> lock (clientsLock);
        clients.push_back (&client);
    }

    wakeNow();
}

void MidiSendThread::remove (Client& client)
{
    jassert (! isSendThread());
    const std::lock_guard<std::mutex> lock (clientsLock);
    clients.erase (std::remove (clients.begin(), clients.end(), &client), clients.end());
}

void MidiSendThread::wake() noexcept
{
    if (! lingering.load())
        semaphore->post();
}

void MidiSendThread::wakeNow() noexcept
{
    semaphore->post();
}

void MidiSendThread::adopt (OutputWriter::Retired writer)
{
    if (! writer.thread.joinable())
        return;

    const std::lock_guard<std::mutex> lock (retiredLock);
    retired.push_back (std::move (writer));
}

void MidiSendThread::joinEndedWriters (bool waitForAll)
{
    std::vector<OutputWriter::Retired> ended;

    {
        const std::lock_guard<std::mutex> lock (retiredLock);

        for (auto it = retired.begin(); it != retired.end();)
        {
            if (waitForAll || it->ended->load())
            {
                ended.push_back (std::move (*it));
                it = retired.erase (it);
            }
            else
            {
                ++it;
            }
        }
    }

    for (auto& writer : ended)
        writer.thread.join();
}

bool MidiSendThread::isSendThread() const noexcept
{
    return threadId.load() == std::this_thread::get_id();
}

void MidiSendThread::run()
{
    juce::Thread::setCurrentThreadName ("Orvane MIDI send");
    threadId = std::this_thread::get_id();
    auto lastHandedOverMs = 0.0;

    while (! quitting)
    {
        semaphore->drain();
        auto nextMs = -1;
        auto handedOver = false;

        {
            const std::lock_guard<std::mutex> lock (clientsLock);

            for (auto* client : clients)
            {
                const auto service = client->serviceOnSendThread();
                handedOver = handedOver || service.handedOver;

                if (service.nextMs >= 0)
                    nextMs = nextMs < 0 ? service.nextMs : std::min (nextMs, service.nextMs);
            }
        }

        joinEndedWriters (false);

        // After work, more is likely (a drag, a stream of blocks with edits): look again soon.
        const auto now = juce::Time::getMillisecondCounterHiRes();

        if (handedOver)
            lastHandedOverMs = now;

        if (now - lastHandedOverMs < lingerMs)
        {
            lingering = true;
            nextMs = nextMs < 0 ? lingerPollMs : std::min (nextMs, lingerPollMs);
        }
        else if (lingering.exchange (false))
        {
            // Whoever asks from now on posts; what was asked before is seen by one more round.
            continue;
        }

        if (! quitting)
            semaphore->wait (nextMs);
    }

    lingering = false;
}

} // namespace orvane
