#pragma once

#include "platform/MidiDeviceAccess.h"

#include <atomic>
#include <memory>

namespace orvane
{

/** MIDI devices as the operating system reports them, through JUCE.

    Changes of the device lists are reported to the listeners through JUCE's own broadcast
    (juce::MidiDeviceListConnection), which JUCE delivers on the message thread; nothing is
    polled. The connection is made when the first listener is added (on the message thread)
    and let go on the message thread: at once when this object goes there, or afterwards when
    a host deletes the plug-in on a thread of its own. Nothing is looked at, and no device is
    touched, before the first listener is added.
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
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
    juce::MidiDeviceListConnection connection;
    bool connected = false;
};

} // namespace orvane
