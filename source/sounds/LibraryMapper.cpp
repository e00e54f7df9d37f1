/*
 * Runs one map job at a time between the message thread and a worker. update() compares the
 * library with the layout and hands over copies of the sounds, run() computes points from those
 * copies alone, and handleAsyncUpdate() writes them back to the library. The job and the result
 * pass under jobLock, while busy stays set from the handover until the result has been dealt with,
 * so a second job cannot overtake the first.
 */
#include "sounds/LibraryMapper.h"

#include <set>

namespace orvane
{

const juce::String LibraryMapper::layoutSetting { "mapLayout" };

LibraryMapper::LibraryMapper()
    : juce::Thread ("Library map")
{
    startThread (juce::Thread::Priority::low);
}

// The flag is set before the signal, because the worker waits without a time limit and has to find
// the flag when it wakes. The pending update is cancelled last, once the worker can no longer
// trigger one.
LibraryMapper::~LibraryMapper()
{
    signalThreadShouldExit();
    jobReady.signal();
    stopThread (10000);
    cancelPendingUpdate();
}

void LibraryMapper::update (SoundLibrary& libraryToMap)
{
    if (busy)
        return;

    // A change of folder in the same library counts as well: the layout is stored with the
    // folder's index and has to be read again.
    if (&libraryToMap != library || libraryToMap.getFolder() != layoutFolder)
    {
        library = &libraryToMap;
        layoutFolder = libraryToMap.getFolder();
        layoutRead = false;
    }

    if (! layoutRead)
    {
        // A missing, damaged or unsuitable block gives an empty layout, which leads to a new one
        // below.
        layout = LibraryMapLayout::fromBlock (library->readSetting (layoutSetting), SoundContent::get().size()).value_or (LibraryMapLayout());
        layoutRead = true;
    }

    Job next;
    std::set<juce::String> different;

    for (const auto& entry : library->getEntries())
    {
        // Counted by hash, so copies of a sound do not make the library look grown.
        different.insert (entry.hash);

        if (! entry.mapPoint.has_value() || layout.isEmpty())
            next.toPlace.push_back ({ entry.id, entry.hash, entry.features });
    }

    if (layout.isEmpty() || layout.isOutgrownBy (different.size()))
    {
        // A new projection moves every point, so the whole library is handed over and not just the
        // sounds without one.
        next.toPlace.clear();

        for (const auto& entry : library->getEntries())
            next.all.push_back ({ entry.id, entry.hash, entry.features });

        if (next.all.empty())
            return;
    }
    else if (next.toPlace.empty())
    {
        return;
    }

    next.layout = layout;
    busy = true;
    {
        const std::lock_guard<std::mutex> lock (jobLock);
        job = std::move (next);
    }
    jobReady.signal();
}

void LibraryMapper::run()
{
    while (! threadShouldExit())
    {
        jobReady.wait (-1);
        std::optional<Job> taken;
        {
            const std::lock_guard<std::mutex> lock (jobLock);
            // The swap leaves job empty, so a wake-up without new work finds nothing and goes back
            // to waiting.
            taken.swap (job);
        }

        if (! taken.has_value() || threadShouldExit())
            continue;

        Result made;
        made.newLayout = ! taken->all.empty();
        made.layout = made.newLayout ? LibraryMapLayout::makeFor (taken->all) : std::move (taken->layout);
        const auto& placed = made.newLayout ? taken->all : taken->toPlace;

        for (const auto& sound : placed)
        {
            if (threadShouldExit())
                return;

            made.points.emplace_back (sound.id, made.layout.place (sound.features));
        }

        {
            const std::lock_guard<std::mutex> lock (jobLock);
            result = std::move (made);
        }

        // Triggered after the result is stored, so the message thread finds it there.
        triggerAsyncUpdate();
    }
}

void LibraryMapper::handleAsyncUpdate()
{
    std::optional<Result> done;
    {
        const std::lock_guard<std::mutex> lock (jobLock);
        done.swap (result);
    }

    if (! done.has_value())
        return;

    // The library may have moved to another folder meanwhile: the points are of the old one.
    if (library != nullptr && library->getFolder() == layoutFolder)
    {
        if (done->newLayout)
            library->writeSetting (layoutSetting, done->layout.toBlock());

        library->setMapPoints (done->points, done->newLayout);
        layout = std::move (done->layout);
    }

    // Cleared even when the points were dropped, or update() would stay blocked; and before the
    // callback, which may call update() itself.
    busy = false;

    if (onUpdated)
        onUpdated();
}

bool LibraryMapper::waitUntilDone (int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    while (busy)
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;

        // On the message thread this loop holds up the delivery of the update, so it is carried
        // out here; any other thread just waits for it.
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
            handleUpdateNowIfNeeded();

        if (busy)
            juce::Thread::sleep (1);
    }

    return true;
}

} // namespace orvane
