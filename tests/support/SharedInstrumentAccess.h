#pragma once

#include "platform/VirtualInstrumentDeviceAccess.h"

namespace orvane
{

/** A device access that lends out a virtual instrument owned elsewhere, so that the instrument
    can outlive processors, or serve two of them at once. */
class SharedInstrumentAccess final : public MidiDeviceAccess, private MidiDeviceAccess::Listener
{
public:
    explicit SharedInstrumentAccess (VirtualInstrumentDeviceAccess& accessToShare);
    ~SharedInstrumentAccess() override;

    juce::Array<juce::MidiDeviceInfo> getAvailableInputs() override;
    juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() override;
    std::unique_ptr<MidiInputDevice> openInput (const juce::String& identifier, juce::MidiInputCallback& callback) override;
    std::unique_ptr<MidiOutputDevice> openOutput (const juce::String& identifier) override;

private:
    void listenerAdded() override;
    void midiDevicesChanged() override;

    VirtualInstrumentDeviceAccess& shared;
};

} // namespace orvane
