#pragma once

#include "parameters/ParameterCatalogue.h"
#include "parameters/SoundSections.h"

#include <vector>

namespace orvane
{

/** New sounds from existing ones: a plain starting sound, mutation by an amount, morphing
    between two sounds, crossover of parents, and the list of entries in which two sounds
    differ. Sounds are values in the entries' own units, in catalogue order; the setup's
    values are never changed, and every result is within range and on its entry's step.

    Random choices come from a seed, so the same seed (and the same inputs) give the same
    result on every machine. Pure functions; any thread. */
class SoundVariation
{
public:
    using Values = std::vector<float>;

    explicit SoundVariation (const ParameterCatalogue& catalogue);

    /** The catalogue's defaults for every entry of the sound; the setup as it is. */
    Values makeInit (const Values& current) const;

    /** Moves the entries of the chosen sections that are not locked: continuous and stepped
        values by a random amount up to amount × their range, choices and switches to another
        value with a probability of amount. amount is 0..1; 0 changes nothing. */
    Values mutate (const Values& current, float amount, SoundSections::Set sections, SoundSections::Set locked,
                   juce::uint32 seed) const;

    /** position 0 is a, 1 is b: continuous values between, stepped values rounded, choices and
        switches a's below the middle and b's from it on. Entries outside the sound are a's. */
    Values morph (const Values& a, const Values& b, float position) const;

    /** Each section taken whole from one parent chosen at random; the setup from the first. */
    Values crossover (const std::vector<Values>& parents, juce::uint32 seed) const;

    /** The entries of the sound in which a and b differ, in catalogue order. */
    std::vector<size_t> findDifferences (const Values& a, const Values& b) const;

    /** The entries an operator's copy and paste carries: its own and its column of the link
        matrix; and an LFO's own entries. */
    std::vector<size_t> entriesOfOperator (int operatorIndex) const;
    std::vector<size_t> entriesOfLfo (int lfoIndex) const;

    /** The entry's value clamped to its range and on its step. */
    float snap (size_t index, float value) const noexcept;

    /** How far from the held key (semitones) mutation takes a step's pitch. */
    static constexpr int stepPitchReach = 24;

    /** A step's pitch moved by a musical interval (semitones from the held key; stepRest rests). */
    static float mutateStep (float value, float amount, juce::Random& random);

    bool isInSound (size_t index) const noexcept { return index < sections.size() && sections[index] != SoundSection::none; }
    SoundSection getSection (size_t index) const noexcept { return index < sections.size() ? sections[index] : SoundSection::none; }

    /** Whether an entry takes any value in its range (not a choice or a switch). */
    bool isRanged (size_t index) const noexcept;

private:
    float mutateOne (size_t index, float value, float amount, juce::Random& random) const;

    const ParameterCatalogue& catalogue;
    std::vector<SoundSection> sections;
};

} // namespace orvane
