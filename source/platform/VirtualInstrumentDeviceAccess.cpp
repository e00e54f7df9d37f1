#include "platform/VirtualInstrumentDeviceAccess.h"

VirtualInstrumentDeviceAccess::VirtualInstrumentDeviceAccess (std::unique_ptr<MidiDeviceAccess> underlyingDevices)
    : underlying (std::move (underlyingDevices))
{
}

juce::Array<juce::MidiDeviceInfo> VirtualInstrumentDeviceAccess::getAvailableInputs()
{
    auto devices = underlying != nullptr ? underlying->getAvailableInputs() : juce::Array<juce::MidiDeviceInfo>();
    devices.add (instrument.getInputInfo());
    return devices;
}

juce::Array<juce::MidiDeviceInfo> VirtualInstrumentDeviceAccess::getAvailableOutputs()
{
    auto devices = underlying != nullptr ? underlying->getAvailableOutputs() : juce::Array<juce::MidiDeviceInfo>();
    devices.add (instrument.getOutputInfo());
    return devices;
}

std::unique_ptr<MidiInputDevice> VirtualInstrumentDeviceAccess::openInput (const juce::String& identifier,
                                                                           juce::MidiInputCallback& callback)
{
    if (identifier == VirtualInstrument::inputIdentifier)
        return instrument.createInputDevice (callback);

    return underlying != nullptr ? underlying->openInput (identifier, callback) : nullptr;
}

std::unique_ptr<MidiOutputDevice> VirtualInstrumentDeviceAccess::openOutput (const juce::String& identifier)
{
    if (identifier == VirtualInstrument::outputIdentifier)
        return instrument.createOutputDevice();

    return underlying != nullptr ? underlying->openOutput (identifier) : nullptr;
}
