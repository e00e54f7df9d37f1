#pragma once

#include "platform/MidiDeviceAccess.h"

/** MIDI devices as the operating system reports them, through JUCE. */
class JuceMidiDeviceAccess final : public MidiDeviceAccess
{
public:
    juce::Array<juce::MidiDeviceInfo> getAvailableInputs() override;
    juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() override;
    std::unique_ptr<MidiInputDevice> openInput (const juce::String& identifier, juce::MidiInputCallback& callback) override;
    std::unique_ptr<MidiOutputDevice> openOutput (const juce::String& identifier) override;
};
