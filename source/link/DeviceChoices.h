#pragma once

#include "platform/MidiDeviceAccess.h"
#include "link/DirectMidiDevices.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

namespace orvane
{

/** The MIDI devices the user chose: opens them, remembers each choice (and the device's name,
    to show a remembered device that is absent) in the saved state, and follows the device
    lists: a chosen device that vanishes is closed and stays the choice, one that comes back is
    opened again. A choice that cannot be opened stays the choice too. Message thread. */
class DeviceChoices final : private MidiDeviceAccess::Listener
{
public:
    /** What the owner of the devices is told about a choice. */
    class Owner
    {
    public:
        virtual ~Owner() = default;

        /** A chosen device is about to be opened or closed (by a choice, a restore, or its
            coming back). */
        virtual void deviceChoiceStarting() = 0;

        /** The devices are as the choice leaves them. */
        virtual void deviceChoiceMade() = 0;

        /** A different input is about to start delivering. */
        virtual void directInputOpening() = 0;

        /** A different output has opened. */
        virtual void directOutputOpened() = 0;

        /** The open output is about to be closed or replaced by a choice. */
        virtual void directOutputClosing() = 0;

        /** The keyboard input was closed or replaced: its callback has returned for the last
            time. */
        virtual void keyboardInputClosed() = 0;
    };

    DeviceChoices (MidiDeviceAccess& access, DirectMidiDevices& devices, juce::ValueTree& state,
                   juce::MidiInputCallback& inputCallback, juce::MidiInputCallback& keyboardCallback, Owner& owner);
    ~DeviceChoices() override;

    /** Opens the device with this identifier in a role and remembers the choice; an empty
        identifier closes it. */
    void choose (DeviceRole role, const juce::String& identifier);

    /** Opens what the saved state names (after a restore). */
    void openRemembered();

    /** The choice, also when the device is absent; empty when none is chosen. */
    juce::String getChosen (DeviceRole role) const;

    /** The remembered name of the chosen device. */
    juce::String getChosenName (DeviceRole role) const;

    /** Writes the open devices into a copy of the state that is being saved (a host may save
        from a thread of its own: the live state is only read). */
    void writeOpenDevicesInto (juce::ValueTree& copy) const;

    /** Stops following the device lists (before the devices are closed for good). */
    void stopWatching();

    /** Tells (on the message thread) when a device was opened, closed, vanished or came back,
        or the lists of devices changed. */
    juce::ChangeBroadcaster& getChangeBroadcaster() noexcept { return changed; }

    MidiDeviceAccess& getAccess() noexcept { return access; }

private:
    void midiDevicesChanged() override;
    void watchDeviceLists (const juce::String& identifier);
    DirectMidiDevices::Change open (DeviceRole role, const juce::String& identifier);
    void close (DeviceRole role);   // a vanished device: closed, and stays the choice
    void remember (DeviceRole role, DirectMidiDevices::Change change, const juce::String& identifier);

    MidiDeviceAccess& access;
    DirectMidiDevices& devices;
    juce::ValueTree& state;
    juce::MidiInputCallback& inputCallback;
    juce::MidiInputCallback& keyboardCallback;
    Owner& owner;
    juce::ChangeBroadcaster changed;
    bool watching = false;
};

} // namespace orvane
