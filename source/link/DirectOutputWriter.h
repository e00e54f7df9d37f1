#pragma once

#include "link/DirectMidiDevices.h"
#include "link/MidiSendThread.h"
#include "link/MidiSender.h"
#include "link/MidiTrafficTap.h"
#include "link/OutgoingMessageQueue.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace orvane
{

/** Everything that reaches the direct output, handed on by the process's one send thread.

    The send step (run by the audio callback) puts its messages into a queue instead of writing
    them: the audio thread never makes a device call, takes no lock and waits for no cable. So
    does pass-through from the direct input. On the send thread this class hands the queues'
    messages, in order, to the output's own writer (which alone waits for the device), and hands
    the message thread what the audio thread may not post.

    When no audio blocks run (no audio device, a host that stopped processing) and something
    waits to be sent to an open output, it runs the send step itself, at a block-like rate,
    from a short while after the last block it saw; it leaves the step to the blocks as soon as
    they come back. The sender lets one thread at a time into the step, so the two never send
    a value twice or interleave. With nothing waiting it asks for no wake-up at all.

    Threads:
    - blockRan, queueForSending, wake, wakeMessageThread: any thread, wait-free (the audio
      thread calls them every block);
    - sendNow: the thread its lane belongs to (one producer per lane);
    - setEnabled, waitUntilWritten, the constructor and the destructor: any thread but the
      send thread (the destructor returns once the send thread is done with this object);
    - serviceOnSendThread: the send thread.
*/
class DirectOutputWriter final : private MidiSendThread::Client
{
public:
    static constexpr int silenceBeforeTakingOverMs = 50;
    static constexpr int stepIntervalMs = 3;
    static constexpr int queueBytes = 16 * 1024;

    DirectOutputWriter (MidiSender& sender, DirectMidiDevices& devices, juce::AsyncUpdater& messageThreadWork,
                        MidiTrafficTap& traffic);

    /** Where what goes over the cable is kept for the MIDI monitor. */
    MidiTrafficTap& getTrafficTap() noexcept { return traffic; }
    ~DirectOutputWriter() override;

    /** Where the send step puts what it sends (the audio thread's destination). */
    OutgoingMessageQueue& getStepQueue() noexcept { return stepQueue; }

    /** Notes that an audio block has just run the send step (one relaxed store). */
    void blockRan() noexcept;

    /** Something waits to be sent, or has been put in a queue: the send thread looks soon. */
    void wake() noexcept;

    /** The message thread's update is wanted; posted from the send thread, since the audio
        thread may not post. */
    void wakeMessageThread() noexcept;

    /** Where a message that goes straight to the output comes from: each lane is one thread's. */
    enum class Lane
    {
        directInput,     // passed through from the direct input (its callback thread)
        keyboardInput,   // played on the keyboard input (its callback thread)
        messageThread    // notes played in the editor
    };

    /** Puts a message on its lane to the output, ahead of what the send step decides next. */
    void sendNow (Lane lane, const juce::MidiMessage& message);

    /** Sending without audio blocks is on by default; tests that pin what each block sends
        switch it off. */
    void setEnabled (bool shouldBeEnabled);

    /** Takes this writer off the send thread, waiting for a step in progress: nothing it does
        after this posts to the message thread. The destructor does it too. */
    void leaveSendThread();

    /** Whether the send thread has run the send step because no audio blocks ran, and no block
        has run since. */
    bool isSendingWithoutAudio() const noexcept
    {
        return takenOver.load() && blocksRun.load (std::memory_order_relaxed) == blocksWhenTakenOver.load();
    }

    /** Waits until everything queued so far has been written to the output; false if that did
        not happen within the time. */
    bool waitUntilWritten (int timeoutMs = 10000);

    /** Waits until everything queued so far has been handed to the output's writer (which may
        still be writing it): never for the device itself. */
    bool waitUntilHandedOver (int timeoutMs);

    /** Messages lost on the way: queues found full (a flood of notes or pass-through), and
        messages the output did not take fast enough. */
    int getNumMessagesLost() const noexcept;

private:
    Service serviceOnSendThread() override;
    bool areQueuesEmpty() const noexcept;
    bool handOverQueues();
    int runStepWithoutAudio();

    MidiSender& sender;
    DirectMidiDevices& devices;
    MidiTrafficTap& traffic;
    juce::AsyncUpdater& messageThreadWork;
    juce::SharedResourcePointer<MidiSendThread> sendThread;

    OutgoingMessageQueue stepQueue { queueBytes, devices.getOutputGeneration() };
    OutgoingMessageQueue passQueue { queueBytes, devices.getOutputGeneration() };
    OutgoingMessageQueue keyboardQueue { queueBytes, devices.getOutputGeneration() };
    OutgoingMessageQueue noteQueue { queueBytes, devices.getOutputGeneration() };

    std::atomic<juce::uint32> blocksRun { 0 };   // written by the audio callback only
    std::atomic<bool> enabled { true };
    std::atomic<bool> takenOver { false };
    std::atomic<juce::uint32> blocksWhenTakenOver { 0 };
    std::atomic<bool> messageThreadWanted { false };
    std::atomic<bool> wakeRequested { false };   // a wake-up is on its way: no second post

    // the send thread's own
    int lostWhenLastTold = 0;
    juce::uint32 blocksSeen = 0;
    double lastBlockSeenMs = 0.0;
    double lastStepMs = 0.0;

    // told when a round of handing over has ended (waitUntilHandedOver)
    std::mutex handedOverLock;
    std::condition_variable handedOver;
    bool handingOver = false;

    JUCE_DECLARE_NON_COPYABLE (DirectOutputWriter)
};

} // namespace orvane
