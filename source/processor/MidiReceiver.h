#pragma once

#include "parameters/InstrumentDump.h"
#include "parameters/NrpnAssembler.h"
#include "processor/DeviceLock.h"
#include "processor/EntryIndex.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>

/** Everything that comes from the instrument: NRPNs put together from controllers on each
    channel, patch and step dumps, and the values they carry, parked in one pending-in slot per
    entry until the message thread applies them to the tree.

    Threads:
    - handleMessage: the direct input's callback thread (one at a time); the NRPN assembly runs
      under the lock given at construction (the device lock), so that a device change or
      prepareToPlay never meets half an NRPN;
    - resetAssembly: any thread;
    - applyPendingValues: the message thread; it marks itself as applying so that the changes
      it makes are not echoed back (isApplyingOnThisThread).
*/
class MidiReceiver
{
public:
    enum class Outcome
    {
        consumed,     // an NRPN part or one of the instrument's dumps (or its unknown commands)
        passThrough   // anything else: notes, clock, other controllers, other makers' SysEx
    };

    MidiReceiver (const EntryIndex& entries, DeviceLock& assemblyLock, juce::AsyncUpdater& applyTrigger);

    Outcome handleMessage (const juce::MidiMessage& message);

    /** Applies one received NRPN: finds the entry it sets and parks the value. */
    void handleNrpn (InstrumentProtocol::Nrpn nrpn);

    /** Parks the values of a dump (sequence length, steps, and a patch dump's entries). */
    void handleDump (const InstrumentDump& dump);

    /** Forgets every half-received NRPN. */
    void resetAssembly();

    /** Sets every parked value on its parameter, one change gesture each. */
    void applyPendingValues();

    bool isApplyingOnThisThread() const noexcept;

    /** How many dumps arrived since the last call (message thread). */
    int takeNumDumpsReceived() noexcept { return numDumpsReceived.exchange (0); }

private:
    bool handleController (const juce::MidiMessage& message);
    size_t findEntryForNrpn (InstrumentProtocol::Nrpn nrpn) const noexcept;
    bool isEntryActiveCountingReceived (size_t index) const noexcept;
    void storeValue (size_t index, float value);

    const EntryIndex& entries;
    DeviceLock& assemblyLock;
    juce::AsyncUpdater& applyTrigger;

    NrpnAssembler assembler;   // guarded by assemblyLock

    std::array<std::atomic<float>, EntryIndex::maxEntries> pendingValues;
    std::array<std::atomic<bool>, EntryIndex::maxEntries> pendingFlags;
    std::atomic<bool> applying { false };
    std::atomic<int> numDumpsReceived { 0 };
    std::atomic<juce::Thread::ThreadID> applyingThread { nullptr };
    size_t arpLengthEntry = EntryIndex::noIndex;

    JUCE_DECLARE_NON_COPYABLE (MidiReceiver)
};
