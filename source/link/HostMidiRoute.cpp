#include "link/HostMidiRoute.h"

#include <algorithm>

namespace orvane
{

namespace
{
    // What MidiBuffer keeps with each event besides its bytes: its time and its size.
    constexpr int eventHeaderBytes = (int) (sizeof (juce::int32) + sizeof (juce::uint16));

    /** Whether an event fits a buffer whose storage holds at least this many bytes. */
    bool fits (const juce::MidiBuffer& buffer, int numBytes, int numEvents, int storageBytes) noexcept
    {
        return buffer.data.size() + numBytes + numEvents * eventHeaderBytes <= storageBytes;
    }
}

HostMidiRoute::HostMidiRoute (MidiSender::Destination& directOutput, MidiReceiver& receiverToFeed, MidiTrafficTap& trafficToTell,
                              ControllerInbox& controllerInbox)
    : direct (directOutput),
      receiver (receiverToFeed),
      traffic (trafficToTell),
      controllers (controllerInbox)
{
    passedOn.ensureSize (passedOnCapacity);

    for (size_t i = 0; i < numRoomyStorages; ++i)
    {
        spares[i].ensureSize (roomyStorageBytes);
        roomy[i] = spares[i].data.getRawDataPointer();
    }
}

int HostMidiRoute::takeInput (juce::MidiBuffer& hostBuffer) noexcept
{
    if (hostBuffer.isEmpty())
        return 0;

    passedOn.clear();
    auto bytesPassedOn = 0;
    auto anyTaken = false;

    for (const auto metadata : hostBuffer)
    {
        traffic.record (MidiTrafficTap::Port::hostIn, metadata.data, metadata.numBytes);

        if (receiver.handleHostMessage (metadata.data, metadata.numBytes) == MidiReceiver::Outcome::consumed
            || controllers.offer (ControllerInbox::Lane::hostIn, metadata.data, metadata.numBytes))
        {
            anyTaken = true;
            continue;
        }

        // Within the room made in advance; beyond it a block's input is dropped, not grown into.
        if (fits (passedOn, metadata.numBytes, 1, passedOnCapacity))
        {
            passedOn.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);
            bytesPassedOn += metadata.numBytes;
        }
        else
        {
            anyTaken = true;
        }
    }

    // What passes on is no more than the buffer held, so it fits its room again.
    if (anyTaken)
    {
        hostBuffer.clear();
        hostBuffer.addEvents (passedOn, 0, -1, 0);
    }

    return bytesPassedOn;
}

void HostMidiRoute::beginBlock (juce::MidiBuffer& hostBuffer) noexcept
{
    host = nullptr;
    const auto* storage = hostBuffer.data.getRawDataPointer();

    if (std::find (roomy.begin(), roomy.begin() + (std::ptrdiff_t) sparesGiven, storage) == roomy.begin() + (std::ptrdiff_t) sparesGiven)
    {
        if (sparesGiven == numRoomyStorages)
            return;   // no room known: this block reaches the direct output alone

        // The host's buffer takes one of the route's storages with what it holds (it fits: what
        // passes on is at most passedOnCapacity), and keeps it from now on; the route keeps the
        // host's in its place.
        auto& spare = spares[sparesGiven++];
        spare.addEvents (hostBuffer, 0, -1, 0);
        hostBuffer.swapWith (spare);
    }

    host = &hostBuffer;
}

void HostMidiRoute::send (const juce::MidiMessage* messages, size_t numMessages)
{
    direct.send (messages, numMessages);

    if (host == nullptr)
        return;

    for (size_t i = 0; i < numMessages; ++i)
        if (fits (*host, messages[i].getRawDataSize(), 1, hostStorageBytes))
        {
            host->addEvent (messages[i], 0);
            traffic.record (MidiTrafficTap::Port::hostOut, messages[i]);
        }
}

bool HostMidiRoute::canTake (int numBytes, int numMessages) const noexcept
{
    if (host == nullptr)
        return true;

    // What could never fit the host's buffer goes to the direct output alone, not held forever.
    return fits (*host, numBytes, numMessages, hostStorageBytes) || numBytes + numMessages * eventHeaderBytes > hostStorageBytes;
}

} // namespace orvane
