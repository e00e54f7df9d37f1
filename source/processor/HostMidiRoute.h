#pragma once

#include "processor/MidiReceiver.h"
#include "processor/MidiSender.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** HOST OUT: the instrument reached through the host, for a user whose DAW owns the
    instrument's port and routes it through a MIDI track. For each audio block it takes the
    instrument's NRPNs and dumps out of the host's MIDI input (to the receiver) and lets the
    rest pass on, then writes what is sent to the instrument into the host's MIDI output at
    the start of the block, as well as to the direct output.

    Audio thread only, but for the constructor. Nothing allocates: the host's buffer is only
    written within the room JUCE's wrappers give it (what does not fit waits for a later
    block), and the messages that pass on are gathered in a buffer made here, in advance.
*/
class HostMidiRoute final : public MidiSender::Destination
{
public:
    /** What a block of the host's input held that is not the instrument's: passed on. */
    static constexpr int passedOnCapacity = 16 * 1024;

    /** The room in the host's buffer this route counts on (what it writes stays within it). */
    static constexpr int hostStorageBytes = 2048;

    HostMidiRoute (MidiSender::Destination& directOutput, MidiReceiver& receiver);

    /** Hands the instrument's messages in the host's input to the receiver and keeps the
        rest in the buffer; returns the bytes that pass on. */
    int takeInput (juce::MidiBuffer& hostBuffer) noexcept;

    /** The host buffer this block's outgoing messages are written to, until endBlock. */
    void beginBlock (juce::MidiBuffer& hostBuffer) noexcept;
    void endBlock() noexcept { host = nullptr; }

    void send (const juce::MidiMessage* messages, size_t numMessages) override;
    bool canTake (int numBytes, int numMessages) const noexcept override;

private:
    MidiSender::Destination& direct;
    MidiReceiver& receiver;
    juce::MidiBuffer* host = nullptr;
    juce::MidiBuffer passedOn;

    JUCE_DECLARE_NON_COPYABLE (HostMidiRoute)
};
