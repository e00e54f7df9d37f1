#include "parameters/SoundSections.h"

#include "parameters/ParameterCatalogue.h"

namespace
{
    // The digit after a prefix ("op2_level" → 2), or -1.
    int numberAfter (const juce::String& id, const char* prefix, int limit)
    {
        if (! id.startsWith (prefix))
            return -1;

        const auto digit = id[(int) std::strlen (prefix)] - '0';
        return juce::isPositiveAndBelow (digit, limit) ? digit : -1;
    }
}

namespace SoundSections
{
    SoundSection of (const ParameterSpec& spec)
    {
        const auto& id = spec.id;

        if (isSetupEntry (id))
            return SoundSection::none;

        if (id.startsWith ("link_lfo"))
            return SoundSection::links;

        if (const auto op = numberAfter (id, "op", 4); op >= 0)
            return fromIndex (indexOf (SoundSection::op1) + op);

        if (const auto lfo = numberAfter (id, "lfo", 3); lfo >= 0)
            return fromIndex (indexOf (SoundSection::lfo1) + lfo);

        if (id.startsWith ("arp_step_") || id == "arp_length")
            return SoundSection::seq;

        if (id.startsWith ("arp_"))
            return SoundSection::arp;

        return SoundSection::main;
    }

    juce::String getName (SoundSection section)
    {
        static const char* const names[] { "MAIN", "OP1", "OP2", "OP3", "OP4", "LFO1", "LFO2", "LFO3", "ARP", "SEQ", "LINKS" };
        const auto index = indexOf (section);
        return juce::isPositiveAndBelow (index, count) ? names[index] : "";
    }
}
