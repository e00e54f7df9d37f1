#pragma once

#include "platform/Clock.h"

#include <atomic>

namespace orvane
{

/** The instrument's answers to dump requests that are on their way: counted from a request
    leaving to a patch dump arriving, for as long as an answer may take.

    When the user replaces the sound (a file opened, a sound loaded, INIT…), an answer still on
    its way holds the instrument's sound from before, and would undo the user's choice: those
    answers are dropped when they come. A request asked again behind the new sound is answered
    with it: that answer confirms the sound rather than bringing a new one.

    Any thread: atomics only, nothing allocates (the send step calls requestSent on the audio
    thread, the input callback calls answerArrived). */
class AwaitedAnswers
{
public:
    /** After this long a request counts as unanswered (the status line then says so). */
    static constexpr double answerTimeoutMs = 2000.0;

    explicit AwaitedAnswers (const Clock& clock);

    /** A dump request has left for the instrument: one asked for the instrument's sound, or one
        asked behind a sound the editor has just sent, whose answer only confirms it. */
    void requestSent (bool confirming = false) noexcept;

    /** What an arriving patch dump is. */
    enum class Arrival
    {
        news,           // the instrument's sound, asked for or sent of its own accord
        stale,          // the answer to a request made before the user replaced the sound: dropped
        confirmation    // the answer to a request behind a sound the editor sent
    };

    Arrival answerArrived() noexcept;

    /** The sound was replaced: the answers now on their way are dropped when they come. */
    void soundReplaced() noexcept;

    /** FIND is asking the devices until then: a patch dump that arrives before only
        identifies the instrument and is dropped. */
    void identifyingUntil (double untilMs) noexcept;

    /** How many answers are still awaited (requests sent within the answer time, unanswered). */
    int getNumAwaited() const noexcept;

private:
    double now() const noexcept { return clock.getMillisecondCounter(); }

    const Clock& clock;
    std::atomic<int> awaited { 0 };
    std::atomic<double> lastSentMs { 0.0 };
    std::atomic<int> toDrop { 0 };
    std::atomic<int> confirmationsAwaited { 0 };
    std::atomic<double> dropUntilMs { 0.0 };
    std::atomic<double> identifyingUntilMs { 0.0 };
};

} // namespace orvane
