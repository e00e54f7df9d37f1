#pragma once

#include <juce_events/juce_events.h>

namespace orvane
{

/** One running application per user: the first start holds a lock file in the user's settings
    folder; a later start, while that one runs, leaves its message (the files it was asked to
    open) in a folder beside the lock and waits until the running one has taken it. The running
    one looks for messages a few times a second and passes each one on.

    JUCE's own hand-over between instances (`anotherInstanceStarted`) arrives on Linux only in
    the instance that sent it, so the hand-over is done here, in a folder only this user can
    write to.
*/
class InstanceMessenger final : private juce::Timer
{
public:
    /** `folder` holds the lock and the messages; it is made if missing. */
    explicit InstanceMessenger (const juce::File& folder);
    ~InstanceMessenger() override;

    /** Takes the lock unless another process holds it. The one that takes it starts looking
        for messages (on the message thread) and passes them to `onMessage`. */
    bool becomeTheRunningInstance();

    /** From a later start: leaves the message for the running instance and waits until it has
        been taken. Returns false, leaving nothing behind, when it is not taken in time. */
    bool passToRunningInstance (const juce::String& message, int timeoutMilliseconds) const;

    /** Passes on any message waiting now, oldest first (the timer calls this). */
    void takeMessages();

    std::function<void (const juce::String&)> onMessage;

    static constexpr int checksPerSecond = 5;

private:
    void timerCallback() override { takeMessages(); }
    juce::File getMessageFolder() const;

    const juce::File folder;
    std::unique_ptr<juce::InterProcessLock> lock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstanceMessenger)
};

} // namespace orvane
