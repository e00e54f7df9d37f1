/*
 * Passes device calls on to an access owned elsewhere, which must outlive this object, and repeats
 * its device changes to listeners of its own.
 */
#include "support/SharedInstrumentAccess.h"

namespace orvane
{

SharedInstrumentAccess::SharedInstrumentAccess (VirtualInstrumentDeviceAccess& accessToShare) : shared (accessToShare) {}

SharedInstrumentAccess::~SharedInstrumentAccess() { shared.removeListener (this); }

juce::Array<juce::MidiDeviceInfo> SharedInstrumentAccess::getAvailableInputs() { return shared.getAvailableInputs(); }

juce::Array<juce::MidiDeviceInfo> SharedInstrumentAccess::getAvailableOutputs() { return shared.getAvailableOutputs(); }

std::unique_ptr<MidiInputDevice> SharedInstrumentAccess::openInput (const juce::String& identifier, juce::MidiInputCallback& callback)
{
    return shared.openInput (identifier, callback);
}

std::unique_ptr<MidiOutputDevice> SharedInstrumentAccess::openOutput (const juce::String& identifier)
{
    return shared.openOutput (identifier);
}

// Runs again for further listeners; removing first keeps one registration with the shared access,
// so a change is not passed on twice.
void SharedInstrumentAccess::listenerAdded()
{
    shared.removeListener (this);
    shared.addListener (this);
}

void SharedInstrumentAccess::midiDevicesChanged() { notifyDevicesChanged(); }

} // namespace orvane
