/*
 * Turns catalogue entries and their values into the text shown to the user: descriptions,
 * formatted values, tooltips and the reasons why a control is inactive. An entry's identifier is
 * reduced to a family, which selects a sentence from one table, and the entry's number is then put
 * into that sentence. The inactivity texts rest on the same rules as the catalogue, isConditionMet
 * and isStepActive, and return an empty string for an active entry. Nothing here keeps state, so
 * the caller passes in the current values.
 */
#include "parameters/ParameterDescriptions.h"

#include "parameters/EntryIds.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace orvane
{

namespace
{
    // The strings are literals, so the pointers stay valid for the whole run. A family has to be
    // spelled exactly as familyOf returns it, otherwise its row is never found.
    struct Description
    {
        const char* family;     // the identifier, with "#" for the number of its operator, LFO or step
        const char* sentence;   // "#" again for that number as shown
    };

    // clang-format off
    const Description descriptions[] {
        { "local_midi_channel", "The MIDI channel the instrument listens on: every edit and note goes out on it." },
        { "local_pass_midi", "Passes on to MIDI OUT what comes in at MIDI IN and is not the instrument's own (notes, clock)." },
        { "local_send_host_midi", "In a DAW, also sends everything through the plug-in's MIDI output and reads the instrument from its MIDI input." },
        { "lfo#_midi_sync", "Locks LFO # to the MIDI clock, so that its speed is a note division instead of a free rate." },
        { "vibrato_midi_sync", "Locks the vibrato to the MIDI clock, so that its speed is a note division instead of a free rate." },
        { "arp_midi_sync", "Locks the arpeggiator to the MIDI clock, so that it steps in note divisions instead of at a free rate." },
        { "algorithm", "Chooses how the four operators are wired: which ones modulate which, and which ones are heard." },
        { "feedback", "How strongly the first operator modulates itself, from a pure tone (0) to a rough buzz (7)." },
        { "tune", "Fine-tunes the whole instrument up or down; 0 is in tune." },
        { "fat", "Detunes the voices against each other for a thicker, chorus-like sound." },
        { "vibrato_rate", "How fast the vibrato wobbles the pitch." },
        { "vibrato_rate_sync", "How fast the vibrato wobbles the pitch, as a note division of the MIDI clock." },
        { "vibrato_depth", "How far the vibrato bends the pitch." },
        { "transpose", "Transposes every note played upwards by 0 to 3 semitones." },
        { "glide", "How long each note takes to slide from the pitch of the one before; 0 is no glide." },
        { "volume", "The sound's output level." },
        { "voicing", "How the voices are used: twelve-note polyphony, fewer and wider voices, a split on channel 3, or all voices in unison." },
        { "note_priority", "Which note sounds when more keys are held than it can play: the lowest, the highest or the last one." },
        { "midi_thru", "Makes the instrument send what arrives at its MIDI in on out of its MIDI out." },
        { "param_pickup", "Makes the instrument's knobs take effect only once they pass the stored value, so that turning one never jumps." },
        { "midi_feedback", "Makes the instrument send its own knob and button changes out of its MIDI out, so that the editor follows them." },
        { "ch3_mode", "Puts the part played on MIDI channel 3 in stereo." },
        { "mpe_mode", "Lets the instrument follow an MPE controller: pitch bend and pressure for each note on its own." },
        { "preset_volume", "Makes the instrument keep its own volume when a sound is loaded, instead of taking the sound's." },
        { "fat_range_mode", "Whether FAT detunes the voices within a semitone or spreads them over an octave." },
        { "fat_spread_mode", "Which way FAT spreads the voices apart." },
        { "led_brightness", "How bright the instrument's lights are." },
        { "lfo#_rate", "How fast LFO # moves what it is linked to." },
        { "lfo#_rate_sync", "How fast LFO # moves what it is linked to, as a note division of the MIDI clock." },
        { "lfo#_depth", "How far LFO # moves what it is linked to." },
        { "lfo#_shape", "The wave LFO # follows: square, triangle, saw, ramp or random steps." },
        { "lfo#_loop", "Makes LFO # run on instead of stopping after one cycle." },
        { "lfo#_retrigger", "Starts LFO # again from the beginning of its wave at every new note." },
        { "lfo#_midi_ctrl", "Scales how far LFO # moves by the controller it listens to." },
        { "arp_mode", "Turns the arpeggiator on and chooses its order: up, down, up and down, random, or the step sequence." },
        { "arp_rate", "How fast the arpeggiator steps." },
        { "arp_rate_sync", "How fast the arpeggiator steps, as a note division of the MIDI clock." },
        { "arp_range", "Over how many octaves the arpeggiator plays the held notes." },
        { "arp_length", "How many steps the sequence plays before it starts again." },
        { "arp_step_#", "The note step # of the sequence plays, in semitones from the key held; OFF is a rest." },
        { "op#_level", "How loud operator # is: heard as a carrier, or how strongly it bends the others as a modulator." },
        { "op#_multiplier", "The frequency of operator # as a multiple of the note's pitch." },
        { "op#_detune", "Detunes operator # slightly against the others." },
        { "op#_attack_rate", "How fast operator # rises at the start of a note; higher is faster." },
        { "op#_decay_rate", "How fast operator # falls from its peak to the sustain level; higher is faster." },
        { "op#_sustain_level", "The level operator # falls to after its decay and holds while the key is down." },
        { "op#_sustain_rate", "How fast operator # keeps fading while the key is held; 0 holds it steady." },
        { "op#_release_rate", "How fast operator # fades after the key is let go; higher is faster." },
        { "op#_rate_scaling", "How much faster the envelope of operator # runs for higher notes." },
        { "op#_envelope", "Whether the envelope of operator # plays once (OFF), loops forwards (FWD) or back and forth (PINGPONG)." },
        { "link_lfo#_*", "Lets LFO # move " },
    };
    // clang-format on

    /** The family of an identifier ("op2_level" -> "op#_level", "link_lfo1_fat" -> "link_lfo#_*")
        and the number shown for it (3 for op2, 2 for lfo1, 5 for arp_step_4); 0 when it has none. */
    std::pair<juce::String, int> familyOf (const juce::String& id)
    {
        // Indices in identifiers count from 0 and the numbers shown count from 1, hence the + 1 in
        // both results below.
        const auto parts = EntryIds::parse (id);

        // The target is replaced by "*" before the pattern is made, so that a single row serves
        // every target of every LFO. This has to come before the general case, which would keep
        // the target in the family and match no row.
        if (parts.family == EntryIds::Parts::Family::link)
            return { EntryIds::pattern (EntryIds::ofLink (parts.index, "*")), parts.index + 1 };

        if (parts.family != EntryIds::Parts::Family::other)
            return { EntryIds::pattern (id), parts.index + 1 };

        // Zero is never shown, because the sentences of families without a number contain no "#".
        return { id, 0 };
    }

    /** What an LFO link's target is called ("OP 1 Level", "Fat"). */
    juce::String linkTargetName (const ParameterSpec& spec)
    {
        // Goes by the bit, since that is what a link entry stores, and then takes the target's
        // full name from the catalogue: "OP 1 Level" rather than the short label. If no target or
        // entry is found, the link's own short name, which is that label, is used instead.
        for (const auto& target : getLinkTargets())
            if (target.bit == spec.linkTarget)
                if (const auto* targetSpec = findParameterSpec (target.targetId))
                    return targetSpec->name;

        return spec.shortName;
    }

    bool isStep (const ParameterSpec& spec) { return spec.encoding == DeviceEncoding::Step; }

    // The units the instrument defines for its values; every other value reads as a plain number
    // or as its choice's name.
    struct Unit
    {
        const char* one;
        const char* many;
    };

    constexpr Unit semitones { "semitone", "semitones" };
    constexpr Unit stepsUnit { "step", "steps" };

    juce::String withUnit (const juce::String& number, int count, Unit unit)
    {
        // The count decides between singular and plural separately from the text, which may
        // already carry a sign. The absolute value makes -1 read "-1 semitone", while 0 gives "0
        // semitones".
        return number + " " + (std::abs (count) == 1 ? unit.one : unit.many);
    }

    // Only a plus has to be added, as negative numbers bring their own minus; 0 stays without a
    // sign.
    juce::String signedNumber (int value) { return (value > 0 ? "+" : "") + juce::String (value); }
}

namespace ParameterDescriptions
{
    juce::String describe (const ParameterSpec& spec)
    {
        // For "link_lfo1_fat" this gives "link_lfo#_*" and 2, so the sentence below becomes "Lets
        // LFO 2 move Fat."
        const auto [family, number] = familyOf (spec.id);

        for (const auto& description : descriptions)
        {
            if (family != description.family)
                continue;

            const auto sentence = juce::String (description.sentence).replace ("#", juce::String (number));
            // Only the link row is an unfinished sentence; it needs the target's name and the full
            // stop added here.
            return spec.encoding == DeviceEncoding::LinkBit ? sentence + linkTargetName (spec) + "." : sentence;
        }

        // An entry without a row in the table still gets some text, its plain name.
        return spec.name;
    }

    juce::String formatValue (const ParameterSpec& spec, double value)
    {
        // Has to come before the rounding, which would drop the fraction: a tune of -3.25 keeps
        // one decimal.
        if (spec.kind == ParameterKind::Float)
            return juce::String (value, 1);

        // All the other kinds hold whole numbers or indices, so they are rounded first and a value
        // such as 0.6 reads as 1.
        const auto rounded = juce::roundToInt (value);

        // Any value from stepRest (128) upwards is a rest; below it 7 reads "+7 semitones" and -1
        // reads "-1 semitone".
        if (isStep (spec))
            return rounded >= stepRest ? juce::String ("OFF") : withUnit (signedNumber (rounded), rounded, semitones);

        // This and the next case must stand before the general one for choices, which would return
        // the text without its unit. Here the index equals the number of semitones, so it also
        // serves as the count: index 1 gives "+1 semitone".
        if (spec.id == "transpose" && juce::isPositiveAndBelow (rounded, spec.choices.size()))
            return withUnit (spec.choices[rounded], rounded, semitones);

        // Index 0 stands for one step, so the count is the index plus one: 0 gives "1 step" and 15
        // gives "16 steps".
        if (spec.id == EntryIds::arpLength && juce::isPositiveAndBelow (rounded, spec.choices.size()))
            return withUnit (spec.choices[rounded], rounded + 1, stepsUnit);

        // The range check guards the list access; an index outside the choices falls through and
        // is shown as a plain number.
        if (spec.kind == ParameterKind::Choice && juce::isPositiveAndBelow (rounded, spec.choices.size()))
            return spec.choices[rounded];

        if (spec.kind == ParameterKind::Bool)
            return rounded != 0 ? "On" : "Off";

        return juce::String (rounded);
    }

    juce::String makeTooltip (const ParameterSpec& spec, double value)
    {
        // With the volume at 50 this reads "Volume: The sound's output level. Now 50."
        return spec.name + ": " + describe (spec) + " Now " + formatValue (spec, value) + ".";
    }

    // For "vibrato_rate" with its gate at 1 the result is "Inactive while VIBRATO MIDI SYNC is On:
    // Vibrato Sync Division is used. Set VIBRATO MIDI SYNC to Off to use it."
    juce::String describeInactivity (const ParameterSpec& spec, int gateValue)
    {
        const auto* gate = findParameterSpec (spec.conditionId);

        // An entry without a condition, or whose gate is not in the catalogue, has nothing to
        // explain and gets the empty string too. The null check must come first, as the gate is
        // dereferenced below.
        if (gate == nullptr || isConditionMet (spec, gateValue))
            return {};

        const auto gateName = gate->name.toUpperCase();
        // Looks for the entry that takes over the same NRPN at the current gate value, the other
        // half of a pair made with gatedBy. The return type is spelled out because one return
        // gives a juce::String and the other a literal, which could not be deduced together.
        const auto used = [&spec, gateValue]() -> juce::String {
            for (const auto& other : getParameterCatalogue())
                if (other.conditionId == spec.conditionId && other.conditionValue == gateValue && other.nrpn == spec.nrpn)
                    return other.name + " is used";

            return "it is not used";
        }();

        return "Inactive while " + gateName + " is " + formatValue (*gate, gateValue) + ": " + used + ". Set " + gateName + " to "
               + formatValue (*gate, spec.conditionValue) + " to use it.";
    }

    juce::String describeStepInactivity (const ParameterSpec& step, int arpMode, int arpLength)
    {
        // Past this point either the mode is wrong or the step lies beyond the sequence's end.
        if (isStepActive (step.stepIndex, arpMode, arpLength))
            return {};

        const auto* mode = findParameterSpec (EntryIds::arpMode);
        const auto* length = findParameterSpec (EntryIds::arpLength);

        if (mode == nullptr || length == nullptr)
            return {};

        // The mode is explained before the length, because no step plays outside the sequencer
        // modes however long the sequence is. If both are wrong, the user is told about the length
        // only once the mode is right.
        if (arpMode != firstSequencerMode && arpMode != secondSequencerMode)
            return "Inactive while ARP MODE is " + formatValue (*mode, arpMode) + ": only " + mode->choices[firstSequencerMode]
                   + " and " + mode->choices[secondSequencerMode] + " play the steps. Set ARP MODE to one of them to use it.";

        // Both numbers are indices and are shown plus one. With arpLength 3 and stepIndex 6 the
        // text says that 4 steps play and asks for 7 or more, which is index 6 and just enough for
        // isStepActive.
        return "Inactive: the sequence plays " + juce::String (arpLength + 1) + " steps. Set STEPS to "
               + juce::String (step.stepIndex + 1) + " or more to use it.";
    }

    juce::String noteName (int midiNote)
    {
        // The arguments ask for sharps, for the octave number and for middle C to be in octave 4,
        // so note 60 reads "C4" and 61 reads "C#4". JUCE returns an empty string for notes outside
        // 0 to 127.
        return juce::MidiMessage::getMidiNoteName (midiNote, true, true, 4);
    }
}

} // namespace orvane
