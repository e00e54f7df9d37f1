#pragma once

#include "parameters/ParameterCatalogue.h"

namespace orvane
{

/** What each catalogue entry does, in one plain sentence, and how its value reads with its
    unit: the one table the editor's tooltips, value boxes and value bubbles come from.

    The sentences are kept per family ("op#_level" stands for the four operators' levels; "#"
    is filled in with the operator's, LFO's or step's number as the editor shows it).
*/
namespace ParameterDescriptions
{
    /** The sentence for an entry; for an entry the table does not know, its name. */
    juce::String describe (const ParameterSpec& spec);

    /** The value as every value box, value bubble, tooltip and list of differences shows it:
        with its unit where the instrument defines one ("+12 semitones" for a step, "+2 semitones"
        for TRANSPOSE, "16 steps", "OFF" for a resting step), by name for a choice ("1/4", "Saw"),
        "On"/"Off" for a switch, and the plain number elsewhere ("40", "5.6"). */
    juce::String formatValue (const ParameterSpec& spec, double value);

    /** A control's tooltip: its name, what it does, and its value as its box shows it. */
    juce::String makeTooltip (const ParameterSpec& spec, double value);

    /** Why a gated entry is inactive while its gate has this value, and how to make it active
        ("Inactive while LFO 1 MIDI SYNC is On: LFO1 Sync Rate is used. Set LFO 1 MIDI SYNC to
        Off to use it."); empty while it is active. */
    juce::String describeInactivity (const ParameterSpec& spec, int gateValue);

    /** The same for a sequence step, from the arpeggiator's mode and length. */
    juce::String describeStepInactivity (const ParameterSpec& step, int arpMode, int arpLength);

    /** The note name of a MIDI note number ("C4" for 60). */
    juce::String noteName (int midiNote);
}

} // namespace orvane
