/*
 * Breeds generations of candidate sounds by crossing marked parents and mutating the outcome.
 * breed() takes its parents from the newest generation, where setParent() marked them, and appends
 * the next one. goBack() drops the newest, so the one before it returns with its candidates and
 * marks. Randomness comes from the seed passed in alone.
 */
#include "sounds/SoundBreeder.h"

namespace orvane
{

namespace
{
    // Each candidate's own seeds, spread from the generation's.
    juce::uint32 seedFor (juce::uint32 seed, int candidate, juce::uint32 purpose)
    {
        // Unsigned, so overflow simply wraps. The purpose keeps crossover (1) and mutation (2) of
        // one candidate on different seeds: with seed 0, candidate 1 gets 41480 and 42457.
        return seed * 2654435761u + (juce::uint32) candidate * 40503u + purpose * 977u;
    }
}

SoundBreeder::SoundBreeder (const SoundVariation& variationToUse)
    : variation (variationToUse)
{
}

std::vector<SoundVariation::Values> SoundBreeder::makeCandidates (const SoundVariation& variation, const SoundVariation::Values& current,
                                                                  const std::vector<SoundVariation::Values>& parents, float amount,
                                                                  SoundSections::Set locked, juce::uint32 seed)
{
    std::vector<SoundVariation::Values> candidates;

    for (int k = 0; k < numCandidates; ++k)
    {
        // With fewer than two parents there is nothing to cross, and each candidate is a mutation
        // of the current values.
        auto base = current;

        if (parents.size() >= 2)
        {
            base = variation.crossover (parents, seedFor (seed, k, 1));

            // Locked sections and the setup stay as they are now.
            for (size_t i = 0; i < base.size() && i < current.size(); ++i)
                if (! variation.isInSound (i) || locked[(size_t) SoundSections::indexOf (variation.getSection (i))])
                    base[i] = current[i];
        }

        // The locked sections are passed on here too, as putting them back after the crossover
        // does not hold for the mutation that follows.
        candidates.push_back (variation.mutate (base, amount, SoundSections::all(), locked, seedFor (seed, k, 2)));
    }

    return candidates;
}

// The parents are read before the new generation is added, since afterwards the newest one would
// have no marks. The number keeps rising after goBack(), so it is not used twice. The returned
// reference is to the stored generation and ends when that is dropped.
const SoundBreeder::Generation& SoundBreeder::breed (const SoundVariation::Values& current, float amount,
                                                     SoundSections::Set locked, juce::uint32 seed)
{
    Generation next;
    next.seed = seed;
    next.number = ++bred;
    next.candidates = makeCandidates (variation, current, getParents(), amount, locked, seed);

    generations.push_back (std::move (next));

    // One more than generationsKept, for the current generation itself; the oldest go first.
    while ((int) generations.size() > generationsKept + 1)
        generations.pop_front();

    return generations.back();
}

bool SoundBreeder::goBack()
{
    if (! canGoBack())
        return false;

    generations.pop_back();
    return true;
}

// Marks go to the newest generation; without one, or for a candidate out of range, nothing
// happens.
void SoundBreeder::setParent (int candidate, bool shouldBeParent)
{
    if (! generations.empty() && juce::isPositiveAndBelow (candidate, numCandidates))
        generations.back().parents[(size_t) candidate] = shouldBeParent;
}

bool SoundBreeder::isParent (int candidate) const noexcept
{
    return ! generations.empty() && juce::isPositiveAndBelow (candidate, numCandidates) && generations.back().parents[(size_t) candidate];
}

// Copies, in the order of the candidates; empty before the first generation or when none is
// marked.
std::vector<SoundVariation::Values> SoundBreeder::getParents() const
{
    std::vector<SoundVariation::Values> parents;

    if (const auto* generation = getCurrent())
        for (int k = 0; k < numCandidates; ++k)
            if (generation->parents[(size_t) k])
                parents.push_back (generation->candidates[(size_t) k]);

    return parents;
}

} // namespace orvane
