#include "processor/FallbackSender.h"

FallbackSender::FallbackSender (MidiSender& senderToRun, MidiSender::Destination& destinationToUse)
    : juce::Thread ("Orvane fallback sender"),
      sender (senderToRun),
      destination (destinationToUse)
{
}

FallbackSender::~FallbackSender()
{
    stopThread (-1);
}

void FallbackSender::blockRan() noexcept
{
    lastBlockMs.store (juce::Time::getMillisecondCounter());
}

void FallbackSender::setActive (bool shouldBeActive)
{
    active = shouldBeActive;
    const auto shouldRun = active && enabled;

    if (shouldRun == isThreadRunning())
        return;

    if (shouldRun)
    {
        blockRan();   // the grace period starts now
        startThread();
    }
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
    while (! threadShouldExit())
    {
        const auto silentFor = juce::Time::getMillisecondCounter() - lastBlockMs.load();

        if (silentFor < (juce::uint32) silenceBeforeTakingOverMs)
        {
            sending = false;
            lastStepMs = 0.0;
            wait (watchIntervalMs);
            continue;
        }

        sending = true;
        const auto now = juce::Time::getMillisecondCounterHiRes();

        if (sender.trySendStep (destination, lastStepMs > 0.0 ? (now - lastStepMs) / 1000.0 : stepIntervalMs / 1000.0))
            lastStepMs = now;

        wait (stepIntervalMs);
    }

    sending = false;
}
