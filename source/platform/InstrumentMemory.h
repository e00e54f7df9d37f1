#pragma once

#include "parameters/InstrumentDump.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

namespace orvane
{

/** What the instrument holds: a device value for every catalogue entry it knows, and the
    sequence length. Entries that share an NRPN number (a rate and its sync division) share one
    value, as on the wire.

    Not thread-safe: its owner guards it. */
class InstrumentMemory
{
public:
    InstrumentMemory();

    /** The catalogue entry whose value a received NRPN sets; -1 if none. */
    int findEntryForNrpn (int parameterNumber, int value) const;

    void applyNrpn (int parameterNumber, int value);
    void applyDump (const InstrumentDump& dump);

    /** Whether an entry is active, by the instrument's own values. */
    bool isActive (size_t catalogueIndex) const;

    /** A dump of the held values: the steps, and for a patch dump every active entry. */
    InstrumentDump createDump (InstrumentDump::Kind kind) const;

    int getValue (size_t catalogueIndex) const;
    void setValue (size_t catalogueIndex, int deviceValue);

    /** Playing: a note-on holds its note on its channel, a note-off (or a note-on at velocity 0)
        lets it go, all notes off (CC 123) and all sound off (CC 120) let every note of the
        channel go. While the sustain pedal (CC 64) is down, a note let go sounds on until the
        pedal goes up (all sound off silences it at once). Pitch bend, modulation (CC 1) and
        channel pressure are kept per channel. Returns whether the message was one of these. */
    bool playNote (const juce::MidiMessage& message);

    int getNumHeldNotes() const noexcept;
    int getNumNotesPlayed() const noexcept { return numNotesPlayed; }
    bool isNoteHeld (int channel, int note) const noexcept;

    /** Notes that sound: held, or let go under the sustain pedal. */
    int getNumSoundingNotes() const noexcept;

    /** The same notes, as (channel 1..16, note). */
    std::vector<std::pair<int, int>> getSoundingNotes() const;

    /** What is not at rest on any channel (a pedal down, a bend off centre, modulation or
        pressure above zero), in words; empty when everything is at rest. */
    juce::String describeControllersAwayFromRest() const;

    /** The sequence length, 1..16 steps. */
    int getStepCount() const noexcept { return stepCount; }
    void setStepCount (int steps) noexcept;

private:
    int valueOfEntry (size_t catalogueIndex) const { return values[slotOf[catalogueIndex]]; }

    std::vector<int> values;
    std::vector<size_t> slotOf;
    std::array<int, 16> stepEntries { -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 };
    int stepCount = 1;
    std::array<std::array<bool, 128>, 16> heldNotes {};
    std::array<std::array<bool, 128>, 16> sustainedNotes {};
    std::array<bool, 16> pedalDown {};
    std::array<int, 16> pitchBend { 8192, 8192, 8192, 8192, 8192, 8192, 8192, 8192, 8192, 8192, 8192, 8192, 8192, 8192, 8192, 8192 };
    std::array<int, 16> modulation {};
    std::array<int, 16> pressure {};
    int numNotesPlayed = 0;
};

} // namespace orvane
