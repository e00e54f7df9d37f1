#pragma once

#include "platform/MidiDeviceAccess.h"

/** MIDI devices as the operating system reports them, through JUCE.

    Changes of the device lists are reported to the listeners through JUCE's own broadcast
    (juce::MidiDeviceListConnection), which JUCE delivers on the message thread; nothing is
    polled. The connection is made when the first listener is added and let go with this
    object, both on the message thread (or with it locked, as the processor's destructor does
    on a host's thread). Nothing is looked at, and no device is touched, before the first
    listener is added.
*/
class JuceMidiDeviceAccess final : public MidiDeviceAccess
{
public:
    JuceMidiDeviceAccess();
    ~JuceMidiDeviceAccess() override;

    juce::Array<juce::MidiDeviceInfo> getAvailableInputs() override;
    juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() override;
    std::unique_ptr<MidiInputDevice> openInput (const juce::String& identifier, juce::MidiInputCallback& callback) override;
    std::unique_ptr<MidiOutputDevice> openOutput (const juce::String& identifier) override;

protected:
    void listenerAdded() override;

private:
    juce::MidiDeviceListConnection connection;
    bool connected = false;
};
