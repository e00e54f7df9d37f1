#pragma once

#include "parameters/InstrumentDump.h"
#include "parameters/NrpnAssembler.h"
#include "link/AwaitedAnswers.h"
#include "entries/EntryIndex.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <optional>
#include <vector>

namespace orvane
{

/** Everything that comes from the instrument: NRPNs put together from controllers on each
    channel, patch and step dumps, and the values they carry, parked in one pending-in slot per
    entry until the message thread applies them to the tree.

    Threads:
    - handleMessage: the direct input's callback thread (one at a time); the NRPN assembly runs
      under a lock of its own, held only for one controller (or a reset), so that a device
      change or prepareToPlay never meets half an NRPN;
    - handleHostMessage: the audio thread (the host's MIDI input, read while HOST OUT is on):
      NRPNs are put together there with an assembly of their own that no other thread touches,
      allocating nothing and taking no lock; they and the dumps go in order into an inbox that
      the message thread looks at (takeHostInput), since reading a dump allocates, and so may
      posting a message from the audio thread;
    - resetAssembly: any thread (the host's assembly is reset by the audio thread, before it
      next reads);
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

    /** A patch dump from the instrument is first told to the awaited answers, which may drop
        it (the stale answer to a request made before the user replaced the sound). */
    MidiReceiver (const EntryIndex& entries, juce::AsyncUpdater& applyTrigger, AwaitedAnswers& answers);

    Outcome handleMessage (const juce::MidiMessage& message);

    /** One message of the host's MIDI input (audio thread): the instrument's NRPNs and dumps are
        consumed, anything else passes on. What finds the inbox full is dropped. */
    Outcome handleHostMessage (const juce::uint8* data, int size) noexcept;

    /** Takes in what the host's input brought, in its order (message thread). */
    void takeHostInput();

    bool hasHostInput() const noexcept { return hostInbox.getNumReady() > 0; }


    /** Applies one received NRPN: finds the entry it sets and parks the value. */
    void handleNrpn (InstrumentProtocol::Nrpn nrpn);

    /** What a dump sets: everything (the instrument's truth), or the sound alone (a sound loaded
        from a file or the library, which keeps the setup as it is). */
    enum class DumpScope
    {
        everything,
        soundOnly
    };

    /** Parks the values of a dump (sequence length, steps, and a patch dump's entries). */
    void handleDump (const InstrumentDump& dump, DumpScope scope = DumpScope::everything);

    /** Forgets every half-received NRPN. */
    void resetAssembly();

    /** Sets every parked value on its parameter, one change gesture each. */
    void applyPendingValues();

    bool isApplyingOnThisThread() const noexcept;

    /** The value parked for an entry and not yet applied, if any (any thread). */
    std::optional<float> getPendingValue (size_t index) const noexcept;

    /** How many dumps arrived since the last call (message thread). */
    int takeNumDumpsReceived() noexcept { return numDumpsReceived.exchange (0); }

    /** How many of them only confirmed a sound the editor sent (message thread). */
    int takeNumConfirmations() noexcept { return numConfirmations.exchange (0); }

private:
    bool handleController (const juce::MidiMessage& message);
    void putInHostInbox (juce::uint8 kind, const juce::uint8* data, int size) noexcept;
    size_t findEntryForNrpn (InstrumentProtocol::Nrpn nrpn) const noexcept;
    bool isEntryActiveCountingReceived (size_t index) const noexcept;
    bool storeNrpn (InstrumentProtocol::Nrpn nrpn, DumpScope scope = DumpScope::everything);   // false: no entry has that number
    void storeValue (size_t index, float value);         // the caller wakes the message thread
    float getReceivedOrCurrentValue (size_t index) const noexcept;
    void followSharedNumbers (size_t gate, float before, float after);

    void handleArrivingDump (const InstrumentDump& dump);

    const EntryIndex& entries;
    juce::AsyncUpdater& applyTrigger;
    AwaitedAnswers& answers;

    juce::SpinLock assemblyLock;
    NrpnAssembler assembler;       // guarded by assemblyLock
    NrpnAssembler hostAssembler;   // the host's input: the audio thread's own
    std::atomic<bool> hostAssemblyResetWanted { false };

    // NRPNs and dumps from the host's input, each as its kind, its length (4 bytes) and its
    // bytes: written by the audio thread, read by the message thread.
    static constexpr int hostInboxBytes = 16 * 1024;
    juce::AbstractFifo hostInbox { hostInboxBytes };
    std::vector<juce::uint8> hostInboxData = std::vector<juce::uint8> ((size_t) hostInboxBytes);

    std::array<std::atomic<float>, EntryIndex::maxEntries> pendingValues;
    std::array<std::atomic<bool>, EntryIndex::maxEntries> pendingFlags;
    std::atomic<bool> applying { false };
    std::atomic<int> numDumpsReceived { 0 };
    std::atomic<int> numConfirmations { 0 };
    std::atomic<juce::Thread::ThreadID> applyingThread { nullptr };
    size_t arpLengthEntry = EntryIndex::noIndex;

    JUCE_DECLARE_NON_COPYABLE (MidiReceiver)
};

} // namespace orvane
