/*
 * Merges one simulated instrument into the device lists of another device access and routes each
 * open request by identifier: the instrument's own identifiers are tried first, and anything else
 * goes to the underlying access, which may be null. A plug change reaches listeners through an
 * async update, while a change among the underlying devices is passed straight on. One timer
 * serves both hand-testing features, a plug state that follows a file and a looped run of notes,
 * so the two can run together.
 */
#include "platform/VirtualInstrumentDeviceAccess.h"

namespace orvane
{

VirtualInstrumentDeviceAccess::VirtualInstrumentDeviceAccess (std::unique_ptr<MidiDeviceAccess> underlyingDevices)
    : underlying (std::move (underlyingDevices))
{
    // Plugging the instrument in or out happens on any thread; the listeners hear of it on the
    // message thread, as they do of real devices.
    instrument->onPlugChanged = [this] { triggerAsyncUpdate(); };
}

namespace
{
    constexpr int tickMs = 200;
    constexpr int ticksPerNote = 5;
    constexpr int ticksHeld = 3;
}

void VirtualInstrumentDeviceAccess::followUnplugFile (const juce::File& file)
{
    unplugFile = file;
    startTimer (tickMs);
}

void VirtualInstrumentDeviceAccess::playKeysInALoop (const juce::Array<int>& notes)
{
    loopedNotes = notes;
    startTimer (tickMs);
}

void VirtualInstrumentDeviceAccess::timerCallback()
{
    // A default-constructed file means that none is being followed; the plug state is then left to
    // whoever else sets it.
    if (unplugFile != juce::File())
        instrument->setPluggedIn (! unplugFile.exists());

    if (loopedNotes.isEmpty())
        return;

    // Whole division keeps one note for five ticks, so the note-off at tick 3 names the same note
    // as the note-on at tick 0. With notes 60 and 64, ticks 0 to 4 belong to 60, ticks 5 to 9 to
    // 64, and tick 10 wraps round to 60.
    const auto step = ticks / ticksPerNote;
    const auto note = juce::jlimit (0, 127, loopedNotes[step % loopedNotes.size()]);

    if (ticks % ticksPerNote == 0)
        instrument->playOnKeyboard (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100));
    else if (ticks % ticksPerNote == ticksHeld)
        instrument->playOnKeyboard (juce::MidiMessage::noteOff (1, note));

    ++ticks;
}

VirtualInstrumentDeviceAccess::~VirtualInstrumentDeviceAccess()
{
    // The timer stops first because its callback can change the plug state. The plug callback
    // captures this and the instrument has shared ownership, so it is cleared in case another
    // owner keeps the instrument alive. The pending update is cancelled last, once neither source
    // queues another.
    stopTimer();
    instrument->onPlugChanged = nullptr;

    if (underlying != nullptr)
        underlying->removeListener (this);

    cancelPendingUpdate();
}

void VirtualInstrumentDeviceAccess::listenerAdded()
{
    if (underlying != nullptr)
    {
        // Removed before it is added, so that repeated calls do not pile up registrations with the
        // underlying access.
        underlying->removeListener (this);
        underlying->addListener (this);
    }
}

juce::Array<juce::MidiDeviceInfo> VirtualInstrumentDeviceAccess::getAvailableInputs()
{
    auto devices = underlying != nullptr ? underlying->getAvailableInputs() : juce::Array<juce::MidiDeviceInfo>();

    if (instrument->isPluggedIn())
        devices.addArray ({ instrument->getInputInfo(), instrument->getKeyboardInfo() });

    return devices;
}

juce::Array<juce::MidiDeviceInfo> VirtualInstrumentDeviceAccess::getAvailableOutputs()
{
    auto devices = underlying != nullptr ? underlying->getAvailableOutputs() : juce::Array<juce::MidiDeviceInfo>();

    if (instrument->isPluggedIn())
        devices.add (instrument->getOutputInfo());

    return devices;
}

std::unique_ptr<MidiInputDevice> VirtualInstrumentDeviceAccess::openInput (const juce::String& identifier,
                                                                           juce::MidiInputCallback& callback)
{
    if (identifier == VirtualInstrument::inputIdentifier)
        return instrument->createInputDevice (callback);

    if (identifier == VirtualInstrument::keyboardIdentifier)
        return instrument->createInputDevice (callback, VirtualInstrument::Port::keyboard);

    return underlying != nullptr ? underlying->openInput (identifier, callback) : nullptr;
}

std::unique_ptr<MidiOutputDevice> VirtualInstrumentDeviceAccess::openOutput (const juce::String& identifier)
{
    if (identifier == VirtualInstrument::outputIdentifier)
        return instrument->createOutputDevice();

    return underlying != nullptr ? underlying->openOutput (identifier) : nullptr;
}

} // namespace orvane
