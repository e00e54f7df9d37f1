#pragma once

// Waiting for asynchronous work without a fixed wait: the message loop runs until what is
// awaited holds, with a generous limit that fails the caller. Nothing here depends on the
// project or on a test framework.

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

/** Lets the message loop run until the condition holds; false when it did not within the time. */
inline bool dispatchUntil (const std::function<bool()>& condition, int timeoutMs = 10000)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return condition();

        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    return true;
}

/** Lets every message posted so far (and what those post in turn, a few rounds deep) run. */
inline bool flushMessageQueue (int rounds = 3)
{
    for (int round = 0; round < rounds; ++round)
    {
        auto reached = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([reached] { *reached = true; });

        if (! dispatchUntil ([reached] { return reached->load(); }))
            return false;
    }

    return true;
}

