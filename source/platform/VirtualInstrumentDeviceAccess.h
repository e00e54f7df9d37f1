#pragma once

#include "platform/VirtualInstrument.h"

namespace orvane
{

/** Lists the virtual instrument as two inputs (its MIDI out and its keys) and one output while
    it is plugged in, after the
    devices of an optional underlying access (the system's devices in the application, none in
    tests), and reports to its listeners, on the message thread, when either changes. */
class VirtualInstrumentDeviceAccess final : public MidiDeviceAccess, private MidiDeviceAccess::Listener, private juce::AsyncUpdater, private juce::Timer
{
public:
    explicit VirtualInstrumentDeviceAccess (std::unique_ptr<MidiDeviceAccess> underlyingDevices = {});
    ~VirtualInstrumentDeviceAccess() override;

    VirtualInstrument& getInstrument() noexcept { return *instrument; }

    /** For trying hot-plugging by hand: the instrument counts as unplugged while this file
        exists (looked at five times a second). */
    void followUnplugFile (const juce::File& file);

    /** For trying the keyboard input by hand: the instrument's keys play these notes in turn,
        one a second, each held for 0.6 s. */
    void playKeysInALoop (const juce::Array<int>& notes);

    juce::Array<juce::MidiDeviceInfo> getAvailableInputs() override;
    juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() override;
    std::unique_ptr<MidiInputDevice> openInput (const juce::String& identifier, juce::MidiInputCallback& callback) override;
    std::unique_ptr<MidiOutputDevice> openOutput (const juce::String& identifier) override;

private:
    void listenerAdded() override;
    void midiDevicesChanged() override { notifyDevicesChanged(); }
    void handleAsyncUpdate() override { notifyDevicesChanged(); }
    void timerCallback() override;

    std::shared_ptr<VirtualInstrument> instrument = std::make_shared<VirtualInstrument>();
    std::unique_ptr<MidiDeviceAccess> underlying;
    juce::File unplugFile;
    juce::Array<int> loopedNotes;
    int ticks = 0;
};

} // namespace orvane
