#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace orvane
{

/** Work that must run on the message thread, asked for from any thread: hosts call a plug-in
    from threads of their own (an LV2 host restores a state from its main thread, while JUCE
    runs the plug-in's message thread apart).
*/
namespace MessageThreadCall
{
    /** Runs the function on the message thread and waits for it: at once when called there
        (or when there is no message manager); otherwise it is posted and awaited for at most
        the time given. Returns false when it has not finished by then; it may still run later,
        so the function must own everything it uses. */
    bool runAndWait (std::function<void()> function, int timeoutMs = 10000);

    /** Whether the caller is on a thread other than a running message thread, and does not
        hold the message manager's lock. */
    bool isOffMessageThread();
}

} // namespace orvane
