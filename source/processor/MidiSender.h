#pragma once

#include "processor/EntryIndex.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <vector>

/** Everything on its way to the instrument: the latest value of each changed entry (one
    pending-out slot per entry), the dump requests not yet sent and a queue of complete
    messages (pushed dumps).

    Threads:
    - captureChange and requestDump: any thread (the host may automate from its audio thread);
      atomics only, no allocation;
    - queueMessage: the message thread;
    - sendStep: one thread at a time (the audio callback); it is the only consumer of the slots,
      the cursor and the summaries.
*/
class MidiSender
{
public:
    /** Where the send step's messages go. The messages of one call belong together (the four
        controllers of an NRPN) and must not be split by anything else sent meanwhile. */
    class Destination
    {
    public:
        virtual ~Destination() = default;
        virtual void send (const juce::MidiMessage* messages, size_t numMessages) = 0;
    };

    static constexpr int maxNrpnsPerStep = 4;

    explicit MidiSender (const EntryIndex& entries);

    /** Keeps the device value of a changed entry for the next send step, if the entry is sent
        to the instrument and active now; anything else is ignored. */
    void captureChange (size_t index, float newValue) noexcept;

    /** One more patch-dump request for the next send step. */
    void requestDump() noexcept;

    /** A complete message for the next send step, after the dump requests. */
    void queueMessage (const juce::MidiMessage& message);

    /** Sends the dump requests, the queued messages and up to four pending values, resuming the
        round-robin scan where the previous step stopped. A value whose entry is no longer
        active is dropped. */
    void sendStep (Destination& destination);

private:
    void sendDumpRequests (Destination& destination);
    void sendQueuedMessages (Destination& destination);
    void sendPendingValues (Destination& destination);
    void sendNrpn (Destination& destination, int number, int value);

    const EntryIndex& entries;

    std::array<std::atomic<int>, EntryIndex::maxEntries> pendingValues;
    std::array<std::atomic<bool>, EntryIndex::maxEntries> pendingFlags;
    std::atomic<int> pendingDumpRequests { 0 };

    // Summaries that let a step with nothing to send skip the slot scan and the queue lock:
    // set after a slot flag is set or a message is queued, cleared only by the send step.
    std::atomic<bool> anyPendingValue { false };
    std::atomic<bool> anyQueuedMessage { false };
    size_t sendCursor = 0;

    juce::CriticalSection queueLock;
    std::vector<juce::MidiMessage> queue;

    JUCE_DECLARE_NON_COPYABLE (MidiSender)
};
