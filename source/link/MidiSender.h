#pragma once

#include "link/AwaitedAnswers.h"
#include "entries/EntryIndex.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

namespace orvane
{

/** Everything on its way to the instrument: the latest value of each changed entry (one
    pending-out slot per entry), the dump requests not yet sent and a queue of complete
    messages (pushed dumps).

    Threads:
    - captureChange and requestDump: any thread (the host may automate from its audio thread);
      atomics only, no allocation;
    - queueMessage: the message thread (callers are serialised among themselves); the message is
      copied into a slot there, and the slot's memory is only ever released there, when the slot
      is used again;
    - trySendStep: any thread, but one at a time: a caller that finds another one inside the
      send step returns at once without sending. The step allocates and frees nothing and waits
      for no lock but the destination's.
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

        /** Whether this many messages of this many bytes in all fit now; what does not fit
            waits for a later step, as under the byte cap. */
        virtual bool canTake (int /*numBytes*/, int /*numMessages*/) const noexcept { return true; }
    };

    static constexpr int maxNrpnsPerStep = 4;
    static constexpr int queueCapacity = 64;

    /** Each dump request sent is told to the answers awaited. */
    MidiSender (const EntryIndex& entries, AwaitedAnswers& answers);

    /** Notes a parameter's new value. When it is to be sent (not a value that came from the
        instrument, not part of a restore), keeps its device value for the next send step if the
        entry is sent to the instrument and active now. When the change opens a gate (a sync
        switch, arp_mode into a sequencer mode, a longer sequence), the entries that have just
        become active are kept too, with their current values. A value never leaves before a
        pending change of the switch (or arp_mode) that gates it: the instrument receives the
        switch first. */
    void captureChange (size_t index, float newValue, bool sendToInstrument) noexcept;

    /** One more patch-dump request for the next send step. */
    void requestDump() noexcept;

    /** A complete message for the next send step, after the dump requests. Returns false, and
        drops the message, when the queue already holds queueCapacity messages that no step has
        taken (nothing runs send steps). */
    bool queueMessage (const juce::MidiMessage& message);

    /** A patch-dump request behind the messages queued so far (so that the instrument answers
        with what they gave it); message thread, like queueMessage. A confirming request asks
        behind a sound the editor sends, only to see it arrive. */
    bool queueDumpRequest (bool confirming = false);

    /** Sends the dump requests, the queued messages and up to four pending values, resuming the
        round-robin scan where the previous step stopped. A value whose entry is no longer
        active is dropped. Returns false without sending when another thread is in a step.
        elapsedSeconds is the time since the previous step (a block's length), which earns the
        budget of bytes while a limit is set. */
    bool trySendStep (Destination& destination, double elapsedSeconds);

    /** Caps the bytes sent per second (a 5-pin DIN cable carries 3,125); 0 for no cap. While a
        cap is set, whatever does not fit waits in its slot, the counter or the queue (the latest
        value of each entry still wins). Any thread. */
    void setByteRateLimit (float bytesPerSecond) noexcept;
    float getByteRateLimit() const noexcept { return byteRateLimit.load(); }

    /** Bytes that went to the same output outside the send step (passed-through messages),
        which the cap counts too. Any thread. */
    void countBytesSentElsewhere (int numBytes) noexcept;

    /** Forgets the values waiting to be sent: they were meant for no output (none was open, and
        a newly opened one is brought in line by the connect rule instead), or for a sound that
        has been replaced (whose dump carries what counts). Any thread. */
    void dropPendingValues() noexcept;

    /** Takes the dump requests not yet sent, which are then no longer sent; returns how many. */
    int takeDumpRequests() noexcept;

    /** Whether complete messages (dumps) wait in the queue. Any thread. */
    bool hasQueuedMessages() const noexcept { return queueFifo.getNumReady() > 0; }

    /** Whether anything waits to be sent: a value, a dump request or a queued message. Any thread. */
    bool hasWork() const noexcept;

    /** Messages that found the queue full and were dropped, since the start. Any thread. */
    int getNumMessagesDropped() const noexcept { return numDropped.load(); }


private:
    void sendStep (Destination& destination);
    void sendDumpRequests (Destination& destination);
    void sendQueuedMessages (Destination& destination);
    void sendPendingValues (Destination& destination);
    void sendNrpn (Destination& destination, int number, int value);
    void send (Destination& destination, const juce::MidiMessage* messages, size_t numMessages);
    void updateBudget (double elapsedSeconds) noexcept;
    bool hasBudget() const noexcept;
    bool mayGo (const Destination& destination, int numBytes, int numMessages) const noexcept;
    void capture (size_t index, float value) noexcept;
    void captureOpenedDependents (size_t gate, float previousValue, float newValue) noexcept;

    void sendDumpRequest (Destination& destination, bool confirming);

    const EntryIndex& entries;
    AwaitedAnswers& answers;

    std::array<std::atomic<int>, EntryIndex::maxEntries> pendingValues;
    std::array<std::atomic<bool>, EntryIndex::maxEntries> pendingFlags;
    std::array<std::atomic<float>, EntryIndex::maxEntries> lastValues;   // to tell when a gate opens
    std::atomic<int> pendingDumpRequests { 0 };

    // Set after a slot flag is set, cleared only by the send step: a step with nothing to send
    // skips the slot scan.
    std::atomic<bool> anyPendingValue { false };

    // Owned by whichever thread is inside the send step.
    std::atomic<bool> stepBusy { false };
    size_t sendCursor = 0;
    bool paced = false;
    double byteBudget = 0.0;

    std::atomic<float> byteRateLimit { 0.0f };
    std::atomic<int> bytesSentElsewhere { 0 };

    // Queued messages: written under producerLock by the message thread, read by the send step.
    struct QueuedItem
    {
        juce::MidiMessage message;
        bool isDumpRequest = false;   // a dump request's NRPN in place of the message
        bool confirming = false;      // a request that only confirms a sound sent
    };

    bool queue (const juce::MidiMessage& message, bool isDumpRequest, bool confirming);

    std::atomic<int> numDropped { 0 };
    juce::CriticalSection producerLock;
    juce::AbstractFifo queueFifo { queueCapacity };
    std::array<QueuedItem, queueCapacity> queueSlots;

    JUCE_DECLARE_NON_COPYABLE (MidiSender)
};

} // namespace orvane
