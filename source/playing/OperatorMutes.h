#pragma once

#include "parameters/OperatorFields.h"
#include "link/DirectOutputWriter.h"
#include "entries/EntryIndex.h"
#include "link/MidiSender.h"

#include <juce_events/juce_events.h>

#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace orvane
{

/** Operator mute and solo, listening aids that are not part of the sound: a muted operator, or
    every operator but the soloed ones while any is soloed, is silenced — its level goes to the
    instrument as 0 (as an NRPN now, and in every dump while silenced) while the tree, the
    screen, saved files and the state keep its real level. Letting it sound again sends the
    real level. Message thread. */
class OperatorMutes
{
public:
    static constexpr int numOperators = OperatorFields::numOperators;

    OperatorMutes (EntryIndex& entries, MidiSender& sender, DirectOutputWriter& writer);

    void setMuted (int operatorIndex, bool shouldBeMuted);
    void setSoloed (int operatorIndex, bool shouldBeSoloed);
    bool isMuted (int operatorIndex) const noexcept;
    bool isSoloed (int operatorIndex) const noexcept;
    bool isSilenced (int operatorIndex) const noexcept;
    bool isAnySilenced() const noexcept;

    /** Mute and solo off, sending nothing: a whole sound is about to replace the levels. */
    void clear();

    /** Mute and solo off after a sound was received from the instrument, whose silenced levels
        it holds as 0: the real level of each operator that was silenced, as (entry, value), to
        be put back (which sends it). */
    std::vector<std::pair<size_t, float>> clearKeepingLevels();

    /** The instrument sent levels of its own (single NRPNs): those of silenced operators are
        their real levels now, and the instrument is silenced again. isArriving tells whether an
        entry's value is among them. */
    void keepSilencedAfter (const std::function<bool (size_t entry)>& isArriving, const std::function<void()>& applyValues);

    /** For the status line: which operators are silenced, e.g. "OP2, OP4 muted"; empty when none. */
    juce::String describe() const;

    /** Told on the message thread when mute or solo changes. */
    juce::ChangeBroadcaster& getChangeBroadcaster() noexcept { return changed; }

private:
    void apply (bool sendChanges);

    EntryIndex& entries;
    MidiSender& sender;
    DirectOutputWriter& writer;
    std::array<size_t, numOperators> levelEntries {};
    std::array<bool, numOperators> muted {}, soloed {}, silenced {};
    juce::ChangeBroadcaster changed;
};

} // namespace orvane
