#include "link/AwaitedAnswers.h"

namespace orvane
{

AwaitedAnswers::AwaitedAnswers (const Clock& clockToUse)
    : clock (clockToUse)
{
}

void AwaitedAnswers::requestSent (bool confirming) noexcept
{
    const auto sentAt = now();

    // A request unanswered for longer than an answer takes is lost (the cable, the power):
    // counting starts afresh.
    if (sentAt - lastSentMs.load() > answerTimeoutMs)
    {
        awaited.store (0);
        confirmationsAwaited.store (0);
    }

    awaited.fetch_add (1);

    if (confirming)
        confirmationsAwaited.fetch_add (1);

    lastSentMs.store (sentAt);
}

namespace
{
    /** Takes one from a positive count; false when it was zero. */
    bool takeOne (std::atomic<int>& count) noexcept
    {
        for (auto value = count.load(); value > 0;)
            if (count.compare_exchange_weak (value, value - 1))
                return true;

        return false;
    }
}

AwaitedAnswers::Arrival AwaitedAnswers::answerArrived() noexcept
{
    if (now() < identifyingUntilMs.load())
        return Arrival::stale;

    takeOne (awaited);

    // Answers come in the order of their requests: those made before the replacement first.
    if (now() < dropUntilMs.load() && takeOne (toDrop))
        return Arrival::stale;

    return takeOne (confirmationsAwaited) ? Arrival::confirmation : Arrival::news;
}

void AwaitedAnswers::soundReplaced() noexcept
{
    toDrop.store (getNumAwaited());
    dropUntilMs.store (now() + answerTimeoutMs);
}

void AwaitedAnswers::identifyingUntil (double untilMs) noexcept
{
    identifyingUntilMs.store (untilMs);
}

int AwaitedAnswers::getNumAwaited() const noexcept
{
    return now() - lastSentMs.load() <= answerTimeoutMs ? awaited.load() : 0;
}

} // namespace orvane
