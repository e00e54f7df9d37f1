#pragma once

#include "parameters/SoundVariation.h"

#include <deque>

namespace orvane
{

/** EXPLORE's generations of candidate sounds. A generation is eight candidates made from the
    current sound by mutation or, when two or more candidates of the generation before are
    marked as parents, by crossover of them (each section whole from one parent) and then
    mutation. Locked sections keep the current sound's values. A generation is made from its
    seed alone (with the same sound, parents and amount), so it can be made again; the last
    twenty are kept to go back to. Message thread. */
class SoundBreeder
{
public:
    static constexpr int numCandidates = 8;
    static constexpr int generationsKept = 20;

    struct Generation
    {
        juce::uint32 seed = 0;
        int number = 0;   // 1 for the first bred since the start
        std::vector<SoundVariation::Values> candidates;
        std::vector<bool> parents = std::vector<bool> (numCandidates, false);
    };

    explicit SoundBreeder (const SoundVariation& variation);

    /** The candidates for a seed: from the parents when there are two or more, else from the
        current sound. */
    static std::vector<SoundVariation::Values> makeCandidates (const SoundVariation& variation, const SoundVariation::Values& current,
                                                               const std::vector<SoundVariation::Values>& parents, float amount,
                                                               SoundSections::Set locked, juce::uint32 seed);

    /** Makes the next generation from the current sound and the marked parents of the one on
        show. */
    const Generation& breed (const SoundVariation::Values& current, float amount, SoundSections::Set locked, juce::uint32 seed);

    /** Goes back to the generation before; false when there is none. */
    bool goBack();
    bool canGoBack() const noexcept { return generations.size() > 1; }

    /** The generation on show; nullptr before the first. */
    const Generation* getCurrent() const noexcept { return generations.empty() ? nullptr : &generations.back(); }

    void setParent (int candidate, bool isParent);
    bool isParent (int candidate) const noexcept;
    std::vector<SoundVariation::Values> getParents() const;

private:
    const SoundVariation& variation;
    std::deque<Generation> generations;
    int bred = 0;
};

} // namespace orvane
