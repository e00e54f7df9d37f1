/*
 * Carries controller moves from two writer threads to the message thread. A message offered is
 * checked for its kind, then against the learning flag and the claimed bits; if taken, its three
 * bytes are packed into one word in the lane's queue, and draining unpacks them in order. The
 * claims are atomics, so the writers read them without waiting.
 */
#include "link/ControllerInbox.h"

namespace orvane
{

namespace
{
    constexpr size_t wordsPerChannel = 5;
    constexpr size_t pitchBendWord = 4;
}

ControllerInbox::ControllerInbox() = default;

bool ControllerInbox::isController (const juce::uint8* data, int size) noexcept
{
    if (data == nullptr || size != 3)
        return false;

    const auto kind = data[0] & 0xf0;
    return (kind == 0xb0 || kind == 0xe0) && data[1] < 0x80 && data[2] < 0x80;
}

// Needs bytes that isController has accepted: a controller number below 128 keeps the word index
// within 0 to 3.
bool ControllerInbox::isTaken (const juce::uint8* data) const noexcept
{
    const auto channel = (size_t) (data[0] & 0x0f);
    const auto* words = &claimed[channel * wordsPerChannel];

    if ((data[0] & 0xf0) == 0xe0)
        return words[pitchBendWord].load (std::memory_order_relaxed) != 0;

    // Controller 74 is bit 10 of word 2 (74 / 32 = 2, remainder 10).
    const auto number = (size_t) data[1];
    return (words[number / 32].load (std::memory_order_relaxed) & (1u << (number % 32))) != 0;
}

bool ControllerInbox::offer (Lane lane, const juce::uint8* data, int size) noexcept
{
    if (! isController (data, size) || ! (learning.load (std::memory_order_relaxed) || isTaken (data)))
        return false;

    auto& queue = queues[(size_t) lane];

    {
        // The write is whole once this scope ends: only then may the reader be woken.
        const auto scope = queue.fifo.write (1);

        if (scope.blockSize1 + scope.blockSize2 == 0)
        {
            // A full queue still answers true: the message is claimed, so the caller must not pass
            // it on.
            dropped.fetch_add (1);
            return true;
        }

        const auto packed = (juce::uint32) data[0] | ((juce::uint32) data[1] << 8) | ((juce::uint32) data[2] << 16);
        queue.messages[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)] = packed;
    }

    if (lane == Lane::keyboardIn && onKeyboardMessage)
        onKeyboardMessage();

    return true;
}

void ControllerInbox::setClaims (const Claims& claims) noexcept
{
    for (size_t channel = 0; channel < 16; ++channel)
    {
        // Built aside and stored word by word, so a writer never reads a word that is still being
        // filled.
        std::array<juce::uint32, wordsPerChannel> words {};

        for (size_t number = 0; number < 128; ++number)
            if (claims.controllers[channel][number])
                words[number / 32] |= 1u << (number % 32);

        words[pitchBendWord] = claims.pitchBend[channel] ? 1u : 0u;

        for (size_t word = 0; word < wordsPerChannel; ++word)
            claimed[channel * wordsPerChannel + word].store (words[word]);
    }
}

bool ControllerInbox::hasMessages() const noexcept
{
    for (const auto& queue : queues)
        if (queue.fifo.getNumReady() > 0)
            return true;

    return false;
}

void ControllerInbox::drain (const std::function<void (Lane, const juce::MidiMessage&)>& handle)
{
    for (size_t lane = 0; lane < queues.size(); ++lane)
    {
        auto& queue = queues[lane];
        // The count is read once, so moves that arrive during handling wait for the next drain.
        // The slots are freed when the scope ends, after the handlers have run, so the writer
        // cannot overwrite a word still to be read.
        const auto ready = queue.fifo.getNumReady();
        const auto scope = queue.fifo.read (ready);

        const auto handleRange = [&] (int start, int count) {
            for (auto i = start; i < start + count; ++i)
            {
                const auto packed = queue.messages[(size_t) i];
                handle ((Lane) lane, juce::MidiMessage ((int) (packed & 0xff), (int) ((packed >> 8) & 0xff), (int) ((packed >> 16) & 0xff)));
            }
        };

        handleRange (scope.startIndex1, scope.blockSize1);
        handleRange (scope.startIndex2, scope.blockSize2);
    }
}

} // namespace orvane
