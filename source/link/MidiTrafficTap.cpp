/*
 * Keeps a copy of passing messages until the monitor takes them. Each port owns a byte ring in
 * which record writes a header and the raw bytes, and take empties the rings one after another
 * into a single list sorted by time. Writer and reader of a ring share only its fifo positions and
 * the bytes between them, so a message must be complete before it is committed and copied out
 * before its space is given back.
 */
#include "link/MidiTrafficTap.h"

#include <algorithm>
#include <cstring>

namespace orvane
{

/** A byte ring of one port: each message is a header (time, size) and its bytes. */
struct MidiTrafficTap::Ring
{
    explicit Ring (int capacity) : fifo (capacity), bytes ((size_t) capacity) {}

    struct Header
    {
        double timeMs;
        juce::int32 size;
    };

    bool write (double timeMs, const juce::uint8* data, int size) noexcept
    {
        const Header header { timeMs, size };
        const auto needed = (int) sizeof (Header) + size;

        // Checked beforehand because the fifo would otherwise grant a shorter block and the
        // message would be stored in part. With a 16-byte header, a 3-byte message needs 19 bytes.
        if (fifo.getFreeSpace() < needed)
            return false;

        // The scope commits when it is destroyed, after copyIn, so the reader never finds a header
        // without its data. That is why one header's worth of ready bytes is enough for readAll to
        // go on.
        const auto scope = fifo.write (needed);
        copyIn (scope, reinterpret_cast<const juce::uint8*> (&header), (int) sizeof (Header), data, size);
        return true;
    }

    void readAll (Port port, std::vector<Message>& into)
    {
        while (fifo.getNumReady() >= (int) sizeof (Header))
        {
            Header header {};
            peek (0, reinterpret_cast<juce::uint8*> (&header), (int) sizeof (Header));

            Message message;
            message.timeMs = header.timeMs;
            message.port = port;
            message.bytes.resize ((size_t) juce::jmax (0, header.size));
            peek ((int) sizeof (Header), message.bytes.data(), header.size);
            // Only now may the writer reuse the space; both peeks leave the read position alone.
            fifo.finishedRead ((int) sizeof (Header) + header.size);
            into.push_back (std::move (message));
        }
    }

    juce::AbstractFifo fifo;
    std::vector<juce::uint8> bytes;

private:
    /** Copies the header and the data into the two parts of a write scope. */
    void copyIn (const juce::AbstractFifo::ScopedWrite& scope, const juce::uint8* header, int headerSize,
                 const juce::uint8* data, int dataSize) noexcept
    {
        auto offset = 0;
        const auto put = [&] (const juce::uint8* source, int count) {
            for (int i = 0; i < count; ++i, ++offset)
            {
                // In a ring of 100 with startIndex1 95 and blockSize1 5, offset 7 lands at
                // startIndex2 + 2, which is index 2. Header and data may each straddle the end.
                const auto index = offset < scope.blockSize1 ? scope.startIndex1 + offset : scope.startIndex2 + (offset - scope.blockSize1);
                bytes[(size_t) index] = source[i];
            }
        };

        put (header, headerSize);
        put (data, dataSize);
    }

    /** Copies bytes from the readable part, starting this far into it, without taking them. */
    void peek (int from, juce::uint8* destination, int count) const noexcept
    {
        int start1, size1, start2, size2;
        fifo.prepareToRead (from + count, start1, size1, start2, size2);

        for (int i = 0; i < count; ++i)
        {
            const auto offset = from + i;
            const auto index = offset < size1 ? start1 + offset : start2 + (offset - size1);
            destination[i] = bytes[(size_t) index];
        }
    }
};

MidiTrafficTap::MidiTrafficTap (const Clock& clockToUse, int bytesPerPort)
    : clock (clockToUse)
{
    for (auto& ring : rings)
        ring = std::make_unique<Ring> (bytesPerPort);
}

// Defined here because deleting the rings needs the complete Ring type, which the header only
// declares.
MidiTrafficTap::~MidiTrafficTap() = default;

void MidiTrafficTap::record (Port port, const juce::uint8* data, int size) noexcept
{
    if (! isEnabled() || data == nullptr || size <= 0)
        return;

    if (! rings[(size_t) port]->write (clock.getMillisecondCounter(), data, size))
        dropped.fetch_add (1);
}

std::vector<MidiTrafficTap::Message> MidiTrafficTap::take()
{
    std::vector<Message> taken;

    for (int port = 0; port < numPorts; ++port)
        rings[(size_t) port]->readAll ((Port) port, taken);

    // Stable, so messages with equal times keep their order within a port, which the NRPN assembly
    // depends on.
    std::stable_sort (taken.begin(), taken.end(), [] (const Message& a, const Message& b) { return a.timeMs < b.timeMs; });
    return taken;
}

juce::String MidiTrafficTap::getPortName (Port port)
{
    switch (port)
    {
        case Port::midiIn:     return "MIDI IN";
        case Port::midiOut:    return "MIDI OUT";
        case Port::keyboardIn: return "KEYBOARD IN";
        case Port::hostIn:     return "HOST IN";
        case Port::hostOut:    return "HOST OUT";
    }

    return {};
}

} // namespace orvane
