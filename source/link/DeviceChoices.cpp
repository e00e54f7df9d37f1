#include "link/DeviceChoices.h"

// The property names are those of the saved states already out there.
const juce::Identifier DeviceChoices::inputProperty { "directMidiInputIdentifier" };
const juce::Identifier DeviceChoices::outputProperty { "directMidiOutputIdentifier" };
const juce::Identifier DeviceChoices::inputNameProperty { "directMidiInputName" };
const juce::Identifier DeviceChoices::outputNameProperty { "directMidiOutputName" };
const juce::Identifier DeviceChoices::keyboardProperty { "keyboardMidiInputIdentifier" };
const juce::Identifier DeviceChoices::keyboardNameProperty { "keyboardMidiInputName" };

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
    if (std::exchange (watching, false))
        access.removeListener (this);
}

void DeviceChoices::chooseInput (const juce::String& identifier)
{
    watchDeviceLists (identifier);
    owner.deviceChoiceStarting();
    const auto change = devices.setInput (identifier, inputCallback, [this] { owner.directInputOpening(); });
    remember (inputProperty, inputNameProperty, change, identifier, true);
    owner.deviceChoiceMade();
}

void DeviceChoices::chooseOutput (const juce::String& identifier)
{
    watchDeviceLists (identifier);
    owner.deviceChoiceStarting();

    if (identifier != devices.getOutputId())
        owner.directOutputClosing();

    const auto change = devices.setOutput (identifier);

    if (change == DirectMidiDevices::Change::opened)
        owner.directOutputOpened();

    remember (outputProperty, outputNameProperty, change, identifier, false);
    owner.deviceChoiceMade();
}

void DeviceChoices::chooseKeyboardInput (const juce::String& identifier)
{
    // The keyboard plays through the output; it has no part in the link itself.
    watchDeviceLists (identifier);
    const auto wasOpen = devices.getKeyboardInputId().isNotEmpty();
    const auto change = devices.setKeyboardInput (identifier, keyboardCallback);

    if (wasOpen && change != DirectMidiDevices::Change::unchanged)
        owner.keyboardInputClosed();

    remember (keyboardProperty, keyboardNameProperty, change, identifier, true);
}

void DeviceChoices::closeKeyboardInput()
{
    if (devices.setKeyboardInput ({}, keyboardCallback) == DirectMidiDevices::Change::closed)
        owner.keyboardInputClosed();
}

void DeviceChoices::openRemembered()
{
    chooseInput (getChosenInput());
    chooseOutput (getChosenOutput());
    chooseKeyboardInput (getChosenKeyboardInput());
}

juce::String DeviceChoices::getChosenInput() const { return state[inputProperty].toString(); }
juce::String DeviceChoices::getChosenOutput() const { return state[outputProperty].toString(); }
juce::String DeviceChoices::getChosenKeyboardInput() const { return state[keyboardProperty].toString(); }
juce::String DeviceChoices::getChosenKeyboardInputName() const { return state[keyboardNameProperty].toString(); }
juce::String DeviceChoices::getChosenInputName() const { return state[inputNameProperty].toString(); }
juce::String DeviceChoices::getChosenOutputName() const { return state[outputNameProperty].toString(); }

void DeviceChoices::writeOpenDevicesInto (juce::ValueTree& copy) const
{
    const auto refresh = [&copy] (const juce::Identifier& property, const juce::String& openId) {
        if (openId.isNotEmpty() || copy[property].toString().isEmpty())
            copy.setProperty (property, openId, nullptr);
    };

    refresh (inputProperty, devices.getInputId());
    refresh (outputProperty, devices.getOutputId());
    refresh (keyboardProperty, devices.getKeyboardInputId());
}

void DeviceChoices::remember (const juce::Identifier& idProperty, const juce::Identifier& nameProperty,
                              DirectMidiDevices::Change change, const juce::String& identifier, bool isInput)
{
    // What was asked for is remembered, also when it could not be opened; nothing once the
    // direction is switched off.
    if (change == DirectMidiDevices::Change::closed)
        state.setProperty (idProperty, {}, nullptr);
    else
        state.setProperty (idProperty, identifier, nullptr);

    if (change == DirectMidiDevices::Change::opened)
        state.setProperty (nameProperty, access.findName (identifier, isInput), nullptr);
    else if (change == DirectMidiDevices::Change::closed)
        state.removeProperty (nameProperty, nullptr);

    changed.sendChangeMessage();
}

void DeviceChoices::watchDeviceLists (const juce::String& identifier)
{
    // Only once a device is asked for: a processor that is only created and deleted (as the
    // plug-in formats' build tools do) looks at no device.
    if (identifier.isNotEmpty() && ! watching)
    {
        watching = true;
        access.addListener (this);
    }
}

void DeviceChoices::midiDevicesChanged()
{
    using ListChange = DirectMidiDevices::ListChange;
    const auto rememberedInput = getChosenInput();
    const auto rememberedOutput = getChosenOutput();

    switch (DirectMidiDevices::compareWithList (access.getAvailableInputs(), devices.getInputId(), rememberedInput))
    {
        case ListChange::vanished: devices.setInput ({}, inputCallback, {}); break;
        case ListChange::returned: chooseInput (rememberedInput); break;
        case ListChange::none: break;
    }

    switch (DirectMidiDevices::compareWithList (access.getAvailableOutputs(), devices.getOutputId(), rememberedOutput))
    {
        case ListChange::vanished: devices.setOutput ({}); break;
        case ListChange::returned: chooseOutput (rememberedOutput); break;
        case ListChange::none: break;
    }

    const auto rememberedKeyboard = getChosenKeyboardInput();

    switch (DirectMidiDevices::compareWithList (access.getAvailableInputs(), devices.getKeyboardInputId(), rememberedKeyboard))
    {
        case ListChange::vanished: closeKeyboardInput(); break;
        case ListChange::returned: chooseKeyboardInput (rememberedKeyboard); break;
        case ListChange::none: break;
    }

    changed.sendChangeMessage();
}
