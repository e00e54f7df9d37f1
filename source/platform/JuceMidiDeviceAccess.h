#pragma once

#include "platform/MidiDeviceAccess.h"

/** MIDI devices as the operating system reports them, through JUCE.

    Changes of the device lists are reported to the listeners: JUCE reports some of them itself
    (MidiDeviceListConnection), but on Linux only while a port of ours is open, so the lists are
    also looked at once a second while anyone listens. Nothing is looked at, and no device is
    touched, before the first listener is added.
*/
class JuceMidiDeviceAccess final : public MidiDeviceAccess, private juce::Timer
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
    void timerCallback() override;
    void checkForChanges();

    std::unique_ptr<juce::MidiDeviceListConnection> connection;
    juce::Array<juce::MidiDeviceInfo> lastInputs, lastOutputs;
};
