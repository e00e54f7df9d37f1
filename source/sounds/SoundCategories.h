#pragma once

#include <juce_core/juce_core.h>

namespace orvane
{

/** The fixed categories a sound can be filed under, and the one its name suggests. */
namespace SoundCategories
{
    /** "Bass", "Lead", "Pad", "Keys", "Bell", "Brass", "Organ", "Pluck", "Strings", "FX",
        "Percussion". */
    const juce::StringArray& getAll();

    /** The category whose words the name holds ("Deep Bass 2" is Bass, "Glass Bells" Bell), or
        an empty string when none does. Words are whole words of the name, in any case. */
    juce::String suggestFor (const juce::String& name);

    /** The category's colour on the map and in the list, as 0xRRGGBB; grey for none. */
    juce::uint32 colourOf (const juce::String& category);
}

} // namespace orvane
