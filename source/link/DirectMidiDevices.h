#pragma once

#include "platform/MidiDeviceAccess.h"
#include "link/DeviceRole.h"
#include "link/MidiSendThread.h"
#include "link/OutputWriter.h"

#include <atomic>
#include <functional>
#include <memory>

namespace orvane
{

/** The direct MIDI input and output the processor opens itself, and the keyboard input (a
    second input whose notes the editor plays on the instrument).

    Threads:
    - setInput, setKeyboardInput, setOutput, closeAll: the message thread;
    - send: the send thread only; a message goes to the writer of the output that is installed
      when it is sent (never to one being replaced), which writes it on its own thread: nothing
      here waits for a device. The output lock is held by it for one hand-over at a time, and
      by the message thread only to swap the writer. A replaced or closed output's writer is
      retired: it writes what it was given, then deletes its device, and nobody waits for it;
    - getInputId, getOutputId, isInputOpen, isOutputOpen: any thread, from copies and atomics
      that the send thread's lock does not guard.
*/
class DirectMidiDevices final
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
    ~DirectMidiDevices();

    /** Makes the device with this identifier the input, delivering to the callback; an empty
        identifier closes it. The same identifier again changes nothing. beforeInstalling runs
        just before a newly opened input is started. */
    Change setInput (const juce::String& identifier, juce::MidiInputCallback& callback,
                     const std::function<void()>& beforeInstalling);

    /** The same for the keyboard input. */
    Change setKeyboardInput (const juce::String& identifier, juce::MidiInputCallback& callback);

    /** The same for the output. */
    Change setOutput (const juce::String& identifier);

    /** Closes every device; no input's callback is running when this returns. */
    void closeAll();

    juce::String getInputId() const;
    juce::String getKeyboardInputId() const;
    juce::String getOutputId() const;

    /** The open device of a role; empty when none is open. */
    juce::String getId (DeviceRole role) const;

    /** Without taking the lock (the audio thread may hold it): whether a device is open. */
    bool isInputOpen() const noexcept { return inputOpen.load(); }
    bool isOutputOpen() const noexcept { return outputOpen.load(); }

    /** The output's generation: it moves on whenever the output is replaced or closed. A
        message tagged with it when it was decided is written only to that same output. */
    const std::atomic<juce::uint32>& getOutputGeneration() const noexcept { return outputGeneration; }

    /** Hands one message to the output's writer, if one is open and it is still the output of
        the generation the message was decided for (the send thread). False when the writer's
        queue was full and the message is lost. */
    bool send (juce::uint32 generation, const juce::uint8* data, int size);

    /** Waits until everything handed to the open output has been written; false if not within
        the time (any thread but the send thread). */
    bool waitUntilOutputWritten (int timeoutMs) const;

    /** Messages the outputs did not take fast enough, since the start. */
    int getNumLost() const noexcept;

private:
    void setIds (const juce::String* newInputId, const juce::String* newOutputId);
    void setKeyboardInputId (const juce::String& identifier);
    void closeKeyboardInput();
    void replaceWriter (std::shared_ptr<OutputWriter> newWriter);
    std::shared_ptr<OutputWriter> getWriter() const;

    MidiDeviceAccess& access;
    juce::SharedResourcePointer<MidiSendThread> sendThread;   // keeps retired writers' threads

    mutable juce::CriticalSection outputLock;   // around the writer pointer: swaps and hand-overs
    std::unique_ptr<MidiInputDevice> input;   // the message thread's own
    std::unique_ptr<MidiInputDevice> keyboardInput;   // the message thread's own
    std::shared_ptr<OutputWriter> writer;
    std::atomic<juce::uint32> outputGeneration { 0 };   // moves on under outputLock
    std::atomic<int> lostByRetiredWriters { 0 };

    mutable juce::SpinLock idLock;   // around copying the identifiers
    juce::String inputId;
    juce::String outputId;
    juce::String keyboardInputId;
    std::atomic<bool> inputOpen { false }, outputOpen { false };

    JUCE_DECLARE_NON_COPYABLE (DirectMidiDevices)
};

} // namespace orvane
