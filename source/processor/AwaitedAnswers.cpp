/*
 * Counts the requests still unanswered and, once the sound has been replaced, has that many
 * answers turned away, because they belong to requests made before it.
 */
#include "processor/AwaitedAnswers.h"

AwaitedAnswers::AwaitedAnswers (const Clock& clockToUse)
    : clock (clockToUse)
{
}

void AwaitedAnswers::requestSent() noexcept
{
    const auto sentAt = now();

    // A request unanswered for longer than an answer takes is lost (the cable, the power):
    // counting starts afresh.
    if (sentAt - lastSentMs.load() > answerTimeoutMs)
        awaited.store (0);

    awaited.fetch_add (1);
    lastSentMs.store (sentAt);
}

bool AwaitedAnswers::answerArrived() noexcept
{
    for (auto count = awaited.load(); count > 0 && ! awaited.compare_exchange_weak (count, count - 1);)
    {
    }

    // With three awaited when the sound is replaced, the next three answers return false, unless
    // answerTimeoutMs passes first; after that, answers are kept again.
    if (now() >= dropUntilMs.load())
        return true;

    for (auto count = toDrop.load(); count > 0;)
        if (toDrop.compare_exchange_weak (count, count - 1))
            return false;

    return true;
}

void AwaitedAnswers::soundReplaced() noexcept
{
    toDrop.store (getNumAwaited());
    dropUntilMs.store (now() + answerTimeoutMs);
}

int AwaitedAnswers::getNumAwaited() const noexcept
{
    return now() - lastSentMs.load() <= answerTimeoutMs ? awaited.load() : 0;
}
