#pragma once

#include "platform/MidiDeviceAccess.h"

/** MIDI devices as the operating system reports them, through JUCE.

    Changes of the device lists are reported to the listeners: the lists are looked at once a
    second while anyone listens (JUCE's own device-change broadcast reaches Linux only while a
    port of ours is open, and must be made and removed on the message thread, which a host
    that deletes the plug-in on a thread of its own does not give). Nothing is looked at, and
    no device is touched, before the first listener is added.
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

    juce::Array<juce::MidiDeviceInfo> lastInputs, lastOutputs;
};
