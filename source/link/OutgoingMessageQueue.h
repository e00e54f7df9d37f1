#pragma once

#include "link/MidiSender.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <functional>
#include <vector>

namespace orvane
{

/** Messages on their way to a device, handed from one producing thread to one consuming thread
    without a lock: a ring of bytes, each message its tag (four bytes), its length (two) and
    its bytes. The tag is read from the given source when the message is sent: the device's
    generation, so that a message decided for one output never reaches the next one.

    The messages of one send call are committed together, so that the consumer sees all of
    them or none (the four controllers of an NRPN are never split by anything written between
    them). What does not fit is refused as a whole (canTake tells in advance).

    Threads: send and canTake on the producing thread only (or on threads that hand the role on
    with a release/acquire pair, as the send step does); readAll on the consuming thread only.
    Nothing allocates after construction.
*/
class OutgoingMessageQueue final : public MidiSender::Destination
{
public:
    OutgoingMessageQueue (int capacityInBytes, const std::atomic<juce::uint32>& tagSource);

    void send (const juce::MidiMessage* messages, size_t numMessages) override;
    bool canTake (int numBytes, int numMessages) const noexcept override;

    /** Hands every message waiting now to the function with its tag, in order, and forgets
        them; returns how many there were. Consuming thread. */
    int readAll (const std::function<void (juce::uint32 tag, const juce::uint8* data, int size)>& function);

    bool isEmpty() const noexcept { return fifo.getNumReady() == 0; }

    /** How many send calls found no room and were dropped. */
    int getNumDropped() const noexcept { return numDropped.load(); }

private:
    static constexpr int headerBytes = 6;   // tag and length

    const std::atomic<juce::uint32>& tags;
    juce::AbstractFifo fifo;
    std::vector<juce::uint8> buffer;
    std::atomic<int> numDropped { 0 };

    JUCE_DECLARE_NON_COPYABLE (OutgoingMessageQueue)
};

} // namespace orvane
