#include "processor/DirectMidiDevices.h"

#include <algorithm>

DirectMidiDevices::DirectMidiDevices (MidiDeviceAccess& accessToUse)
    : access (accessToUse)
{
}

DirectMidiDevices::~DirectMidiDevices()
{
    closeAll();
}

// JUCE's MIDI backend holds a lock of its own around every input callback, and takes it to
// create or delete any port; the input callback takes this class's lock. So a port is never
// opened, stopped or deleted while this lock is held: it is held only to swap pointers and
// identifiers, so that a message never goes to a deleted device or to a half-replaced one.

DirectMidiDevices::Change DirectMidiDevices::setInput (const juce::String& identifier, juce::MidiInputCallback& callback,
                                                       const std::function<void()>& beforeInstalling)
{
    std::unique_ptr<MidiInputDevice> previous;

    {
        const DeviceLock::ScopedLockType sl (lock);

        if (identifier == inputId)
            return Change::unchanged;

        previous = std::move (input);
        inputId = {};
        inputOpen = false;
    }

    // Its callback has returned for the last time when this is done.
    if (previous != nullptr)
        previous->stop();

    previous.reset();

    if (identifier.isEmpty())
        return Change::closed;

    auto opened = access.openInput (identifier, callback);

    if (opened == nullptr)
        return Change::notOpened;

    auto* started = opened.get();

    {
        const DeviceLock::ScopedLockType sl (lock);

        if (beforeInstalling)
            beforeInstalling();

        inputId = identifier;
        inputOpen = true;
        std::swap (input, opened);
    }

    started->start();

    // Whatever was installed meanwhile (nothing, while only the message thread changes
    // devices) is stopped and deleted outside the lock.
    if (opened != nullptr)
        opened->stop();

    return Change::opened;
}

DirectMidiDevices::Change DirectMidiDevices::setOutput (const juce::String& identifier)
{
    if (getOutputId() == identifier)
        return Change::unchanged;

    auto opened = identifier.isNotEmpty() ? access.openOutput (identifier) : nullptr;
    const auto change = identifier.isEmpty() ? Change::closed : opened != nullptr ? Change::opened
                                                                                  : Change::notOpened;

    {
        const DeviceLock::ScopedLockType sl (lock);
        std::swap (output, opened);
        outputId = output != nullptr ? identifier : juce::String();
        outputOpen = output != nullptr;
    }

    // The previous output is deleted here, outside the lock, once nothing can reach it.
    opened.reset();
    return change;
}

void DirectMidiDevices::closeAll()
{
    std::unique_ptr<MidiInputDevice> previousInput;
    std::unique_ptr<MidiOutputDevice> previousOutput;

    {
        const DeviceLock::ScopedLockType sl (lock);
        previousInput = std::move (input);
        previousOutput = std::move (output);
        inputId = {};
        outputId = {};
        inputOpen = false;
        outputOpen = false;
    }

    if (previousInput != nullptr)
        previousInput->stop();
}

juce::String DirectMidiDevices::getInputId() const
{
    const DeviceLock::ScopedLockType sl (lock);
    return inputId;
}

juce::String DirectMidiDevices::getOutputId() const
{
    const DeviceLock::ScopedLockType sl (lock);
    return outputId;
}

void DirectMidiDevices::send (const juce::MidiMessage* messages, size_t numMessages)
{
    const DeviceLock::ScopedLockType sl (lock);

    if (output != nullptr)
        for (size_t i = 0; i < numMessages; ++i)
            output->sendMessageNow (messages[i]);
}

DirectMidiDevices::ListChange DirectMidiDevices::compareWithList (const juce::Array<juce::MidiDeviceInfo>& list,
                                                                  const juce::String& openId, const juce::String& rememberedId)
{
    const auto isListed = [&list] (const juce::String& identifier) {
        return std::any_of (list.begin(), list.end(), [&] (const juce::MidiDeviceInfo& d) { return d.identifier == identifier; });
    };

    if (openId.isNotEmpty())
        return isListed (openId) ? ListChange::none : ListChange::vanished;

    return rememberedId.isNotEmpty() && isListed (rememberedId) ? ListChange::returned : ListChange::none;
}
