/*
 * Carries out a device choice for a role and keeps the saved state and the owner in step with it.
 * A choice by the user, a restore and a returning device all take the same path: the owner is
 * told, the device is opened, the outcome is remembered, and the owner is told again. A vanished
 * device takes a shorter path that leaves the saved state alone, which is what allows it to be
 * reopened later.
 */
#include "link/DeviceChoices.h"

namespace orvane
{

DeviceChoices::DeviceChoices (MidiDeviceAccess& accessToUse, DirectMidiDevices& devicesToUse, juce::ValueTree& stateToUse,
                              juce::MidiInputCallback& callback, juce::MidiInputCallback& keyboard, Owner& ownerToTell)
    : access (accessToUse),
      devices (devicesToUse),
      state (stateToUse),
      inputCallback (callback),
      keyboardCallback (keyboard),
      owner (ownerToTell)
{
}

DeviceChoices::~DeviceChoices()
{
    stopWatching();
}

void DeviceChoices::stopWatching()
{
    // The exchange clears the flag and yields its old value, so the listener is removed once even
    // when this is called before the destructor calls it again.
    if (std::exchange (watching, false))
        access.removeListener (this);
}

void DeviceChoices::choose (DeviceRole role, const juce::String& identifier)
{
    watchDeviceLists (identifier);

    // The keyboard plays through the output; it has no part in the link itself.
    const auto partOfLink = DeviceRoles::of (role).isPartOfLink;

    if (partOfLink)
        owner.deviceChoiceStarting();

    // The open runs first, as an argument: its result decides what is written to the state.
    remember (role, open (role, identifier), identifier);

    if (partOfLink)
        owner.deviceChoiceMade();
}

DirectMidiDevices::Change DeviceChoices::open (DeviceRole role, const juce::String& identifier)
{
    switch (role)
    {
        case DeviceRole::midiIn:
            // The notice is handed over rather than called here, so its moment is up to setInput.
            return devices.setInput (identifier, inputCallback, [this] { owner.directInputOpening(); });

        case DeviceRole::midiOut:
        {
            // Told before setOutput, while the previous output is still in place; choosing the
            // same output again skips the notice.
            if (identifier != devices.getOutputId())
                owner.directOutputClosing();

            const auto change = devices.setOutput (identifier);

            if (change == DirectMidiDevices::Change::opened)
                owner.directOutputOpened();

            return change;
        }

        case DeviceRole::keyboardIn:
        {
            // Read before the call below, which may replace the device. Opening a keyboard where
            // none was open therefore reports no closing.
            const auto wasOpen = devices.getKeyboardInputId().isNotEmpty();
            const auto change = devices.setKeyboardInput (identifier, keyboardCallback);

            if (wasOpen && change != DirectMidiDevices::Change::unchanged)
                owner.keyboardInputClosed();

            return change;
        }
    }

    return DirectMidiDevices::Change::unchanged;
}

// Does not go through remember, so the identifier and name stay in the state for
// midiDevicesChanged to compare with later lists. The owner hears only of the keyboard input here.
void DeviceChoices::close (DeviceRole role)
{
    switch (role)
    {
        case DeviceRole::midiIn:
            devices.setInput ({}, inputCallback, {});
            break;

        case DeviceRole::midiOut:
            devices.setOutput ({});
            break;

        case DeviceRole::keyboardIn:
            if (devices.setKeyboardInput ({}, keyboardCallback) == DirectMidiDevices::Change::closed)
                owner.keyboardInputClosed();
            break;
    }
}

void DeviceChoices::openRemembered()
{
    // An empty remembered choice is passed on too, so a restored state without a device asks for
    // that role to be closed.
    for (const auto& info : deviceRoles)
        choose (info.role, getChosen (info.role));
}

juce::String DeviceChoices::getChosen (DeviceRole role) const { return state[DeviceRoles::idProperty (role)].toString(); }
juce::String DeviceChoices::getChosenName (DeviceRole role) const { return state[DeviceRoles::nameProperty (role)].toString(); }

void DeviceChoices::writeOpenDevicesInto (juce::ValueTree& copy) const
{
    const auto refresh = [&copy] (const juce::Identifier& property, const juce::String& openId) {
        // An open device wins over the stored text, and a remembered one that is not open is kept:
        // with "A" stored, an open "B" writes "B", while nothing open leaves "A".
        if (openId.isNotEmpty() || copy[property].toString().isEmpty())
            copy.setProperty (property, openId, nullptr);
    };

    for (const auto& info : deviceRoles)
        refresh (info.idProperty, devices.getId (info.role));
}

void DeviceChoices::remember (DeviceRole role, DirectMidiDevices::Change change, const juce::String& identifier)
{
    const auto idProperty = DeviceRoles::idProperty (role);
    const auto nameProperty = DeviceRoles::nameProperty (role);

    // What was asked for is remembered, also when it could not be opened; nothing once the
    // direction is switched off.
    if (change == DirectMidiDevices::Change::closed)
        state.setProperty (idProperty, {}, nullptr);
    else
        state.setProperty (idProperty, identifier, nullptr);

    if (change == DirectMidiDevices::Change::opened)
        state.setProperty (nameProperty, access.findName (identifier, DeviceRoles::of (role).isInput), nullptr);
    else if (change == DirectMidiDevices::Change::closed)
        state.removeProperty (nameProperty, nullptr);

    // Sent whatever the outcome, even when nothing changed; listeners are called later, on the
    // message thread.
    changed.sendChangeMessage();
}

void DeviceChoices::watchDeviceLists (const juce::String& identifier)
{
    // Only once a device is asked for: a processor that is only created and deleted (as the
    // plug-in formats' build tools do) looks at no device.
    if (identifier.isNotEmpty() && ! watching)
    {
        // The flag keeps the listener from being added twice and tells stopWatching that there is
        // one to remove.
        watching = true;
        access.addListener (this);
    }
}

void DeviceChoices::midiDevicesChanged()
{
    using ListChange = DirectMidiDevices::ListChange;
    // Both lists are fetched once, so every role is compared with the same picture of the devices.
    const auto inputs = access.getAvailableInputs();
    const auto outputs = access.getAvailableOutputs();

    for (const auto& info : deviceRoles)
    {
        const auto remembered = getChosen (info.role);

        switch (DirectMidiDevices::compareWithList (info.isInput ? inputs : outputs, devices.getId (info.role), remembered))
        {
            case ListChange::vanished: close (info.role); break;
            // Going through choose gives the owner the same notices as a choice by the user.
            case ListChange::returned: choose (info.role, remembered); break;
            case ListChange::none: break;
        }
    }

    // Sent even if no chosen device was affected, because the lists themselves may be on show.
    changed.sendChangeMessage();
}

} // namespace orvane
