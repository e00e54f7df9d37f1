#pragma once

#include "parameters/InstrumentDump.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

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

    /** Notes: a note-on holds its note on its channel, a note-off (or a note-on at velocity 0)
        lets it go, all notes off (CC 123) and all sound off (CC 120) let every note of the
        channel go. Returns whether the message was one of these. */
    bool playNote (const juce::MidiMessage& message);

    int getNumHeldNotes() const noexcept;
    int getNumNotesPlayed() const noexcept { return numNotesPlayed; }
    bool isNoteHeld (int channel, int note) const noexcept;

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
    int numNotesPlayed = 0;
};
