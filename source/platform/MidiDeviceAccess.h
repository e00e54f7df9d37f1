#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

namespace orvane
{

/** An open MIDI input: delivers to the callback it was opened with from start() on.

    Its callback runs on the device's own thread while the backend holds its lock (see
    MidiDeviceAccess), so neither stop() nor deleting the device may be called while holding a
    lock that the callback takes.
*/
class MidiInputDevice
{
public:
    /** Once this returns, the callback is not running and will not be called again. */
    virtual ~MidiInputDevice() = default;

    virtual void start() = 0;

    /** Ends delivery. Some devices (JUCE's on Linux) only clear a flag here, so a callback that
        is running may still finish after this returns; deleting the device waits for it. */
    virtual void stop() = 0;
};

/** An open MIDI output. */
class MidiOutputDevice
{
public:
    virtual ~MidiOutputDevice() = default;

    virtual void sendMessageNow (const juce::MidiMessage& message) = 0;
};

/** The processor's only way to reach MIDI devices: lists them and opens them by identifier.

    The rules of JUCE's Linux backend hold for every implementation: one backend lock is held
    around every input callback and taken to open or delete any input or output.
*/
class MidiDeviceAccess
{
public:
    virtual ~MidiDeviceAccess() = default;

    /** Told on the message thread that the lists of devices have changed (a device was plugged
        in, switched off or unplugged). */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void midiDevicesChanged() = 0;
    };

    /** Message thread. */
    void addListener (Listener* listener)
    {
        listeners.add (listener);
        listenerAdded();
    }

    void removeListener (Listener* listener) { listeners.remove (listener); }

    virtual juce::Array<juce::MidiDeviceInfo> getAvailableInputs() = 0;
    virtual juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() = 0;

    /** Returns nullptr when the device cannot be opened. */
    virtual std::unique_ptr<MidiInputDevice> openInput (const juce::String& identifier, juce::MidiInputCallback& callback) = 0;

    /** Returns nullptr when the device cannot be opened. */
    virtual std::unique_ptr<MidiOutputDevice> openOutput (const juce::String& identifier) = 0;

    /** The name of an available input or output with this identifier, or an empty string. */
    juce::String findName (const juce::String& identifier, bool isInput);

protected:
    /** An implementation that has to start watching its devices does so here. */
    virtual void listenerAdded() {}

    /** Tells the listeners; message thread. */
    void notifyDevicesChanged()
    {
        listeners.call ([] (Listener& l) { l.midiDevicesChanged(); });
    }

private:
    juce::ListenerList<Listener> listeners;
};

/** The system's MIDI devices through JUCE's MidiInput and MidiOutput, plus the virtual
    instrument when the environment variable ORVANE_VIRTUAL_INSTRUMENT is set. */
std::unique_ptr<MidiDeviceAccess> createDefaultMidiDeviceAccess();

} // namespace orvane
