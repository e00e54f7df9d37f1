#include "link/DirectMidiDevices.h"

#include <algorithm>

namespace orvane
{

DirectMidiDevices::DirectMidiDevices (MidiDeviceAccess& accessToUse)
    : access (accessToUse)
{
}

DirectMidiDevices::~DirectMidiDevices()
{
    closeAll();
}

// JUCE's MIDI backend holds a lock of its own around every input callback, and takes it to
// create or delete any port. No lock of this class is taken by an input callback, and a port
// is never opened, stopped or deleted while the output lock is held: that lock is held only to
// swap the writer pointer and to hand one message over, so that a message never goes to a
// replaced output. An output is deleted by its retired writer, holding no lock.

void DirectMidiDevices::setIds (const juce::String* newInputId, const juce::String* newOutputId)
{
    const juce::SpinLock::ScopedLockType sl (idLock);

    if (newInputId != nullptr)
    {
        inputId = *newInputId;
        inputOpen = inputId.isNotEmpty();
    }

    if (newOutputId != nullptr)
    {
        outputId = *newOutputId;
        outputOpen = outputId.isNotEmpty();
    }
}

DirectMidiDevices::Change DirectMidiDevices::setInput (const juce::String& identifier, juce::MidiInputCallback& callback,
                                                       const std::function<void()>& beforeInstalling)
{
    if (identifier == getInputId())
        return Change::unchanged;

    const juce::String none;
    setIds (&none, nullptr);

    // Its callback has returned for the last time when this is done.
    if (auto previous = std::move (input); previous != nullptr)
        previous->stop();

    if (identifier.isEmpty())
        return Change::closed;

    input = access.openInput (identifier, callback);

    if (input == nullptr)
        return Change::notOpened;

    if (beforeInstalling)
        beforeInstalling();

    setIds (&identifier, nullptr);
    input->start();
    return Change::opened;
}

DirectMidiDevices::Change DirectMidiDevices::setKeyboardInput (const juce::String& identifier, juce::MidiInputCallback& callback)
{
    if (identifier == getKeyboardInputId())
        return Change::unchanged;

    closeKeyboardInput();

    if (identifier.isEmpty())
        return Change::closed;

    keyboardInput = access.openInput (identifier, callback);

    if (keyboardInput == nullptr)
        return Change::notOpened;

    setKeyboardInputId (identifier);
    keyboardInput->start();
    return Change::opened;
}

void DirectMidiDevices::setKeyboardInputId (const juce::String& identifier)
{
    const juce::SpinLock::ScopedLockType sl (idLock);
    keyboardInputId = identifier;
}

void DirectMidiDevices::closeKeyboardInput()
{
    setKeyboardInputId ({});

    // Its callback has returned for the last time when this is done.
    if (auto previous = std::move (keyboardInput); previous != nullptr)
        previous->stop();
}

DirectMidiDevices::Change DirectMidiDevices::setOutput (const juce::String& identifier)
{
    if (getOutputId() == identifier)
        return Change::unchanged;

    auto opened = identifier.isNotEmpty() ? access.openOutput (identifier) : nullptr;
    const auto change = identifier.isEmpty() ? Change::closed : opened != nullptr ? Change::opened
                                                                                  : Change::notOpened;
    const auto newId = opened != nullptr ? identifier : juce::String();

    replaceWriter (opened != nullptr ? std::make_shared<OutputWriter> (std::move (opened)) : nullptr);
    setIds (nullptr, &newId);
    return change;
}

void DirectMidiDevices::replaceWriter (std::shared_ptr<OutputWriter> newWriter)
{
    {
        const juce::ScopedLock sl (outputLock);
        std::swap (writer, newWriter);
        ++outputGeneration;
    }

    // The previous output's writer writes what it was given, then deletes the device, on its
    // own thread; its thread is kept until it has ended.
    if (newWriter != nullptr)
    {
        lostByRetiredWriters.fetch_add (newWriter->getNumLost());
        sendThread->adopt (newWriter->retire());
    }
}

std::shared_ptr<OutputWriter> DirectMidiDevices::getWriter() const
{
    const juce::ScopedLock sl (outputLock);
    return writer;
}

bool DirectMidiDevices::waitUntilOutputWritten (int timeoutMs) const
{
    const auto current = getWriter();
    return current == nullptr || current->waitUntilIdle (timeoutMs);
}

int DirectMidiDevices::getNumLost() const noexcept
{
    const auto current = getWriter();
    return lostByRetiredWriters.load() + (current != nullptr ? current->getNumLost() : 0);
}

void DirectMidiDevices::closeAll()
{
    replaceWriter (nullptr);

    const juce::String none;
    setIds (&none, &none);

    if (auto previousInput = std::move (input); previousInput != nullptr)
        previousInput->stop();

    closeKeyboardInput();
}

juce::String DirectMidiDevices::getInputId() const
{
    const juce::SpinLock::ScopedLockType sl (idLock);
    return inputId;
}

juce::String DirectMidiDevices::getKeyboardInputId() const
{
    const juce::SpinLock::ScopedLockType sl (idLock);
    return keyboardInputId;
}

juce::String DirectMidiDevices::getOutputId() const
{
    const juce::SpinLock::ScopedLockType sl (idLock);
    return outputId;
}

juce::String DirectMidiDevices::getId (DeviceRole role) const
{
    switch (role)
    {
        case DeviceRole::midiIn:     return getInputId();
        case DeviceRole::midiOut:    return getOutputId();
        case DeviceRole::keyboardIn: return getKeyboardInputId();
    }

    return {};
}

bool DirectMidiDevices::send (juce::uint32 generation, const juce::uint8* data, int size)
{
    const juce::ScopedLock sl (outputLock);
    return writer == nullptr || generation != outputGeneration.load() || writer->write (data, size);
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

} // namespace orvane
