#pragma once

#include "platform/VirtualInstrument.h"

/** Lists the virtual instrument as one input and one output, after the devices of an
    optional underlying access (the system's devices in the application, none in tests). */
class VirtualInstrumentDeviceAccess final : public MidiDeviceAccess
{
public:
    explicit VirtualInstrumentDeviceAccess (std::unique_ptr<MidiDeviceAccess> underlyingDevices = {});

    VirtualInstrument& getInstrument() noexcept { return instrument; }

    juce::Array<juce::MidiDeviceInfo> getAvailableInputs() override;
    juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() override;
    std::unique_ptr<MidiInputDevice> openInput (const juce::String& identifier, juce::MidiInputCallback& callback) override;
    std::unique_ptr<MidiOutputDevice> openOutput (const juce::String& identifier) override;

private:
    VirtualInstrument instrument;
    std::unique_ptr<MidiDeviceAccess> underlying;
};
