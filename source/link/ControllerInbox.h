#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <functional>

namespace orvane
{

/** Where a controller's moves wait for the message thread: the control changes and pitch bends
    of KEYBOARD IN (on its input's thread) and of the host's MIDI input (on the audio thread)
    that MIDI learn maps to parameters, or that a learning control waits for.

    Each lane has one writer and a wait-free queue of its own; offering copies three bytes and
    never allocates, locks or formats. Which controllers are taken is a set of bits per channel
    that the message thread writes and the writers read: a message taken goes to the message
    thread alone (never on to the instrument); anything else is left to the caller. A move that
    finds its queue full is dropped and counted (the controller's next move brings it back). */
class ControllerInbox
{
public:
    enum class Lane
    {
        keyboardIn,   // KEYBOARD IN's thread
        hostIn        // the audio thread (the host's MIDI input)
    };

    static constexpr int capacity = 2048;   // per lane

    /** What the message thread hands the writers: the controllers taken on each channel. */
    struct Claims
    {
        std::array<std::array<bool, 128>, 16> controllers {};
        std::array<bool, 16> pitchBend {};
    };

    ControllerInbox();

    /** The lane's writer: whether the message is taken (queued for the message thread). */
    bool offer (Lane lane, const juce::uint8* data, int size) noexcept;
    bool offer (Lane lane, const juce::MidiMessage& message) noexcept { return offer (lane, message.getRawData(), message.getRawDataSize()); }

    /** Message thread: which controllers are taken from now on. */
    void setClaims (const Claims& claims) noexcept;

    /** Message thread: while learning, every controller and pitch bend is taken. */
    void setLearning (bool isLearning) noexcept { learning.store (isLearning); }

    /** Called on the keyboard lane's thread after a message was queued there (the host lane
        is looked at by the message thread's own timer: the audio thread posts nothing). */
    std::function<void()> onKeyboardMessage;

    /** Message thread: every message queued, the keyboard lane's first, oldest first. */
    void drain (const std::function<void (Lane, const juce::MidiMessage&)>& handle);

    bool hasMessages() const noexcept;

    /** Moves dropped because a queue was full. */
    int getNumDropped() const noexcept { return dropped.load(); }

    /** Whether a message is a controller or pitch bend (the kinds MIDI learn maps). */
    static bool isController (const juce::uint8* data, int size) noexcept;

private:
    bool isTaken (const juce::uint8* data) const noexcept;

    struct Queue
    {
        juce::AbstractFifo fifo { capacity };
        std::array<juce::uint32, capacity> messages {};
    };

    std::array<Queue, 2> queues;
    // per channel: four words of controller bits and one for pitch bend
    std::array<std::atomic<juce::uint32>, 16 * 5> claimed {};
    std::atomic<bool> learning { false };
    std::atomic<int> dropped { 0 };

    JUCE_DECLARE_NON_COPYABLE (ControllerInbox)
};

} // namespace orvane
