/*
 * Packs messages into a ring of bytes on the producing side and unpacks them on the consuming
 * side. send and readAll must agree on the layout: tag, then length, both high byte first, then
 * the data. The fifo's positions are what passes between the threads, and the buffer is touched
 * only inside a read or write scope.
 */
#include "link/OutgoingMessageQueue.h"

namespace orvane
{

OutgoingMessageQueue::OutgoingMessageQueue (int capacityInBytes, const std::atomic<juce::uint32>& tagSource)
    : tags (tagSource),
      fifo (capacityInBytes),
      buffer ((size_t) capacityInBytes)
{
}

bool OutgoingMessageQueue::canTake (int numBytes, int numMessages) const noexcept
{
    // Counts as send does: an NRPN's four controllers of 3 bytes need 12 + 4 * 6 = 36 bytes.
    return numBytes + numMessages * headerBytes <= fifo.getFreeSpace();
}

void OutgoingMessageQueue::send (const juce::MidiMessage* messages, size_t numMessages)
{
    auto total = 0;

    for (size_t i = 0; i < numMessages; ++i)
        total += messages[i].getRawDataSize() + headerBytes;

    if (total == 0)
        return;

    if (total > fifo.getFreeSpace())
    {
        // Adds one per refused call, however many messages it held.
        numDropped.fetch_add (1);
        return;
    }

    // One write, committed when it ends: the consumer sees every message of the call or none.
    const auto write = fifo.write (total);
    auto position = 0;

    const auto put = [&] (juce::uint8 byte) {
        const auto index = position < write.blockSize1 ? write.startIndex1 + position : write.startIndex2 + position - write.blockSize1;
        buffer[(size_t) index] = byte;
        ++position;
    };

    // Read once, so that all messages of the call carry the same tag even if the source changes
    // meanwhile.
    const auto tag = tags.load();

    for (size_t i = 0; i < numMessages; ++i)
    {
        const auto size = messages[i].getRawDataSize();
        const auto* data = messages[i].getRawData();

        for (int shift = 24; shift >= 0; shift -= 8)
            put ((juce::uint8) (tag >> shift));

        // A length of 923 is stored as 0x03 0x9b.
        put ((juce::uint8) (size >> 8));
        put ((juce::uint8) (size & 0xff));

        for (int b = 0; b < size; ++b)
            put (data[b]);
    }
}

int OutgoingMessageQueue::readAll (const std::function<void (juce::uint32, const juce::uint8*, int)>& function)
{
    const auto ready = fifo.getNumReady();

    if (ready == 0)
        return 0;

    // The ring's bytes in order, without wrapping: a message may straddle the ring's end.
    std::vector<juce::uint8> bytes ((size_t) ready);

    {
        // The scope ends before the callbacks run, so the producer has its room back while they
        // work.
        const auto read = fifo.read (ready);
        std::copy_n (buffer.begin() + read.startIndex1, read.blockSize1, bytes.begin());
        std::copy_n (buffer.begin() + read.startIndex2, read.blockSize2, bytes.begin() + read.blockSize1);
    }

    auto count = 0;

    for (size_t position = 0; position + headerBytes <= bytes.size(); ++count)
    {
        const auto* header = bytes.data() + position;
        const auto tag = (juce::uint32) header[0] << 24 | (juce::uint32) header[1] << 16 | (juce::uint32) header[2] << 8 | header[3];
        const auto size = (size_t) header[4] << 8 | header[5];
        position += headerBytes;

        if (position + size > bytes.size())
            break;

        // The pointer is into the local copy and is valid only during the call.
        function (tag, bytes.data() + position, (int) size);
        position += size;
    }

    return count;
}

} // namespace orvane
