#pragma once

#include "sounds/LibraryMapLayout.h"
#include "sounds/SoundLibrary.h"

#include <juce_events/juce_events.h>

#include <mutex>

namespace orvane
{

/** Keeps the library's map up to date without holding up the message thread: the projection
    and the points of sounds not yet placed are worked out on a thread of its own, then written
    into the library's index (which keeps them for the next start) on the message thread.

    A library with a projection kept from before only has its new or changed sounds placed; one
    without (or grown from a handful to many) is laid out anew.

    update() and getLayout() on the message thread; onUpdated is called there when points were
    written. */
class LibraryMapper : private juce::Thread, private juce::AsyncUpdater
{
public:
    static const juce::String layoutSetting;   // where the projection is kept in the index

    LibraryMapper();
    ~LibraryMapper() override;

    /** Looks at the library: places what has no point yet, or lays it all out anew. Nothing is
        done while a look is under way (the next update after it catches up). */
    void update (SoundLibrary& library);

    /** Whether a look is under way. */
    bool isBusy() const noexcept { return busy; }

    /** The projection the points were placed by (empty until the first layout). */
    const LibraryMapLayout& getLayout() const noexcept { return layout; }

    /** Waits until the look under way is written (tests and benchmarks); false on timeout. */
    bool waitUntilDone (int timeoutMs);

    std::function<void()> onUpdated;

private:
    struct Job
    {
        std::vector<LibraryMapLayout::Sound> toPlace;
        std::vector<LibraryMapLayout::Sound> all;   // for a new layout; empty to keep the old one
        LibraryMapLayout layout;
    };

    struct Result
    {
        std::vector<std::pair<juce::int64, MapPoint>> points;
        LibraryMapLayout layout;
        bool newLayout = false;
    };

    void run() override;
    void handleAsyncUpdate() override;

    SoundLibrary* library = nullptr;
    LibraryMapLayout layout;
    bool layoutRead = false;
    juce::File layoutFolder;
    std::atomic<bool> busy { false };
    std::mutex jobLock;   // around job and result, which the worker and the message thread pass
    std::optional<Job> job;
    std::optional<Result> result;
    juce::WaitableEvent jobReady;

    JUCE_DECLARE_NON_COPYABLE (LibraryMapper)
};

} // namespace orvane
