#pragma once

#include "parameters/InstrumentDump.h"
#include "parameters/ParameterCatalogue.h"
#include "parameters/SoundSections.h"

#include <map>
#include <vector>

namespace orvane
{

/** What a sound is made of, as the library compares sounds: the values of the sound's entries
    (the setup and the name left out) read from a patch dump, a hash of them, and a distance
    between two sounds weighted by section.

    A dump is read as the instrument reads it: an entry the dump does not carry keeps its
    default, entries that share a number take it where the dump's own switches say (a rate or
    its sync division), and the last value for a number counts. Two dumps that set the same
    sound therefore have the same features and hash, whatever their order, setup or file name.

    Built once from the catalogue; then pure and usable on any thread. */
class SoundContent
{
public:
    /** A sound's entries, each 0..1 across its range, in the order of getEntries(). */
    using Features = std::vector<float>;

    explicit SoundContent (const ParameterCatalogue& catalogue);

    /** The one built from the parameter catalogue. */
    static const SoundContent& get();

    Features featuresOf (const InstrumentDump& dump) const;

    /** 16 hex digits; equal for equal features. */
    static juce::String hashOf (const Features& features);

    /** 0 for equal sounds, 1 for sounds that differ in every entry as far as they can; symmetric.
        Each section weighs the same however many entries it has (an operator as much as MAIN,
        an LFO, the arpeggiator, its steps and the links half as much); a choice or a switch
        differs fully or not at all. Features of another length are as far as can be. */
    float distance (const Features& a, const Features& b) const noexcept;

    /** The squared distance, cheaper where only the order matters. */
    float squaredDistance (const Features& a, const Features& b) const noexcept;

    /** The catalogue indices of the sound's entries that features hold. */
    const std::vector<size_t>& getEntries() const noexcept { return entries; }

    size_t size() const noexcept { return entries.size(); }

    /** What a section weighs in the distance, before sharing it out among its entries. */
    static float weightOf (SoundSection section) noexcept;

private:
    /** The key a dump's value is found under: a number, a step or a link bit. */
    static juce::int64 keyOf (int number, int value) noexcept;
    juce::int64 keyOf (const ParameterSpec& spec) const noexcept;
    float normalise (size_t entry, float value) const noexcept;

    const ParameterCatalogue& catalogue;
    std::vector<size_t> entries;            // catalogue indices, in catalogue order
    std::vector<float> weights;             // per feature: its section's weight over its entries
    std::vector<bool> categorical;          // per feature: a choice or a switch
    std::vector<size_t> conditionFeature;   // per feature: the feature that gates it, or size()
    std::vector<juce::int64> keys;          // per feature: where its value is found in a dump
    size_t arpLengthFeature;
};

} // namespace orvane
