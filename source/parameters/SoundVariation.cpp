/*
 * Derives new sounds from lists of values that run parallel to the catalogue. The constructor
 * works out each entry's section once, and the other methods use that table to leave the setup
 * alone and to pick entries. Mutation and crossover build a generator from the seed on each call,
 * so the order and number of draws are part of the result: adding, removing or moving a draw
 * changes what an existing seed produces. Loops stop at the shortest list involved, so a list that
 * does not match the catalogue's length is not read past its end.
 */
#include "parameters/SoundVariation.h"

#include "parameters/EntryIds.h"

#include <algorithm>
#include <cmath>

namespace orvane
{

namespace
{
    constexpr float floatStep = 0.01f;   // the interval of the float parameters
}

// Keeps a reference to the catalogue, which must outlive this object and keep its order and size,
// because sections is indexed in parallel with it.
SoundVariation::SoundVariation (const ParameterCatalogue& catalogueToUse)
    : catalogue (catalogueToUse)
{
    sections.reserve (catalogue.size());

    for (const auto& spec : catalogue)
        sections.push_back (SoundSections::of (spec));
}

// Does not check the index, unlike isInSound, so callers must pass one that lies within the
// catalogue.
bool SoundVariation::isRanged (size_t index) const noexcept
{
    const auto kind = catalogue[index].kind;
    return kind == ParameterKind::Int || kind == ParameterKind::Float;
}

float SoundVariation::snap (size_t index, float value) const noexcept
{
    const auto& spec = catalogue[index];

    // Infinity and NaN become the default before clamping, since NaN would pass through the clamp.
    if (! std::isfinite (value))
        value = spec.defaultValue;

    value = juce::jlimit (spec.minValue, spec.maxValue, value);

    // Steps are counted from minValue: with a minimum of 0, 0.237 is nearest to 24 steps and
    // becomes 0.24. The second clamp catches a product that float rounding puts just past an end.
    if (spec.kind == ParameterKind::Float)
        return juce::jlimit (spec.minValue, spec.maxValue,
                             spec.minValue + std::round ((value - spec.minValue) / floatStep) * floatStep);

    return juce::jlimit (spec.minValue, spec.maxValue, std::round (value));
}

SoundVariation::Values SoundVariation::makeInit (const Values& current) const
{
    auto result = current;

    for (size_t i = 0; i < result.size() && i < catalogue.size(); ++i)
        if (isInSound (i))
            result[i] = catalogue[i].defaultValue;

    return result;
}

float SoundVariation::mutateOne (size_t index, float value, float amount, juce::Random& random) const
{
    const auto& spec = catalogue[index];
    const auto range = spec.maxValue - spec.minValue;

    // Steps leave here whatever their kind, because a plain offset across the range could land on
    // a rest or on an unmusical interval.
    if (spec.encoding == DeviceEncoding::Step)
        return mutateStep (value, amount, random);

    if (isRanged (index))
    {
        // Up to amount × range either way, then clamped and on the step.
        const auto offset = (random.nextFloat() * 2.0f - 1.0f) * amount * range;
        return snap (index, value + offset);
    }

    // The draw comes first in the condition, so it is used up even by an entry with a single
    // value. Such an entry must return here, because the draw below would otherwise be asked for a
    // number out of none.
    if (random.nextFloat() >= amount || range < 1.0f)
        return value;

    // Another of the choices, each as likely.
    const auto numValues = juce::roundToInt (range) + 1;
    const auto current = juce::roundToInt (value - spec.minValue);
    // Starts one past the current value and wraps, so the current one is never picked: with 4
    // values and 1 current, the results are 2, 3 or 0.
    const auto other = (current + 1 + random.nextInt (numValues - 1)) % numValues;
    return spec.minValue + (float) other;
}

float SoundVariation::mutateStep (float value, float amount, juce::Random& random)
{
    // A step's pitch moves by a musical interval, the larger ones only at larger amounts, and
    // stays within the two octaves either side of the held key that a sequence plays sensibly;
    // a rest becomes a note (or a note a rest) only now and then. Three numbers are drawn
    // whatever happens, so the entries after this one draw the same ones.
    static constexpr int intervals[] { 1, 2, 3, 4, 5, 7, 12, 19, 24 };   // ascending
    // At least 2, so small amounts still have the intervals 1 and 2 to choose from. An amount of
    // 0.5 gives 12, which makes the first seven usable.
    const auto largest = juce::jmax (2, juce::roundToInt (amount * (float) stepPitchReach));
    const auto usable = (int) (std::upper_bound (std::begin (intervals), std::end (intervals), largest) - std::begin (intervals));
    const auto draw = random.nextFloat();
    const auto interval = intervals[random.nextInt (usable)];
    const auto down = random.nextBool();
    const auto isRest = juce::roundToInt (value) >= stepRest;

    // One draw decides between three outcomes. At an amount of 0.8, below 0.1 switches between
    // note and rest, from there to 0.8 moves the pitch, and the rest changes nothing.
    if (draw >= amount)
        return value;

    if (draw < amount / 8.0f)   // the rarer change: a note rests, a rest plays the held key
        return isRest ? 0.0f : (float) stepRest;

    if (isRest)
        return value;

    const auto current = juce::roundToInt (value);
    // The limits widen to take in a pitch that is already outside the reach: 30 can go down to 25
    // or stay at 30, but is not pulled to 24.
    const auto low = juce::jmin (-stepPitchReach, current), high = juce::jmax (stepPitchReach, current);
    return (float) juce::jlimit (low, high, current + (down ? -interval : interval));
}

SoundVariation::Values SoundVariation::mutate (const Values& current, float amount, SoundSections::Set chosen,
                                               SoundSections::Set locked, juce::uint32 seed) const
{
    auto result = current;
    amount = juce::jlimit (0.0f, 1.0f, amount);

    if (amount <= 0.0f)
        return result;

    juce::Random random ((juce::int64) seed);

    for (size_t i = 0; i < result.size() && i < catalogue.size(); ++i)
    {
        const auto section = SoundSections::indexOf (sections[i]);

        // Every entry draws its numbers, chosen or not, so that a section's result does not
        // depend on which others are chosen.
        const auto mutated = isInSound (i) ? mutateOne (i, result[i], amount, random) : result[i];

        // isInSound must come first: the setup's section index is 11, which is outside both sets.
        if (isInSound (i) && chosen[(size_t) section] && ! locked[(size_t) section])
            result[i] = mutated;
    }

    return result;
}

SoundVariation::Values SoundVariation::morph (const Values& a, const Values& b, float position) const
{
    auto result = a;
    const auto t = juce::jlimit (0.0f, 1.0f, position);

    for (size_t i = 0; i < result.size() && i < b.size() && i < catalogue.size(); ++i)
    {
        if (! isInSound (i))
            continue;

        // At either end the value is copied as it stands, without snapping, so the ends reproduce
        // their sounds. Between them, 10 and 20 at 0.3 give 13.
        if (! isRanged (i))
            result[i] = t < 0.5f ? a[i] : b[i];
        else if (t <= 0.0f)
            result[i] = a[i];
        else if (t >= 1.0f)
            result[i] = b[i];
        else
            result[i] = snap (i, a[i] * (1.0f - t) + b[i] * t);
    }

    return result;
}

SoundVariation::Values SoundVariation::crossover (const std::vector<Values>& parents, juce::uint32 seed) const
{
    // Must precede the draws, which need at least one parent to choose from.
    if (parents.empty())
        return {};

    juce::Random random ((juce::int64) seed);
    std::array<size_t, SoundSections::count> parentOfSection {};

    // Draws once for each section, in order, before any entry is copied. Several sections may get
    // the same parent.
    for (auto& parent : parentOfSection)
        parent = (size_t) random.nextInt ((int) parents.size());

    // Starting from the first parent settles the setup, and also any entry that a shorter chosen
    // parent does not have.
    auto result = parents.front();

    for (size_t i = 0; i < result.size() && i < catalogue.size(); ++i)
        if (isInSound (i))
            if (const auto& parent = parents[parentOfSection[(size_t) SoundSections::indexOf (sections[i])]]; i < parent.size())
                result[i] = parent[i];

    return result;
}

std::vector<size_t> SoundVariation::findDifferences (const Values& a, const Values& b) const
{
    std::vector<size_t> result;

    for (size_t i = 0; i < a.size() && i < b.size() && i < catalogue.size(); ++i)
        if (isInSound (i) && ! juce::exactlyEqual (a[i], b[i]))
            result.push_back (i);

    return result;
}

std::vector<size_t> SoundVariation::entriesOfOperator (int operatorIndex) const
{
    std::vector<size_t> result;

    // Without this check an index of 4 would reach past OP4 and return the entries of LFO1.
    if (! juce::isPositiveAndBelow (operatorIndex, 4))
        return result;

    const auto section = SoundSections::fromIndex (SoundSections::indexOf (SoundSection::op1) + operatorIndex);
    const auto linksToOperator = [operatorIndex] (const ParameterSpec& spec) {
        // A link's field is itself an entry id, that of the link's target, so a second parse tells
        // which operator it points at.
        const auto target = EntryIds::parse (EntryIds::parse (spec.id).field);
        return target.family == EntryIds::Parts::Family::operatorField && target.index == operatorIndex;
    };

    for (size_t i = 0; i < catalogue.size(); ++i)
        if (sections[i] == section || (sections[i] == SoundSection::links && linksToOperator (catalogue[i])))
            result.push_back (i);

    return result;
}

std::vector<size_t> SoundVariation::entriesOfLfo (int lfoIndex) const
{
    std::vector<size_t> result;

    // An index of 3 would otherwise land on the arpeggiator, which follows LFO3 in the enum.
    if (! juce::isPositiveAndBelow (lfoIndex, 3))
        return result;

    const auto section = SoundSections::fromIndex (SoundSections::indexOf (SoundSection::lfo1) + lfoIndex);

    for (size_t i = 0; i < catalogue.size(); ++i)
        if (sections[i] == section)
            result.push_back (i);

    return result;
}

} // namespace orvane
