/*
 * Collects changes from several threads and hands them to a Destination in one step: dump requests
 * first, then queued messages, then changed values. Producers store the data first and raise the
 * summary flag last; the step lowers the flag before it looks at the data, so a change that
 * arrives meanwhile is found by the next step.
 */
#include "processor/MidiSender.h"

#include "parameters/InstrumentProtocol.h"

MidiSender::MidiSender (const EntryIndex& entriesToUse)
    : entries (entriesToUse)
{
    for (size_t i = 0; i < EntryIndex::maxEntries; ++i)
    {
        pendingValues[i] = 0;
        pendingFlags[i] = false;
    }
}

void MidiSender::captureChange (size_t index, float newValue) noexcept
{
    if (index >= entries.size())
        return;

    const auto& spec = entries.getSpec (index);

    if (spec.nrpn < 0 || ! entries.passesEntryGate (index))
        return;

    // The order matters: value, slot flag, then summary, so that whoever sees a flag finds the
    // value behind it. A second change before the step overwrites the first, and only the latest
    // is sent.
    pendingValues[index] = juce::jlimit (0, InstrumentProtocol::maxDeviceValue, spec.toDeviceValue (newValue));
    pendingFlags[index] = true;
    anyPendingValue = true;
}

void MidiSender::requestDump() noexcept
{
    ++pendingDumpRequests;
}

void MidiSender::queueMessage (const juce::MidiMessage& message)
{
    const juce::ScopedLock sl (queueLock);
    queue.push_back (message);
    anyQueuedMessage = true;
}

void MidiSender::sendStep (Destination& destination)
{
    sendDumpRequests (destination);
    sendQueuedMessages (destination);
    sendPendingValues (destination);
}

void MidiSender::sendNrpn (Destination& destination, int number, int value)
{
    const auto messages = InstrumentProtocol::makeNrpnMessages (entries.getMidiChannel(), number, value);
    destination.send (messages.data(), messages.size());
}

void MidiSender::sendDumpRequests (Destination& destination)
{
    while (pendingDumpRequests.load() > 0)
    {
        if (--pendingDumpRequests < 0)
            break;

        sendNrpn (destination, InstrumentProtocol::dumpRequestNrpn, InstrumentProtocol::dumpRequestValue);
    }
}

void MidiSender::sendQueuedMessages (Destination& destination)
{
    if (! anyQueuedMessage.load (std::memory_order_relaxed) || ! anyQueuedMessage.exchange (false))
        return;

    std::vector<juce::MidiMessage> messages;

    {
        const juce::ScopedLock sl (queueLock);

        // A message queued between the exchange above and the lock was already taken by that step
        // but left the flag raised, so the next step can find nothing.
        if (queue.empty())
            return;

        // Swapped out so that the lock is free again before the destination is called.
        messages.swap (queue);
    }

    for (const auto& message : messages)
        destination.send (&message, 1);
}

void MidiSender::sendPendingValues (Destination& destination)
{
    const auto count = entries.size();

    // An empty index must leave here, since the cursor is taken modulo count below.
    if (count == 0 || ! anyPendingValue.load (std::memory_order_relaxed) || ! anyPendingValue.exchange (false))
        return;

    int sent = 0;
    auto cursor = sendCursor % count;

    // One turn at most, stopping after maxNrpnsPerStep sends. With 10 entries all pending and the
    // cursor at 8, it sends 8, 9, 0 and 1 and leaves the cursor at 2, so later entries are not
    // starved by earlier ones.
    for (size_t scanned = 0; scanned < count && sent < maxNrpnsPerStep; ++scanned)
    {
        const auto i = cursor;
        cursor = cursor + 1 == count ? 0 : cursor + 1;
        sendCursor = cursor;

        // A plain load first: the scan passes every slot each block, and a locked exchange
        // on each of them costs far more than the block's own work when nothing is pending.
        if (! pendingFlags[i].load (std::memory_order_relaxed) || ! pendingFlags[i].exchange (false))
            continue;

        const auto& spec = entries.getSpec (i);

        // The gate is asked again because it may have closed since the capture. A value dropped
        // here has lost its flag already and does not count towards the limit.
        if (spec.nrpn >= 0 && entries.passesEntryGate (i))
        {
            sendNrpn (destination, spec.nrpn, pendingValues[i].load());
            ++sent;
        }
    }

    // Stopped at the limit: the rest of the turn is looked at in the next step.
    if (sent == maxNrpnsPerStep)
        anyPendingValue = true;
}
