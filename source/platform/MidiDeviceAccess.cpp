/*
 * Finds a device's name by its identifier in a newly fetched list; the first match wins.
 */
#include "platform/MidiDeviceAccess.h"

namespace orvane
{

juce::String MidiDeviceAccess::findName (const juce::String& identifier, bool isInput)
{
    for (const auto& device : isInput ? getAvailableInputs() : getAvailableOutputs())
        if (device.identifier == identifier)
            return device.name;

    return {};
}

} // namespace orvane
