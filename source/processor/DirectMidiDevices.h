#pragma once

#include "platform/MidiDeviceAccess.h"
#include "processor/DeviceLock.h"
#include "processor/MidiSender.h"

#include <atomic>
#include <functional>
#include <memory>

/** The direct MIDI input and output the processor opens itself, and the lock around them.

    Threads:
    - setInput, setOutput, closeAll: the message thread;
    - send: any thread (the audio callback; the input's callback for pass-through); a message
      goes to the output that is installed when it is sent, never to one being deleted;
    - getInputId, getOutputId: any thread.
    The lock is also lent to the incoming side for its NRPN assembly.
*/
class DirectMidiDevices final : public MidiSender::Destination
{
public:
    /** What a change of device did. */
    enum class Change
    {
        unchanged,   // the identifier was the open device's already
        opened,
        closed,     // an empty identifier
        notOpened   // no device with that identifier could be opened; the direction is closed
    };

    /** What a new list of devices means for one direction. */
    enum class ListChange
    {
        none,
        vanished,   // the open device is no longer listed: close it
        returned    // nothing is open and the remembered device is listed again: open it
    };

    static ListChange compareWithList (const juce::Array<juce::MidiDeviceInfo>& list, const juce::String& openId,
                                       const juce::String& rememberedId);

    explicit DirectMidiDevices (MidiDeviceAccess& access);
    ~DirectMidiDevices() override;

    /** Makes the device with this identifier the input, delivering to the callback; an empty
        identifier closes it. The same identifier again changes nothing. beforeInstalling runs
        under the lock just before a newly opened input is installed. */
    Change setInput (const juce::String& identifier, juce::MidiInputCallback& callback,
                     const std::function<void()>& beforeInstalling);

    /** The same for the output. */
    Change setOutput (const juce::String& identifier);

    /** Closes both devices; the input's callback is not running when this returns. */
    void closeAll();

    juce::String getInputId() const;
    juce::String getOutputId() const;

    /** Without taking the lock (the audio thread may hold it): whether a device is open. */
    bool isInputOpen() const noexcept { return inputOpen.load(); }
    bool isOutputOpen() const noexcept { return outputOpen.load(); }

    /** Sends messages to the output, if one is open, under one hold of the lock. */
    void send (const juce::MidiMessage* messages, size_t numMessages) override;

    DeviceLock& getLock() noexcept { return lock; }
    int getAudioThreadWaits() const noexcept { return lock.getWatchedThreadWaits(); }

private:
    MidiDeviceAccess& access;

    DeviceLock lock;
    std::unique_ptr<MidiInputDevice> input;
    std::unique_ptr<MidiOutputDevice> output;
    juce::String inputId;
    juce::String outputId;
    std::atomic<bool> inputOpen { false }, outputOpen { false };

    JUCE_DECLARE_NON_COPYABLE (DirectMidiDevices)
};
