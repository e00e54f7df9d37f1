#include "link/OutputWriter.h"

namespace orvane
{

/** What the writer's thread shares with its owner; it lives as long as either. */
struct OutputWriter::Shared
{
    explicit Shared (std::unique_ptr<MidiOutputDevice> deviceToWrite) : device (std::move (deviceToWrite)) {}

    mutable std::mutex lock;
    mutable std::condition_variable changed;
    std::deque<std::vector<juce::uint8>> queue;   // guarded by lock
    size_t queuedBytes = 0;                       // guarded by lock
    bool writing = false;                         // guarded by lock
    bool retiring = false;                        // guarded by lock
    std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>> (false);
    std::atomic<int> lost { 0 };
    std::unique_ptr<MidiOutputDevice> device;     // the thread's own once it runs
};

OutputWriter::OutputWriter (std::unique_ptr<MidiOutputDevice> device)
    : shared (std::make_shared<Shared> (std::move (device))),
      thread ([state = shared] { run (state); })
{
}

OutputWriter::~OutputWriter()
{
    // A writer nobody retired (a test's) waits for its own thread here.
    if (auto unjoined = retire(); unjoined.thread.joinable())
        unjoined.thread.join();
}

bool OutputWriter::write (const juce::uint8* data, int size)
{
    if (size <= 0)
        return true;

    {
        const std::lock_guard<std::mutex> guard (shared->lock);

        if (shared->retiring || shared->queuedBytes + (size_t) size > maxQueuedBytes)
        {
            shared->lost.fetch_add (1);
            return false;
        }

        shared->queue.emplace_back (data, data + size);
        shared->queuedBytes += (size_t) size;
    }

    shared->changed.notify_all();
    return true;
}

bool OutputWriter::waitUntilIdle (int timeoutMs) const
{
    std::unique_lock<std::mutex> guard (shared->lock);
    return shared->changed.wait_for (guard, std::chrono::milliseconds (juce::jmax (0, timeoutMs)),
                                     [this] { return shared->queue.empty() && ! shared->writing; });
}

int OutputWriter::getNumLost() const noexcept
{
    return shared->lost.load();
}

OutputWriter::Retired OutputWriter::retire()
{
    {
        const std::lock_guard<std::mutex> guard (shared->lock);
        shared->retiring = true;
    }

    shared->changed.notify_all();
    return { std::move (thread), shared->ended };
}

void OutputWriter::run (const std::shared_ptr<Shared>& shared)
{
    juce::Thread::setCurrentThreadName ("Orvane MIDI out");
    std::unique_lock<std::mutex> guard (shared->lock);

    for (;;)
    {
        shared->changed.wait (guard, [&shared] { return ! shared->queue.empty() || shared->retiring; });

        if (shared->queue.empty())
            break;   // retired, and everything written

        const auto message = std::move (shared->queue.front());
        shared->queue.pop_front();
        shared->queuedBytes -= message.size();
        shared->writing = true;
        guard.unlock();

        // The one place that waits for the device.
        if (shared->device != nullptr)
            shared->device->sendMessageNow (juce::MidiMessage (message.data(), (int) message.size()));

        guard.lock();
        shared->writing = false;
        shared->changed.notify_all();
    }

    guard.unlock();

    // Deleted here, where waiting for the backend holds nobody up.
    shared->device.reset();
    shared->ended->store (true);
    shared->changed.notify_all();
}

} // namespace orvane
