#pragma once

#include "platform/Clock.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace orvane
{

/** What goes over the cable, kept for the MIDI monitor: every message in and out of the direct
    devices, KEYBOARD IN and the host's MIDI, copied as raw bytes with the time and the port.

    Each port has a lock-free buffer with one writer (the send thread for MIDI OUT, the input's
    thread for MIDI IN and KEYBOARD IN, the audio thread for the host's MIDI) and one reader
    (the monitor, on the message thread). Writing copies bytes only: it never allocates, locks
    or formats, and a message that does not fit is dropped and counted. While the monitor is
    closed nothing is copied: a writer reads one flag. */
class MidiTrafficTap
{
public:
    enum class Port
    {
        midiIn,
        midiOut,
        keyboardIn,
        hostIn,
        hostOut
    };

    static constexpr int numPorts = 5;

    /** One message as it was seen. */
    struct Message
    {
        double timeMs = 0.0;   // on the clock's millisecond counter
        Port port = Port::midiIn;
        std::vector<juce::uint8> bytes;
    };

    explicit MidiTrafficTap (const Clock& clock, int bytesPerPort = 1 << 16);
    ~MidiTrafficTap();

    /** Whether messages are copied (the monitor is open). Any thread. */
    void setEnabled (bool shouldBeEnabled) noexcept { enabled.store (shouldBeEnabled); }
    bool isEnabled() const noexcept { return enabled.load (std::memory_order_relaxed); }

    /** Copies a message seen on a port: only from that port's one writer thread. */
    void record (Port port, const juce::uint8* data, int size) noexcept;
    void record (Port port, const juce::MidiMessage& message) noexcept { record (port, message.getRawData(), message.getRawDataSize()); }

    /** Takes every message kept so far, oldest first per port, merged by time (message thread). */
    std::vector<Message> take();

    /** Messages dropped because the monitor did not take them fast enough. */
    int getNumDropped() const noexcept { return dropped.load(); }

    static bool isInput (Port port) noexcept { return port == Port::midiIn || port == Port::keyboardIn || port == Port::hostIn; }
    static juce::String getPortName (Port port);

private:
    struct Ring;

    const Clock& clock;
    std::atomic<bool> enabled { false };
    std::atomic<int> dropped { 0 };
    std::array<std::unique_ptr<Ring>, numPorts> rings;

    JUCE_DECLARE_NON_COPYABLE (MidiTrafficTap)
};

} // namespace orvane
