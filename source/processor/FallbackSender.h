#pragma once

#include "processor/MidiSender.h"

#include <juce_core/juce_core.h>

#include <atomic>

/** Sends to the instrument when the audio callback does not: with no audio device, a device
    that cannot start, or a host that has stopped processing.

    While audio blocks run, the audio callback does all sending and counts each block here. When
    the count has not moved for a short while, timed by this class's own thread from when it
    last saw the count move or from the moment it started (so the standalone with no audio
    device at all is covered), the thread runs the same send step at a block-like rate, and
    leaves it to the blocks again as soon as they come back. The sender lets only one thread
    into its step at a time, so the two never send the same value twice or interleave.

    Threads: blockRan from the audio callback and prepareToPlay (one relaxed store; a count lost
    to a race still moves the count); setActive and the destructor
    from the message thread. The thread runs only while active (a direct output is open), ends
    with the object, and never outlives its owner.
*/
class FallbackSender final : private juce::Thread
{
public:
    static constexpr int silenceBeforeTakingOverMs = 50;
    static constexpr int stepIntervalMs = 3;
    static constexpr int watchIntervalMs = 20;

    FallbackSender (MidiSender& sender, MidiSender::Destination& destination);
    ~FallbackSender() override;

    /** Notes that the audio callback has just run a send step (audio thread only). */
    void blockRan() noexcept;

    /** Starts or stops the thread; it runs only while active and enabled. */
    void setActive (bool shouldBeActive);

    /** Tests that pin what each audio block sends switch the thread off; on by default. */
    void setEnabled (bool shouldBeEnabled);

    /** Whether the thread has run a send step since blocks last ran (for tests and status). */
    bool isSending() const noexcept { return sending.load(); }

private:
    void run() override;

    MidiSender& sender;
    MidiSender::Destination& destination;
    std::atomic<juce::uint32> blocksRun { 0 };   // written by the audio callback only
    std::atomic<bool> sending { false };
    double lastStepMs = 0.0;   // the thread's own
    bool active = false, enabled = true;

    JUCE_DECLARE_NON_COPYABLE (FallbackSender)
};
