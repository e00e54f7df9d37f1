/*
 * Runs a function on JUCE's message thread for a caller on another thread, which blocks until it
 * is done or the time is up.
 */
#include "platform/MessageThreadCall.h"

#include <memory>

namespace orvane
{

namespace MessageThreadCall
{
    bool isOffMessageThread()
    {
        auto* manager = juce::MessageManager::getInstanceWithoutCreating();
        return manager != nullptr && ! manager->isThisTheMessageThread() && ! manager->currentThreadHasLockedMessageManager();
    }

    bool runAndWait (std::function<void()> function, int timeoutMs)
    {
        if (! isOffMessageThread())
        {
            function();
            return true;
        }

        // Shared with the posted call, so one that runs after the timeout still has an event to
        // signal.
        auto finished = std::make_shared<juce::WaitableEvent>();

        if (! juce::MessageManager::callAsync ([function = std::move (function), finished] {
                function();
                finished->signal();
            }))
            return false;

        return finished->wait (timeoutMs);
    }
}

} // namespace orvane
