#pragma once

#include "parameters/InstrumentDump.h"
#include "parameters/ParameterCatalogue.h"
#include "sounds/SoundFile.h"

#include <map>

/** Sounds for the library's tests and benchmarks, made by the catalogue alone: values by entry
    identifier (defaults for the rest), written as the editor writes a patch dump. */
namespace LibrarySounds
{
using Values = std::map<juce::String, float>;

inline float valueOf (const Values& values, const orvane::ParameterSpec& spec)
{
    const auto found = values.find (spec.id);
    return found != values.end() ? found->second : spec.defaultValue;
}

inline orvane::InstrumentDump dumpOf (const Values& values)
{
    using namespace orvane;
    const auto& catalogue = getParameterCatalogue();
    std::map<juce::String, float> byId;

    for (const auto& spec : catalogue)
        byId[spec.id] = valueOf (values, spec);

    InstrumentDump dump;
    dump.numSteps = juce::jlimit (1, InstrumentProtocol::maxSteps, juce::roundToInt (byId["arp_length"]) + 1);

    for (const auto& spec : catalogue)
    {
        if (spec.encoding == DeviceEncoding::Step && spec.stepIndex < dump.numSteps)
            dump.stepValues[(size_t) spec.stepIndex] = juce::roundToInt (byId[spec.id]);

        if (spec.nrpn < 0 || ! spec.inPatchDump || spec.encoding == DeviceEncoding::Step)
            continue;

        if (spec.conditionId.isNotEmpty() && ! isConditionMet (spec, juce::roundToInt (byId[spec.conditionId])))
            continue;

        dump.entries.push_back ({ spec.nrpn, spec.toDeviceValue (byId[spec.id]) });
    }

    return dump;
}

/** Every entry of the sound (not the setup) at a random value. */
inline Values randomValues (juce::Random& random)
{
    Values values;

    for (const auto& spec : orvane::getParameterCatalogue())
    {
        if (spec.isSetup || (spec.nrpn < 0 && spec.stepIndex < 0 && spec.id != "arp_length"))
            continue;

        values[spec.id] = spec.kind == orvane::ParameterKind::Float
                              ? spec.minValue + random.nextFloat() * (spec.maxValue - spec.minValue)
                              : (float) random.nextInt (juce::Range<int> ((int) spec.minValue, (int) spec.maxValue + 1));
    }

    return values;
}

/** The same sound with a few of its ranged values moved a little. */
inline Values nudged (Values values, juce::Random& random, int count = 3)
{
    const auto& catalogue = orvane::getParameterCatalogue();

    for (int moved = 0; moved < count;)
    {
        const auto& spec = catalogue[(size_t) random.nextInt ((int) catalogue.size())];

        if (spec.isSetup || spec.kind != orvane::ParameterKind::Int || spec.nrpn < 0 || spec.conditionId.isNotEmpty()
            || values.count (spec.id) == 0 || spec.maxValue - spec.minValue < 10.0f)
            continue;

        values[spec.id] = juce::jlimit (spec.minValue, spec.maxValue, values[spec.id] + (float) (random.nextBool() ? 2 : -2));
        ++moved;
    }

    return values;
}

/** The same sound with a share (0..1) of its entries at new random values. */
inline Values varied (Values values, juce::Random& random, float share)
{
    const auto fresh = randomValues (random);

    for (auto& [id, value] : values)
        if (random.nextFloat() < share)
            value = fresh.at (id);

    return values;
}

inline bool write (const juce::File& file, const std::vector<orvane::InstrumentDump>& dumps)
{
    std::vector<juce::uint8> bytes;

    for (const auto& dump : dumps)
    {
        const auto more = dump.toBytes();
        bytes.insert (bytes.end(), more.begin(), more.end());
    }

    return file.getParentDirectory().createDirectory().wasOk() && orvane::SoundFile::write (file, bytes).wasOk();
}
/** Fills a folder with count sounds in families (each a sound and variations of it, named after
    a category and an adjective), as a musician's library of a few years looks: a map of it
    shows the families as clusters. Returns the names written, in order. */
inline juce::StringArray fillLibrary (const juce::File& folder, int count, int seed)
{
    static const char* kinds[] { "Bass", "Lead", "Pad", "Keys", "Bells", "Brass", "Organ", "Pluck", "Strings", "FX", "Drum", "Tone" };
    static const char* moods[] { "Deep", "Glass", "Warm", "Bright", "Dark", "Soft", "Hollow", "Metal", "Velvet", "Dusty", "Icy", "Round" };
    juce::Random random (seed);
    juce::StringArray names;
    const auto perFamily = 40;

    for (int family = 0; names.size() < count; ++family)
    {
        const auto archetype = randomValues (random);
        const auto name = juce::String (moods[random.nextInt (12)]) + " " + kinds[random.nextInt (12)] + " " + juce::String (family + 1);

        for (int member = 0; member < perFamily && names.size() < count; ++member)
        {
            const auto memberName = member == 0 ? name : name + "-" + juce::String (member);

            if (! write (folder.getChildFile (memberName + ".syx"), { dumpOf (member == 0 ? archetype : varied (archetype, random, 0.12f)) }))
                return names;

            names.add (memberName);
        }
    }

    return names;
}
} // namespace LibrarySounds
