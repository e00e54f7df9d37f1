#pragma once

#include "parameters/InstrumentDump.h"
#include "parameters/ParameterCatalogue.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <limits>
#include <unordered_map>
#include <vector>

namespace orvane
{

/** The catalogue entries as the processor reaches them: by identifier, by NRPN number, by step
    and by link bit, with each entry's tree parameter and raw value, and the gates that say
    whether an entry is active on the instrument now.

    Built once, on the message thread, before any other thread can enter the processor; from
    then on it never changes, and every member function may be called on any thread (values
    are read from the tree's atomics).
*/
class EntryIndex
{
public:
    static constexpr size_t maxEntries = 512;
    static constexpr size_t noIndex = std::numeric_limits<size_t>::max();

    EntryIndex (const ParameterCatalogue& catalogue, juce::AudioProcessorValueTreeState& tree);

    const ParameterSpec& getSpec (size_t index) const noexcept { return catalogue[index]; }

    /** Number of entries with slots: the catalogue's size, at most maxEntries. */
    size_t size() const noexcept { return count; }

    /** The index of an identifier, or noIndex. Allocates nothing. */
    size_t findIndex (const juce::String& id) const noexcept;

    /** Every index whose entry carries this NRPN number, in catalogue order; nullptr if none. */
    const std::vector<size_t>* findIndicesForNrpn (int number) const noexcept;

    /** The entry an NRPN sets: a step or a link by its value; otherwise, of the entries that
        share its number, the one isActive (index) says is in use, or the first; noIndex for an
        NRPN that matches no entry. */
    template <typename IsActive>
    size_t findEntryForNrpn (InstrumentProtocol::Nrpn nrpn, IsActive&& isActive) const noexcept
    {
        using namespace InstrumentProtocol;

        if (nrpn.number == stepNrpn)
            return getStepEntry (stepIndexOfValue (nrpn.value));

        if (const auto lfo = linkSourceOfNumber (nrpn.number); lfo >= 0)
            return getLinkEntry (lfo, linkTargetOfValue (nrpn.value));

        const auto* sharing = findIndicesForNrpn (nrpn.number);

        if (sharing == nullptr)
            return noIndex;

        for (auto i : *sharing)
            if (i < size() && isActive (i))
                return i;

        return sharing->front();
    }

    size_t getStepEntry (int step) const noexcept;
    size_t getLinkEntry (int lfo, int target) const noexcept;

    /** Whether an entry belongs to the setup (what CONFIG shows) rather than to the sound. */
    bool isSetup (size_t index) const noexcept { return index < count && setupEntries[index]; }

    /** The entry whose value decides whether this one is active, or noIndex. */
    size_t getConditionEntry (size_t index) const noexcept { return index < count ? conditionIndices[index] : noIndex; }

    juce::RangedAudioParameter* getParameter (size_t index) const noexcept { return index < count ? parameterObjects[index] : nullptr; }

    /** The tree's current value of an entry in its own units, or the fallback when it has none. */
    float getValue (size_t index, float valueWhenMissing = 0.0f) const noexcept;

    /** The MIDI channel (1..16) the instrument listens on. */
    int getMidiChannel() const noexcept;

    /** Whether messages from the direct input that are not the instrument's go on to the output. */
    bool isPassingMidiThrough() const noexcept;

    /** Conditions of an entry with a gating switch: active while the switch equals its value. */
    bool isEntryActive (size_t index) const noexcept;

    /** Steps are active in the sequencer modes, up to the sequence length. */
    bool isArpStepActive (const ParameterSpec& spec) const noexcept;

    /** The gate of an entry, whichever kind it has. */
    bool passesEntryGate (size_t index) const noexcept;

    /** The sent entry that decides whether this one is active (its sync switch; arp_mode for a
        step), or noIndex. */
    size_t getSendGate (size_t index) const noexcept { return index < count ? sendGates[index] : noIndex; }

    /** The entries whose gate is this entry's value: the rate and the division of a sync switch;
        every step for arp_mode and arp_length. Empty for an entry that gates nothing. */
    const std::vector<size_t>& getDependents (size_t index) const noexcept;

    /** Whether a dependent of a gate is active when the gate has this value and every other
        entry its current one. */
    bool isDependentActiveFor (size_t dependent, size_t gate, float gateValue) const noexcept;

    /** The tree's current sound as the patch dump PUSH ALL sends. */
    InstrumentDump createPatchDump() const;

    /** The patch dump that goes to the instrument: as createPatchDump, but a silenced entry
        (a muted operator's level) at its lowest value. */
    InstrumentDump createPatchDumpForInstrument() const;

    /** A silenced entry is sent to the instrument at its lowest value while the tree keeps its
        real one (operator mute and solo). Message thread sets, any thread reads. */
    void setSilenced (size_t index, bool shouldBeSilenced) noexcept;
    bool isSilenced (size_t index) const noexcept { return index < count && silenced[index].load(); }

    /** The value the instrument is to hold for an entry: its own, or its lowest while silenced. */
    float getValueForInstrument (size_t index) const noexcept;

    /** Every entry's normalised value (0 where an entry has no parameter), in entry order. */
    std::vector<float> getNormalisedValues() const;

    /** Sets every entry of the sound (not the setup) from normalised values in entry order,
        notifying the host; message thread. */
    void setSoundValues (const std::vector<float>& values) const;

    /** Sets every entry to its default, notifying the host; message thread. */
    void setDefaultValues() const;

    /** Writes each entry's value into its child of a freshly restored tree where the stored
        text differs (out of range, not a number), so that the next save is the state in force. */
    void writeValuesInto (juce::ValueTree& state) const;

private:
    InstrumentDump createDump (bool forInstrument) const;

    const ParameterCatalogue& catalogue;
    const size_t count;

    std::unordered_map<juce::String, size_t> indexById;
    std::unordered_map<int, std::vector<size_t>> indicesByNrpn;

    std::array<juce::RangedAudioParameter*, maxEntries> parameterObjects {};
    std::array<std::atomic<float>*, maxEntries> rawValues {};
    std::array<size_t, maxEntries> conditionIndices {};
    std::array<bool, maxEntries> setupEntries {};
    std::array<size_t, InstrumentProtocol::maxSteps> stepIndices {};
    std::array<std::array<size_t, 128>, 3> linkIndices {};
    std::array<std::vector<size_t>, maxEntries> dependents;
    std::array<size_t, maxEntries> sendGates {};
    std::array<std::atomic<bool>, maxEntries> silenced {};
    size_t arpModeIndex = noIndex, arpLengthIndex = noIndex;

    std::atomic<float>* midiChannelValue = nullptr;
    std::atomic<float>* passMidiValue = nullptr;
    std::atomic<float>* arpModeValue = nullptr;
    std::atomic<float>* arpLengthValue = nullptr;

    JUCE_DECLARE_NON_COPYABLE (EntryIndex)
};

} // namespace orvane
