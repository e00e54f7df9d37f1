#pragma once

#include "parameters/ParameterSpec.h"

#include <bitset>

namespace orvane
{

/** The parts a sound is made of, as the musician sees them: MAIN, each operator, each LFO, the
    arpeggiator, its steps (SEQ) and the link matrix. Every entry of a sound belongs to exactly
    one; the setup (what CONFIG shows) belongs to none. */
enum class SoundSection
{
    main, op1, op2, op3, op4, lfo1, lfo2, lfo3, arp, seq, links,
    none
};

namespace SoundSections
{
    constexpr int count = 11;

    /** A set of sections, one bit per section in the enum's order. */
    using Set = std::bitset<count>;

    /** Every section. */
    inline Set all() { return Set().set(); }

    /** The section of a catalogue entry; none for the setup. */
    SoundSection of (const ParameterSpec& spec);

    /** "MAIN", "OP1" … "LINKS". */
    juce::String getName (SoundSection section);

    inline int indexOf (SoundSection section) noexcept { return (int) section; }
    inline SoundSection fromIndex (int index) noexcept
    {
        return juce::isPositiveAndBelow (index, count) ? (SoundSection) index : SoundSection::none;
    }
}

} // namespace orvane
