/*
 * Sorts catalogue entries into the sections of a sound by their ids and names those sections. The
 * setup is ruled out first, then the parsed family decides, and ids of no family fall through to
 * the arpeggiator tests and finally to MAIN.
 */
#include "parameters/SoundSections.h"

#include "parameters/EntryIds.h"
#include "parameters/ParameterCatalogue.h"

namespace orvane
{

namespace SoundSections
{
    SoundSection of (const ParameterSpec& spec)
    {
        if (isSetupEntry (spec.id))
            return SoundSection::none;

        const auto parts = EntryIds::parse (spec.id);

        switch (parts.family)
        {
            case EntryIds::Parts::Family::link:          return SoundSection::links;
            // Relies on the enum keeping the operators in a row: op1 is 1, so index 2 gives 3,
            // which is op3.
            case EntryIds::Parts::Family::operatorField: return fromIndex (indexOf (SoundSection::op1) + parts.index);
            case EntryIds::Parts::Family::lfoField:      return fromIndex (indexOf (SoundSection::lfo1) + parts.index);
            case EntryIds::Parts::Family::step:          return SoundSection::seq;
            case EntryIds::Parts::Family::other:         break;
        }

        // Tested ahead of the prefix below, so that the length stays with the steps it limits.
        if (spec.id == EntryIds::arpLength)
            return SoundSection::seq;

        if (spec.id.startsWith ("arp_"))
            return SoundSection::arp;

        return SoundSection::main;
    }

    juce::String getName (SoundSection section)
    {
        static const char* const names[] { "MAIN", "OP1", "OP2", "OP3", "OP4", "LFO1", "LFO2", "LFO3", "ARP", "SEQ", "LINKS" };
        const auto index = indexOf (section);
        // SoundSection::none has index 11, just past the names, and gives an empty string.
        return juce::isPositiveAndBelow (index, count) ? names[index] : "";
    }
}

} // namespace orvane
