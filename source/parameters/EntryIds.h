#pragma once

#include <juce_core/juce_core.h>

namespace orvane
{

/** Builds and reads the catalogue's entry identifiers: "op2_level" (an operator's field),
    "lfo1_rate" (an LFO's field), "link_lfo0_op1_level" (whether LFO 1 moves a link target),
    "arp_step_3" (a sequence step). Nothing else spells these out. */
namespace EntryIds
{
    inline constexpr const char* arpMode = "arp_mode";
    inline constexpr const char* arpLength = "arp_length";

    /** "op<n>_<field>" for an operator (0..3). */
    juce::String ofOperator (int operatorIndex, const juce::String& field);

    /** "lfo<n>_<field>" for an LFO (0..2). */
    juce::String ofLfo (int lfoIndex, const juce::String& field);

    /** "link_lfo<n>_<target>": the link from an LFO (0..2) to a link target's entry. */
    juce::String ofLink (int lfoIndex, const juce::String& targetId);

    /** "arp_step_<n>" for a sequence step (0..15). */
    juce::String ofStep (int stepIndex);

    /** What an identifier says about itself. */
    struct Parts
    {
        enum class Family
        {
            other,      // a voice-wide or setup entry ("algorithm", "midi_thru", "arp_mode")
            operatorField,
            lfoField,
            link,
            step
        };

        Family family = Family::other;
        int index = -1;       // the operator, LFO, linking LFO or step; -1 for other
        juce::String field;   // after the prefix and its number ("level"; a link's target id)
    };

    /** Reads an identifier; anything that fits no family (also "op9_level", "lfo") is other. */
    Parts parse (const juce::String& id);

    /** The identifier with its operator, LFO or step number as '#' ("op2_level" -> "op#_level",
        "link_lfo1_fat" -> "link_lfo#_fat", "arp_step_4" -> "arp_step_#"); other identifiers
        as they are. */
    juce::String pattern (const juce::String& id);
}

} // namespace orvane
