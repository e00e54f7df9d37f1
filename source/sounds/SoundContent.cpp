/*
 * Turns a patch dump into a vector with one number from 0 to 1 per sound entry, which can then be
 * hashed or compared with another. The constructor lays out parallel tables indexed by feature, a
 * position in entries, and the other methods rely on that shared order. featuresOf works on real
 * parameter values through its passes and normalises last; hashOf and the distances expect its
 * output.
 */
#include "sounds/SoundContent.h"

#include "parameters/EntryIds.h"

#include <cmath>

namespace orvane
{

// The catalogue is held by reference and must outlive this object. In the tables built here
// entries.size() stands for "no such feature".
SoundContent::SoundContent (const ParameterCatalogue& catalogueToUse)
    : catalogue (catalogueToUse)
{
    std::array<int, SoundSections::count> perSection {};

    for (size_t i = 0; i < catalogue.size(); ++i)
    {
        const auto section = SoundSections::of (catalogue[i]);

        if (section == SoundSection::none)
            continue;

        entries.push_back (i);
        ++perSection[(size_t) SoundSections::indexOf (section)];
    }

    // Sections without entries are left out of the total, so the feature weights add up to 1.
    float total = 0.0f;

    for (int s = 0; s < SoundSections::count; ++s)
        if (perSection[(size_t) s] > 0)
            total += weightOf (SoundSections::fromIndex (s));

    std::map<juce::String, size_t> featureOfId;

    for (size_t f = 0; f < entries.size(); ++f)
        featureOfId[catalogue[entries[f]].id] = f;

    arpLengthFeature = featureOfId.count (EntryIds::arpLength) > 0 ? featureOfId[EntryIds::arpLength] : entries.size();

    for (const auto index : entries)
    {
        const auto& spec = catalogue[index];
        const auto section = SoundSections::of (spec);
        // With entries in all eleven weighted sections the total is 5 x 1 + 6 x 0.5 = 8, so each
        // of 20 entries in main would weigh 1 / (8 x 20) = 0.00625.
        weights.push_back (weightOf (section) / (total * (float) perSection[(size_t) SoundSections::indexOf (section)]));
        categorical.push_back (spec.kind == ParameterKind::Choice || spec.kind == ParameterKind::Bool);
        const auto gate = featureOfId.find (spec.conditionId);
        // A condition whose gate is not among the sound's entries counts as none.
        conditionFeature.push_back (spec.conditionId.isNotEmpty() && gate != featureOfId.end() ? gate->second : entries.size());
        keys.push_back (keyOf (spec));
    }
}

const SoundContent& SoundContent::get()
{
    static const SoundContent content (getParameterCatalogue());
    return content;
}

float SoundContent::weightOf (SoundSection section) noexcept
{
    switch (section)
    {
        case SoundSection::main:
        case SoundSection::op1:
        case SoundSection::op2:
        case SoundSection::op3:
        case SoundSection::op4:
            return 1.0f;
        case SoundSection::lfo1:
        case SoundSection::lfo2:
        case SoundSection::lfo3:
        case SoundSection::arp:
        case SoundSection::seq:
        case SoundSection::links:
            return 0.5f;
        case SoundSection::none:
            break;
    }

    return 0.0f;
}

// Link bits share a number, so their target goes into the low part of the key to keep them apart;
// other numbers use 255 there, so number 10 gives 10 x 256 + 255 = 2815. This must agree with the
// overload for a spec, or entries fall back to their defaults.
juce::int64 SoundContent::keyOf (int number, int value) noexcept
{
    const auto link = InstrumentProtocol::linkSourceOfNumber (number) >= 0;
    return (juce::int64) number * 256 + (link ? InstrumentProtocol::linkTargetOfValue (value) : 255);
}

juce::int64 SoundContent::keyOf (const ParameterSpec& spec) const noexcept
{
    // -1 marks an entry that is not looked up by number: featuresOf gives it the default first and
    // then fills steps from stepValues.
    if (spec.nrpn < 0 || spec.encoding == DeviceEncoding::Step || ! spec.inPatchDump)
        return -1;

    return (juce::int64) spec.nrpn * 256 + (spec.encoding == DeviceEncoding::LinkBit ? spec.linkTarget : 255);
}

float SoundContent::normalise (size_t feature, float value) const noexcept
{
    const auto& spec = catalogue[entries[feature]];
    const auto range = spec.maxValue - spec.minValue;
    return range > 0.0f ? juce::jlimit (0.0f, 1.0f, (value - spec.minValue) / range) : 0.0f;
}

SoundContent::Features SoundContent::featuresOf (const InstrumentDump& dump) const
{
    std::map<juce::int64, int> received;   // the last value the dump gives for each key

    for (const auto& entry : dump.entries)
        if (entry.number != InstrumentProtocol::stepNrpn)
            received[keyOf (entry.number, entry.value)] = entry.value;

    std::vector<float> values (entries.size());

    const auto read = [&] (size_t f) {
        const auto& spec = catalogue[entries[f]];
        const auto found = keys[f] >= 0 ? received.find (keys[f]) : received.end();
        const auto value = found != received.end() ? spec.fromDeviceValue (found->second) : spec.defaultValue;
        values[f] = juce::jlimit (spec.minValue, spec.maxValue, value);
    };

    // Gates first, so that entries sharing a number take it where the dump's switches say.
    for (size_t f = 0; f < entries.size(); ++f)
        if (conditionFeature[f] == entries.size())
            read (f);

    for (size_t f = 0; f < entries.size(); ++f)
    {
        if (conditionFeature[f] == entries.size())
            continue;

        const auto& spec = catalogue[entries[f]];

        // The gate is compared by its real value, which is why nothing is normalised yet. An unmet
        // condition gives the default, so a value meant for another entry with the same number is
        // not taken.
        if (isConditionMet (spec, roundToIntSaturating (values[conditionFeature[f]])))
            read (f);
        else
            values[f] = juce::jlimit (spec.minValue, spec.maxValue, spec.defaultValue);
    }

    for (size_t f = 0; f < entries.size(); ++f)
    {
        const auto& spec = catalogue[entries[f]];

        if (spec.encoding == DeviceEncoding::Step && juce::isPositiveAndBelow (spec.stepIndex, dump.numSteps))
            values[f] = juce::jlimit (spec.minValue, spec.maxValue, (float) dump.stepValues[(size_t) spec.stepIndex]);
    }

    // Taken from the sequence itself, replacing what was read by number; the entry counts from 0,
    // so a length of 16 becomes 15.
    if (arpLengthFeature < entries.size())
        values[arpLengthFeature] = (float) (dump.getSequenceLength() - 1);

    for (size_t f = 0; f < entries.size(); ++f)
        values[f] = normalise (f, values[f]);

    return values;
}

juce::String SoundContent::hashOf (const Features& features)
{
    // FNV-1a over each value at 14 bits, the instrument's own resolution.
    juce::uint64 hash = 14695981039346656037ull;

    for (const auto value : features)
    {
        // A value of 1.0 becomes 16383, hashed as the bytes ff 3f 00 00. Taking them by shifts
        // makes the hash independent of the machine's byte order.
        const auto quantised = (juce::uint32) juce::roundToInt (juce::jlimit (0.0f, 1.0f, value) * 16383.0f);

        for (int shift = 0; shift < 32; shift += 8)
        {
            hash ^= (quantised >> shift) & 0xffu;
            hash *= 1099511628211ull;
        }
    }

    return juce::String::toHexString ((juce::int64) hash).paddedLeft ('0', 16);
}

float SoundContent::squaredDistance (const Features& a, const Features& b) const noexcept
{
    if (a.size() != entries.size() || b.size() != entries.size())
        return 1.0f;

    float sum = 0.0f;

    for (size_t f = 0; f < a.size(); ++f)
    {
        // Any gap between two choices counts as 1, so options 1 and 2 are as far apart as 1 and 9.
        const auto difference = categorical[f] ? (std::abs (a[f] - b[f]) > 1.0e-6f ? 1.0f : 0.0f) : a[f] - b[f];
        sum += weights[f] * difference * difference;
    }

    // For features within 0..1 the sum can pass 1 through rounding alone, which this trims.
    return juce::jmin (sum, 1.0f);
}

float SoundContent::distance (const Features& a, const Features& b) const noexcept
{
    return std::sqrt (squaredDistance (a, b));
}

} // namespace orvane
