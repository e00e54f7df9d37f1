#include "link/MidiSender.h"

#include "parameters/InstrumentProtocol.h"

namespace orvane
{

MidiSender::MidiSender (const EntryIndex& entriesToUse, AwaitedAnswers& answersToTell)
    : entries (entriesToUse),
      answers (answersToTell)
{
    for (size_t i = 0; i < EntryIndex::maxEntries; ++i)
    {
        pendingValues[i] = 0;
        pendingFlags[i] = false;
        lastValues[i] = entries.getValue (i);
    }
}

void MidiSender::captureChange (size_t index, float newValue, bool sendToInstrument) noexcept
{
    if (index >= entries.size())
        return;

    const auto previousValue = lastValues[index].exchange (newValue);

    if (! sendToInstrument)
        return;

    capture (index, newValue);
    captureOpenedDependents (index, previousValue, newValue);
}

void MidiSender::capture (size_t index, float value) noexcept
{
    const auto& spec = entries.getSpec (index);

    if (spec.nrpn < 0 || ! entries.passesEntryGate (index))
        return;

    const auto sent = entries.isSilenced (index) ? spec.minValue : value;
    pendingValues[index] = juce::jlimit (0, InstrumentProtocol::maxDeviceValue, spec.toDeviceValue (sent));
    pendingFlags[index] = true;
    anyPendingValue = true;
}

void MidiSender::captureOpenedDependents (size_t gate, float previousValue, float newValue) noexcept
{
    for (const auto dependent : entries.getDependents (gate))
        if (! entries.isDependentActiveFor (dependent, gate, previousValue) && entries.isDependentActiveFor (dependent, gate, newValue))
            capture (dependent, entries.getValue (dependent));
}

void MidiSender::dropPendingValues() noexcept
{
    for (auto& flag : pendingFlags)
        flag.store (false);
}

int MidiSender::takeDumpRequests() noexcept
{
    return juce::jmax (0, pendingDumpRequests.exchange (0));
}

void MidiSender::requestDump() noexcept
{
    ++pendingDumpRequests;
}

bool MidiSender::queueMessage (const juce::MidiMessage& message)
{
    return queue (message, false, false);
}

bool MidiSender::queueDumpRequest (bool confirming)
{
    return queue ({}, true, confirming);
}

bool MidiSender::queue (const juce::MidiMessage& message, bool isDumpRequest, bool confirming)
{
    const juce::ScopedLock sl (producerLock);

    if (queueFifo.getFreeSpace() == 0)
    {
        numDropped.fetch_add (1);
        return false;
    }

    // The slot's previous message (sent long ago) is replaced here, on this thread. A copy
    // assignment, which reuses or frees the slot's storage: JUCE's move assignment of a
    // MidiMessage drops the storage of the message it overwrites without freeing it.
    queueFifo.write (1).forEach ([this, &message, isDumpRequest, confirming] (int index) {
        auto& slot = queueSlots[(size_t) index];
        slot.message = message;
        slot.isDumpRequest = isDumpRequest;
        slot.confirming = confirming;
    });
    return true;
}

bool MidiSender::hasWork() const noexcept
{
    return anyPendingValue.load() || pendingDumpRequests.load() > 0 || queueFifo.getNumReady() > 0;
}

bool MidiSender::trySendStep (Destination& destination, double elapsedSeconds)
{
    if (stepBusy.exchange (true, std::memory_order_acquire))
        return false;

    updateBudget (elapsedSeconds);
    sendStep (destination);
    stepBusy.store (false, std::memory_order_release);
    return true;
}

void MidiSender::setByteRateLimit (float bytesPerSecond) noexcept
{
    byteRateLimit.store (juce::jmax (0.0f, bytesPerSecond));
}

void MidiSender::countBytesSentElsewhere (int numBytes) noexcept
{
    if (byteRateLimit.load() > 0.0f)
        bytesSentElsewhere.fetch_add (numBytes);
}

void MidiSender::updateBudget (double elapsedSeconds) noexcept
{
    const auto limit = (double) byteRateLimit.load();
    paced = limit > 0.0;

    if (! paced)
    {
        byteBudget = 0.0;

        if (bytesSentElsewhere.load (std::memory_order_relaxed) != 0)   // a store only when needed: this runs every block
            bytesSentElsewhere.store (0);

        return;
    }

    // What this step has earned; unspent budget is not saved up beyond one step's worth (or
    // one NRPN), so the limit holds over any stretch of time, whatever the blocks' length.
    const auto earned = juce::jmax (0.0, elapsedSeconds) * limit;
    byteBudget = juce::jmin (byteBudget + earned, juce::jmax (earned, (double) InstrumentProtocol::bytesPerNrpn));
    byteBudget -= bytesSentElsewhere.exchange (0);
}

bool MidiSender::hasBudget() const noexcept
{
    return ! paced || byteBudget > 0.0;
}

bool MidiSender::mayGo (const Destination& destination, int numBytes, int numMessages) const noexcept
{
    return hasBudget() && destination.canTake (numBytes, numMessages);
}

void MidiSender::send (Destination& destination, const juce::MidiMessage* messages, size_t numMessages)
{
    destination.send (messages, numMessages);

    if (paced)
        for (size_t i = 0; i < numMessages; ++i)
            byteBudget -= messages[i].getRawDataSize();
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
    send (destination, messages.data(), messages.size());
}

void MidiSender::sendDumpRequests (Destination& destination)
{
    while (pendingDumpRequests.load() > 0 && mayGo (destination, InstrumentProtocol::bytesPerNrpn, 4))
    {
        if (--pendingDumpRequests < 0)
            break;

        sendDumpRequest (destination, false);
    }
}

void MidiSender::sendDumpRequest (Destination& destination, bool confirming)
{
    sendNrpn (destination, InstrumentProtocol::dumpRequestNrpn, InstrumentProtocol::dumpRequestValue);
    answers.requestSent (confirming);
}

void MidiSender::sendQueuedMessages (Destination& destination)
{
    // The messages stay in their slots: reading them allocates and frees nothing. A dump that
    // is larger than what is left of the budget still goes whole, and the budget goes below
    // zero until later steps have earned it back.
    while (queueFifo.getNumReady() > 0)
    {
        int start = 0, size = 0, unusedStart = 0, unusedSize = 0;
        queueFifo.prepareToRead (1, start, size, unusedStart, unusedSize);
        const auto& next = queueSlots[(size_t) start];

        if (next.isDumpRequest ? ! mayGo (destination, InstrumentProtocol::bytesPerNrpn, 4)
                               : ! mayGo (destination, next.message.getRawDataSize(), 1))
            break;

        queueFifo.read (1).forEach ([this, &destination] (int index) {
            const auto& item = queueSlots[(size_t) index];

            if (item.isDumpRequest)
                sendDumpRequest (destination, item.confirming);
            else
                send (destination, &item.message, 1);
        });
    }
}

void MidiSender::sendPendingValues (Destination& destination)
{
    const auto count = entries.size();

    // Sequentially consistent loads before each exchange: a value stored while a step runs is
    // either seen by this step or leaves its summary set for the next one.
    if (count == 0 || ! anyPendingValue.load() || ! anyPendingValue.exchange (false))
        return;

    int sent = 0;
    bool heldBack = false;
    auto cursor = sendCursor % count;

    for (size_t scanned = 0; scanned < count && sent < maxNrpnsPerStep; ++scanned)
    {
        if (! mayGo (destination, InstrumentProtocol::bytesPerNrpn, 4))
        {
            heldBack = true;
            break;
        }

        const auto i = cursor;
        cursor = cursor + 1 == count ? 0 : cursor + 1;
        sendCursor = cursor;

        // A load first: the scan passes every slot each block, and a locked exchange on each of
        // them costs far more than the block's own work when nothing is pending.
        if (! pendingFlags[i].load())
            continue;

        // The switch that gates a value goes out before it.
        if (const auto gate = entries.getSendGate (i); gate < count && pendingFlags[gate].load())
        {
            heldBack = true;
            continue;
        }

        if (! pendingFlags[i].exchange (false))
            continue;

        const auto& spec = entries.getSpec (i);

        if (spec.nrpn >= 0 && entries.passesEntryGate (i))
        {
            sendNrpn (destination, spec.nrpn, pendingValues[i].load());
            ++sent;
        }
    }

    // Stopped at the limit, or held something back: the rest is looked at in the next step.
    if (sent == maxNrpnsPerStep || heldBack)
        anyPendingValue = true;
}

} // namespace orvane
