#pragma once

#include "link/ControllerInbox.h"
#include "link/MidiReceiver.h"
#include "link/MidiSender.h"
#include "link/MidiTrafficTap.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace orvane
{

/** HOST OUT: the instrument reached through the host, for a user whose DAW owns the
    instrument's port and routes it through a MIDI track. For each audio block it takes the
    instrument's NRPNs and dumps out of the host's MIDI input (to the receiver) and lets the
    rest pass on, then writes what is sent to the instrument into the host's MIDI output at
    the start of the block, as well as to the direct output.

    Audio thread only, but for the constructor. Nothing allocates. A MidiBuffer does not tell
    how much room it has, so the host's buffer is written only when its storage is one this
    route made (in advance, a few of them): the first block of a host buffer of unknown room
    swaps its storage for one of the route's, which the host then keeps. Should a host hand over
    buffers of unknown room more often than that (a new buffer for every block), the blocks the
    route has no storage left for reach the direct output alone. What does not fit the room
    waits for a later block, and the messages that pass on are gathered in a buffer made here,
    in advance.
*/
class HostMidiRoute final : public MidiSender::Destination
{
public:
    /** What a block of the host's input held that is not the instrument's: passed on. */
    static constexpr int passedOnCapacity = 16 * 1024;

    /** What a block of the host's buffer holds at most, what passes on and what is written
        together (JUCE's VST3 wrapper sets this much aside). */
    static constexpr int hostStorageBytes = 2048;

    /** The room of the storage the route gives the host's buffer: enough for whatever passed on
        when it is swapped in, and for the block's writing. */
    static constexpr int roomyStorageBytes = passedOnCapacity + hostStorageBytes;

    /** What MIDI learn takes of the host's input goes to the controllers' inbox, not on. */
    HostMidiRoute (MidiSender::Destination& directOutput, MidiReceiver& receiver, MidiTrafficTap& traffic, ControllerInbox& controllers);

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
    MidiTrafficTap& traffic;
    ControllerInbox& controllers;
    juce::MidiBuffer* host = nullptr;
    juce::MidiBuffer passedOn;

    // Storage made in advance for host buffers of unknown room: those not yet given away, and
    // where each one is (a host buffer keeps what it was given).
    static constexpr size_t numRoomyStorages = 4;
    std::array<juce::MidiBuffer, numRoomyStorages> spares;
    std::array<const juce::uint8*, numRoomyStorages> roomy {};
    size_t sparesGiven = 0;

    JUCE_DECLARE_NON_COPYABLE (HostMidiRoute)
};

} // namespace orvane
