/*
 * Turns MIDI from the direct input and from the host into entry values, each parked in a slot (a
 * value and a flag) until applyPendingValues sets it on its parameter. Both paths meet in
 * handleNrpn and handleArrivingDump: the direct input calls them at once, the host's input when
 * takeHostInput empties the inbox. From there storeNrpn picks the entry, storeValue fills its slot
 * and the trigger asks for an update. A slot holds just the latest value, so several changes
 * between two rounds end as one. Parked gate values count when an entry is picked, so values must
 * be stored in the order they came.
 */
#include "link/MidiReceiver.h"

#include "parameters/EntryIds.h"

namespace orvane
{

MidiReceiver::MidiReceiver (const EntryIndex& entriesToUse, juce::AsyncUpdater& trigger, AwaitedAnswers& answersToTell)
    : entries (entriesToUse),
      applyTrigger (trigger),
      answers (answersToTell),
      arpLengthEntry (entriesToUse.findIndex (EntryIds::arpLength))
{
    // Covers the whole array rather than entries.size(), since the class gives these two arrays no
    // initial values.
    for (size_t i = 0; i < EntryIndex::maxEntries; ++i)
    {
        pendingValues[i] = 0.0f;
        pendingFlags[i] = false;
    }
}

MidiReceiver::Outcome MidiReceiver::handleMessage (const juce::MidiMessage& message)
{
    using InstrumentProtocol::SysexKind;

    const auto* data = message.getRawData();
    const auto size = message.getRawDataSize();

    if (size <= 0)
        return Outcome::consumed;

    // The mask drops the channel, so 0xb0 to 0xbf all match. The size check matters because
    // handleController reads data[1] and data[2].
    if ((data[0] & 0xf0) == 0xb0 && size >= 3)
        return handleController (message) ? Outcome::consumed : Outcome::passThrough;

    const auto sysexKind = InstrumentProtocol::classifySysex (data, size);

    if (sysexKind == SysexKind::notInstrument)
        return Outcome::passThrough;

    // A dump that does not parse changes nothing, but is still consumed below instead of passing
    // through.
    if (const auto dump = InstrumentDump::parse (data, size))
        handleArrivingDump (*dump);

    return Outcome::consumed;
}

void MidiReceiver::handleArrivingDump (const InstrumentDump& dump)
{
    // Other dumps skip the awaited answers, so a step dump is neither dropped as stale nor counted
    // as a confirmation.
    if (dump.kind != InstrumentDump::Kind::patch)
        return handleDump (dump);

    switch (answers.answerArrived())
    {
        // Returns ahead of handleDump, so a stale dump parks nothing and is missing from
        // numDumpsReceived.
        case AwaitedAnswers::Arrival::stale: return;
        // A confirmation is counted here and its values are still parked below.
        case AwaitedAnswers::Arrival::confirmation: ++numConfirmations; break;
        case AwaitedAnswers::Arrival::news: break;
    }

    handleDump (dump);
}

namespace
{
    // The kinds of record in the host inbox, each followed by its length (4 bytes) and bytes.
    enum class HostRecord : juce::uint8
    {
        nrpn,   // number and value, two bytes each
        dump    // the message
    };
}

MidiReceiver::Outcome MidiReceiver::handleHostMessage (const juce::uint8* data, int size) noexcept
{
    using InstrumentProtocol::SysexKind;

    if (size <= 0)
        return Outcome::consumed;

    // NRPNs are put together here, but go through the inbox like dumps: what the host's input
    // brought is applied in the order it came.
    if ((data[0] & 0xf0) == 0xb0 && size >= 3)
    {
        // The exchange takes the request and clears it in one step, so each reset happens before
        // the next controller is read and a number begun earlier cannot pair with a value that
        // follows.
        if (hostAssemblyResetWanted.exchange (false))
            hostAssembler.reset();

        const auto result = hostAssembler.handleController (data[0] & 0x0f, data[1], data[2]);

        if (result.completed)
        {
            // High byte first, as takeHostInput reads it back: number 1000 goes in as 3 and 232,
            // and 3 << 8 | 232 gives 1000 again.
            const juce::uint8 nrpn[] { (juce::uint8) (result.completed->number >> 8), (juce::uint8) result.completed->number,
                                       (juce::uint8) (result.completed->value >> 8), (juce::uint8) result.completed->value };
            putInHostInbox ((juce::uint8) HostRecord::nrpn, nrpn, (int) sizeof (nrpn));
        }

        return result.consumed ? Outcome::consumed : Outcome::passThrough;
    }

    const auto sysexKind = InstrumentProtocol::classifySysex (data, size);

    if (sysexKind == SysexKind::notInstrument)
        return Outcome::passThrough;

    // Other SysEx of the instrument is consumed without being stored.
    if (sysexKind == SysexKind::patchDump || sysexKind == SysexKind::stepDump)
        putInHostInbox ((juce::uint8) HostRecord::dump, data, size);

    return Outcome::consumed;
}

void MidiReceiver::putInHostInbox (juce::uint8 kind, const juce::uint8* data, int size) noexcept
{
    // Fixed at four bytes, which with the kind makes a five-byte header; an NRPN record therefore
    // needs 1 + 4 + 4 = 9 free bytes.
    const auto length = (juce::uint32) size;

    // What finds the inbox full is dropped (a host that floods its input faster than the
    // message thread looks).
    if (hostInbox.getFreeSpace() < 1 + (int) sizeof (length) + size)
        return;

    const auto write = [this] (const juce::uint8* bytes, int count) {
        // The free region may wrap round the end of the buffer, so forEach supplies the inbox
        // index while next counts through the source.
        hostInbox.write (count).forEach ([this, bytes, next = 0] (int index) mutable { hostInboxData[(size_t) index] = bytes[next++]; });
    };

    write (&kind, 1);
    write (reinterpret_cast<const juce::uint8*> (&length), (int) sizeof (length));
    write (data, size);
}

void MidiReceiver::takeHostInput()
{
    std::vector<juce::uint8> bytes;

    const auto read = [this] (juce::uint8* into, int count) {
        auto next = 0;
        hostInbox.read (count).forEach ([this, into, &next] (int index) { into[next++] = hostInboxData[(size_t) index]; });
    };

    // Five bytes are the kind and the length.
    while (hostInbox.getNumReady() >= 5)
    {
        juce::uint8 kind = 0;
        juce::uint32 length = 0;
        read (&kind, 1);
        read (reinterpret_cast<juce::uint8*> (&length), (int) sizeof (length));
        bytes.resize (length);
        read (bytes.data(), (int) length);

        if (kind == (juce::uint8) HostRecord::nrpn && length == 4)
            handleNrpn ({ bytes[0] << 8 | bytes[1], bytes[2] << 8 | bytes[3] });
        else if (kind == (juce::uint8) HostRecord::dump)
            if (const auto dump = InstrumentDump::parse (bytes.data(), (int) bytes.size()))
                handleArrivingDump (*dump);
    }
}

bool MidiReceiver::handleController (const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    NrpnAssembler::Result result;

    {
        const juce::SpinLock::ScopedLockType sl (assemblyLock);
        result = assembler.handleController (data[0] & 0x0f, data[1], data[2]);
    }

    // The assembly lock is already released here, so it is not held while values are parked and
    // the update is triggered.
    if (result.completed)
        handleNrpn (*result.completed);

    return result.consumed;
}

void MidiReceiver::resetAssembly()
{
    {
        const juce::SpinLock::ScopedLockType sl (assemblyLock);
        assembler.reset();
    }

    hostAssemblyResetWanted = true;
}

size_t MidiReceiver::findEntryForNrpn (InstrumentProtocol::Nrpn nrpn) const noexcept
{
    return entries.findEntryForNrpn (nrpn, [this] (size_t i) { return isEntryActiveCountingReceived (i); });
}

void MidiReceiver::handleNrpn (InstrumentProtocol::Nrpn nrpn)
{
    if (storeNrpn (nrpn))
        applyTrigger.triggerAsyncUpdate();
}

// True means the number belongs to an entry, even when soundOnly leaves that setup entry
// untouched.
bool MidiReceiver::storeNrpn (InstrumentProtocol::Nrpn nrpn, DumpScope scope)
{
    const auto index = findEntryForNrpn (nrpn);

    if (index >= entries.size())
        return false;

    if (scope == DumpScope::soundOnly && entries.isSetup (index))
        return true;

    // Must be read before storeValue overwrites the slot, or the switch would seem not to have
    // turned. The value after it is read back from the slot because storeValue may have clamped
    // it.
    const auto before = getReceivedOrCurrentValue (index);
    storeValue (index, entries.getSpec (index).fromDeviceValue (nrpn.value));
    followSharedNumbers (index, before, getReceivedOrCurrentValue (index));
    return true;
}

float MidiReceiver::getReceivedOrCurrentValue (size_t index) const noexcept
{
    return pendingFlags[index].load() ? pendingValues[index].load() : entries.getValue (index);
}

void MidiReceiver::followSharedNumbers (size_t gate, float before, float after)
{
    // A rate and its sync division are one value on the instrument, read as the one its switch
    // makes active. When the instrument's switch turns, the entry that becomes active holds what
    // the number held until then: the value of the sibling that was active before.
    for (const auto dependent : entries.getDependents (gate))
    {
        const auto& spec = entries.getSpec (dependent);

        // Goes on only for a dependent that this change makes active; one that was active already
        // keeps its own value.
        if (spec.nrpn < 0 || spec.encoding == DeviceEncoding::Step
            || entries.isDependentActiveFor (dependent, gate, before) || ! entries.isDependentActiveFor (dependent, gate, after))
            continue;

        if (const auto* sharing = entries.findIndicesForNrpn (spec.nrpn))
        {
            for (const auto sibling : *sharing)
            {
                if (sibling == dependent || sibling >= entries.size() || entries.getConditionEntry (sibling) != gate
                    || ! entries.isDependentActiveFor (sibling, gate, before))
                    continue;

                // The two entries may scale the number differently, so the value passes through
                // its device form: out by the sibling's spec, in by the dependent's. A later NRPN
                // for the same number overwrites it.
                const auto held = entries.getSpec (sibling).toDeviceValue (getReceivedOrCurrentValue (sibling));
                storeValue (dependent, spec.fromDeviceValue (held));
                break;
            }
        }
    }
}

void MidiReceiver::handleDump (const InstrumentDump& dump, DumpScope scope)
{
    ++numDumpsReceived;
    // The entry counts from zero: a sequence of 16 steps is parked as 15. The scope is not
    // consulted for the length or the steps, just for the entries below.
    storeValue (arpLengthEntry, (float) (dump.getSequenceLength() - 1));

    for (int i = 0; i < dump.numSteps; ++i)
        storeValue (entries.getStepEntry (i), (float) dump.stepValues[(size_t) i]);

    // Follows the dump's order, because a gate parked by one record decides which entry a later
    // one sets. Numbers without an entry are skipped.
    for (const auto& entry : dump.entries)
        storeNrpn (entry, scope);

    // One wake-up of the message thread for the whole dump.
    applyTrigger.triggerAsyncUpdate();
}

/** Like EntryIndex::isEntryActive, but a gating value received and not yet applied already
    counts: a dump (or a burst of NRPNs) that switches sync on and then sends the sync division
    must land in the sync division, not in the rate. */
bool MidiReceiver::isEntryActiveCountingReceived (size_t index) const noexcept
{
    const auto condition = entries.getConditionEntry (index);

    // With a condition value of 1, a parked 1.0 makes the entry active and a parked 0.0 does not,
    // whatever the parameter still says. Without a parked gate the applied state decides.
    if (condition < entries.size() && pendingFlags[condition].load())
        return roundToIntSaturating (pendingValues[condition].load()) == entries.getSpec (index).conditionValue;

    return entries.isEntryActive (index);
}

void MidiReceiver::storeValue (size_t index, float value)
{
    if (index >= entries.size())
        return;

    const auto& spec = entries.getSpec (index);
    // The value is written before its flag, so a thread that sees the flag set finds this value or
    // a newer one.
    pendingValues[index] = juce::jlimit (spec.minValue, spec.maxValue, value);
    pendingFlags[index] = true;
}

std::optional<float> MidiReceiver::getPendingValue (size_t index) const noexcept
{
    if (index >= entries.size() || ! pendingFlags[index].load())
        return std::nullopt;

    return pendingValues[index].load();
}

bool MidiReceiver::isApplyingOnThisThread() const noexcept
{
    return applying.load() && applyingThread.load() == juce::Thread::getCurrentThreadId();
}

void MidiReceiver::applyPendingValues()
{
    // Set before the applying flag, so that whoever sees the flag raised can already compare the
    // thread.
    applyingThread = juce::Thread::getCurrentThreadId();
    applying = true;

    for (size_t i = 0; i < entries.size(); ++i)
    {
        // The flag is cleared before the value is read: a value arriving in between sets it again
        // and is applied in a later round, not lost. The plain load first spares idle slots the
        // exchange.
        if (! pendingFlags[i].load() || ! pendingFlags[i].exchange (false))
            continue;

        auto* parameter = entries.getParameter (i);

        // The flag is already down, so a value whose entry has no parameter is discarded.
        if (parameter == nullptr)
            continue;

        const auto& spec = entries.getSpec (i);
        const auto value = juce::jlimit (spec.minValue, spec.maxValue, pendingValues[i].load());

        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        parameter->endChangeGesture();
    }

    applying = false;
    applyingThread = nullptr;
}

} // namespace orvane
