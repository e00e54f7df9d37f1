/*
 * Runs the sender's step from a private thread while the block count stands still. setActive and
 * setEnabled together decide whether that thread exists; run polls the count and switches between
 * watching for blocks and stepping.
 */
#include "processor/FallbackSender.h"

FallbackSender::FallbackSender (MidiSender& senderToRun, MidiSender::Destination& destinationToUse)
    : juce::Thread ("Orvane fallback sender"),
      sender (senderToRun),
      destination (destinationToUse)
{
}

FallbackSender::~FallbackSender()
{
    // No timeout: run must have returned before the members it uses are destroyed.
    stopThread (-1);
}

void FallbackSender::blockRan() noexcept
{
    // Only the audio callback counts (one relaxed store, no clock read): the thread notices
    // the change and times the silence itself.
    blocksRun.store (blocksRun.load (std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

void FallbackSender::setActive (bool shouldBeActive)
{
    active = shouldBeActive;
    const auto shouldRun = active && enabled;

    if (shouldRun == isThreadRunning())
        return;

    if (shouldRun)
        startThread();   // the grace period starts with the thread
    else
    {
        stopThread (-1);
    }
}

void FallbackSender::setEnabled (bool shouldBeEnabled)
{
    enabled = shouldBeEnabled;
    setActive (active);
}

void FallbackSender::run()
{
    auto blocksSeen = blocksRun.load (std::memory_order_relaxed);
    auto lastBlockMs = juce::Time::getMillisecondCounter();

    while (! threadShouldExit())
    {
        const auto nowMs = juce::Time::getMillisecondCounter();

        if (const auto blocks = blocksRun.load (std::memory_order_relaxed); blocks != blocksSeen)
        {
            blocksSeen = blocks;
            lastBlockMs = nowMs;
        }

        // Unsigned subtraction keeps the difference right when the millisecond counter wraps.
        if (nowMs - lastBlockMs < (juce::uint32) silenceBeforeTakingOverMs)
        {
            sending = false;
            // Makes the first step after a takeover count 3 ms, not all the time the blocks were
            // sending.
            lastStepMs = 0.0;
            wait (watchIntervalMs);
            continue;
        }

        sending = true;
        const auto now = juce::Time::getMillisecondCounterHiRes();

        // When this returns false, lastStepMs stays, so the next call covers both intervals: about
        // 6 ms instead of 3.
        if (sender.trySendStep (destination, lastStepMs > 0.0 ? (now - lastStepMs) / 1000.0 : stepIntervalMs / 1000.0))
            lastStepMs = now;

        wait (stepIntervalMs);
    }

    sending = false;
}
