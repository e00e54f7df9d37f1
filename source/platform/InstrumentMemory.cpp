/*
 * Models an instrument's state as a MIDI peer would see it: raw device values, the step count, and
 * the notes and controllers of 16 channels. Incoming NRPNs and dumps are matched to a catalogue
 * entry and stored in that entry's slot, and createDump reads the slots back, leaving out entries
 * that the current modes make inactive. The constructor must fill the slot and step tables before
 * anything else, since every value goes through them. Notes are tracked separately from values:
 * playNote records held and pedal-sustained keys, and the query methods combine the two.
 */
#include "platform/InstrumentMemory.h"

#include "parameters/EntryIds.h"
#include "parameters/ParameterCatalogue.h"

#include <algorithm>
#include <map>

namespace orvane
{

InstrumentMemory::InstrumentMemory()
{
    // One value per NRPN number, per step and per link bit: entries that share a number
    // (a rate and its sync division) share the first entry's slot.
    const auto& catalogue = getParameterCatalogue();
    std::map<int, size_t> firstWithNumber;

    for (size_t i = 0; i < catalogue.size(); ++i)
    {
        const auto& spec = catalogue[i];
        const auto isShared = spec.nrpn >= 0 && spec.encoding != DeviceEncoding::Step && spec.encoding != DeviceEncoding::LinkBit;
        // emplace keeps an existing number and returns its first entry, so if entries 5 and 9
        // share a number, both use slot 5. Steps and link bits keep a slot each, because there the
        // value also says which entry is meant.
        slotOf.push_back (isShared ? firstWithNumber.emplace (spec.nrpn, i).first->second : i);

        if (spec.encoding == DeviceEncoding::Step && juce::isPositiveAndBelow (spec.stepIndex, 16))
            stepEntries[(size_t) spec.stepIndex] = (int) i;

        // Every entry adds a value, even one that shares a slot, to keep the indices in line with
        // the catalogue. Writes go to the first entry's slot, so a later sharer's own element
        // stays unused by them.
        values.push_back (spec.toDeviceValue (spec.defaultValue));
    }
}

int InstrumentMemory::findEntryForNrpn (int parameterNumber, int value) const
{
    using namespace InstrumentProtocol;
    const auto& catalogue = getParameterCatalogue();

    // All steps arrive under one number, so the index packed into the value selects the entry.
    if (parameterNumber == stepNrpn)
        return stepEntries[(size_t) stepIndexOfValue (value)];

    for (size_t i = 0; i < catalogue.size(); ++i)
    {
        const auto& spec = catalogue[i];

        // Link bits can share a number too and are told apart by the target in the value. For
        // other entries the first match is enough, since sharers have one slot.
        if (spec.nrpn == parameterNumber
            && (spec.encoding != DeviceEncoding::LinkBit || spec.linkTarget == linkTargetOfValue (value)))
            return (int) i;
    }

    return -1;
}

void InstrumentMemory::applyNrpn (int parameterNumber, int value)
{
    const auto index = findEntryForNrpn (parameterNumber, value);

    // Numbers without an entry are ignored. The value is stored as received, neither clamped nor
    // converted.
    if (index >= 0)
        values[slotOf[(size_t) index]] = value;
}

void InstrumentMemory::applyDump (const InstrumentDump& dump)
{
    stepCount = dump.getSequenceLength();

    // The dump holds plain pitches, so each is packed again with its index to take the same path
    // as a single NRPN. Steps beyond numSteps keep their old values.
    for (int i = 0; i < dump.numSteps; ++i)
        applyNrpn (InstrumentProtocol::stepNrpn, InstrumentProtocol::encodeStepValue (i, dump.stepValues[(size_t) i]));

    for (const auto& entry : dump.entries)
        applyNrpn (entry.number, entry.value);
}

bool InstrumentMemory::isActive (size_t catalogueIndex) const
{
    const auto& catalogue = getParameterCatalogue();

    if (catalogueIndex >= catalogue.size())
        return false;

    const auto& spec = catalogue[catalogueIndex];

    if (spec.encoding == DeviceEncoding::Step)
    {
        const auto* mode = findParameterSpec (EntryIds::arpMode);
        // The subtraction turns the pointer into an index, which works only while
        // findParameterSpec returns an element of this same catalogue.
        const auto modeValue = mode != nullptr ? roundToIntSaturating (mode->fromDeviceValue (valueOfEntry ((size_t) (mode - catalogue.data())))) : 0;
        // A step counts only in one of the two sequencer modes and within the length: with 8
        // steps, indices 0 to 7 are active.
        return (modeValue == firstSequencerMode || modeValue == secondSequencerMode) && spec.stepIndex < stepCount;
    }

    if (spec.conditionId.isEmpty())
        return true;

    const auto* condition = findParameterSpec (spec.conditionId);

    // A condition that names no entry is treated as if that entry read 0.
    if (condition == nullptr)
        return spec.conditionValue == 0;

    const auto conditionIndex = (size_t) (condition - catalogue.data());
    // The stored value is a device value while conditionValue is in the entry's own units, so it
    // is converted before comparing.
    return roundToIntSaturating (condition->fromDeviceValue (valueOfEntry (conditionIndex))) == spec.conditionValue;
}

InstrumentDump InstrumentMemory::createDump (InstrumentDump::Kind kind) const
{
    const auto& catalogue = getParameterCatalogue();

    InstrumentDump dump;
    dump.kind = kind;
    dump.numSteps = stepCount;

    for (int i = 0; i < stepCount; ++i)
    {
        const auto step = stepEntries[(size_t) i];
        // Strips the step index from the stored value and removes the bias. A step without an
        // entry is written as byte 0 less the bias.
        dump.stepValues[(size_t) i] = (step >= 0 ? valueOfEntry ((size_t) step) & 0xff : 0) - InstrumentProtocol::stepBias;
    }

    // Only a patch dump carries entries besides the steps. Testing isActive leaves out an entry
    // whose condition is not met, so of two that share a number under opposite conditions just one
    // is written.
    if (kind == InstrumentDump::Kind::patch)
        for (size_t i = 0; i < catalogue.size(); ++i)
            if (const auto& spec = catalogue[i]; spec.nrpn >= 0 && spec.inPatchDump && spec.encoding != DeviceEncoding::Step && isActive (i))
                dump.entries.push_back ({ spec.nrpn, valueOfEntry (i) });

    return dump;
}

int InstrumentMemory::getValue (size_t catalogueIndex) const
{
    return catalogueIndex < values.size() ? valueOfEntry (catalogueIndex) : 0;
}

void InstrumentMemory::setValue (size_t catalogueIndex, int deviceValue)
{
    // Writing an entry that shares its number changes the value of the others that share it as
    // well.
    if (catalogueIndex < values.size())
        values[slotOf[catalogueIndex]] = deviceValue;
}

void InstrumentMemory::setStepCount (int steps) noexcept
{
    // Keeps at least one step and no more than the 16 that the step tables hold.
    stepCount = juce::jlimit (1, 16, steps);
}

// Updates the channel's state and returns whether the message was one it tracks; other messages
// change nothing and give false.
bool InstrumentMemory::playNote (const juce::MidiMessage& message)
{
    // JUCE numbers channels from 1 and gives 0 for a message without one, such as a SysEx, which
    // becomes -1 and is rejected below.
    const auto channel = message.getChannel() - 1;

    if (! juce::isPositiveAndBelow (channel, 16))
        return false;

    const auto c = (size_t) channel;
    auto& notes = heldNotes[c];
    auto& sustained = sustainedNotes[c];

    if (message.isNoteOn())
    {
        notes[(size_t) message.getNoteNumber()] = true;
        // A key struck again is held once more, so it no longer depends on the pedal and will stop
        // when released with the pedal up.
        sustained[(size_t) message.getNoteNumber()] = false;
        ++numNotesPlayed;
        return true;
    }

    if (message.isNoteOff())   // a note-on at velocity 0 included
    {
        const auto note = (size_t) message.getNoteNumber();
        // Must run before the key is cleared, as it needs to know whether it was held. Releasing
        // 60 with the pedal down moves it from held to sustained, and a repeated note-off leaves
        // it there.
        sustained[note] = sustained[note] || (notes[note] && pedalDown[c]);
        notes[note] = false;
        return true;
    }

    // Acts like releasing every key, so notes under a pressed pedal go on sounding.
    if (message.isAllNotesOff())
    {
        for (size_t note = 0; note < notes.size(); ++note)
            sustained[note] = sustained[note] || (notes[note] && pedalDown[c]);

        notes.fill (false);
        return true;
    }

    // Silences sustained notes too, but leaves pedalDown as it is, so keys released later are
    // still sustained.
    if (message.isAllSoundOff())
    {
        notes.fill (false);
        sustained.fill (false);
        return true;
    }

    // The sustain pedal: 64 and above is down. Letting it up ends the sustained notes, while keys
    // still held go on sounding.
    if (message.isControllerOfType (64))
    {
        pedalDown[c] = message.getControllerValue() >= 64;

        if (! pedalDown[c])
            sustained.fill (false);

        return true;
    }

    if (message.isControllerOfType (1))
    {
        modulation[c] = message.getControllerValue();
        return true;
    }

    if (message.isPitchWheel())
    {
        pitchBend[c] = message.getPitchWheelValue();
        return true;
    }

    if (message.isChannelPressure())
    {
        pressure[c] = message.getChannelPressureValue();
        return true;
    }

    return false;
}

int InstrumentMemory::getNumSoundingNotes() const noexcept
{
    int sounding = 0;

    for (size_t c = 0; c < heldNotes.size(); ++c)
        for (size_t note = 0; note < 128; ++note)
            sounding += heldNotes[c][note] || sustainedNotes[c][note] ? 1 : 0;

    return sounding;
}

// Pairs of channel, counted from 1, and note number, ordered by channel and then by note.
std::vector<std::pair<int, int>> InstrumentMemory::getSoundingNotes() const
{
    std::vector<std::pair<int, int>> sounding;

    for (size_t c = 0; c < heldNotes.size(); ++c)
        for (size_t note = 0; note < 128; ++note)
            if (heldNotes[c][note] || sustainedNotes[c][note])
                sounding.emplace_back ((int) c + 1, (int) note);

    return sounding;
}

juce::String InstrumentMemory::describeControllersAwayFromRest() const
{
    juce::StringArray away;

    for (size_t c = 0; c < pedalDown.size(); ++c)
    {
        const auto on = " on channel " + juce::String ((int) c + 1);

        if (pedalDown[c])
            away.add ("the sustain pedal down" + on);

        // 8192 is the centre of the 14-bit pitch wheel range, so anything else is a bend.
        if (pitchBend[c] != 8192)
            away.add ("pitch bend at " + juce::String (pitchBend[c]) + on);

        if (modulation[c] != 0)
            away.add ("modulation at " + juce::String (modulation[c]) + on);

        if (pressure[c] != 0)
            away.add ("channel pressure at " + juce::String (pressure[c]) + on);
    }

    // Empty when every channel is at rest.
    return away.joinIntoString (", ");
}

// Counts keys that are down and leaves out notes that only the pedal keeps sounding.
int InstrumentMemory::getNumHeldNotes() const noexcept
{
    int held = 0;

    for (const auto& channel : heldNotes)
        held += (int) std::count (channel.begin(), channel.end(), true);

    return held;
}

bool InstrumentMemory::isNoteHeld (int channel, int note) const noexcept
{
    // The channel counts from 1. Both range checks come before the lookup, so an impossible
    // channel or note gives false.
    return juce::isPositiveAndBelow (channel - 1, 16) && juce::isPositiveAndBelow (note, 128)
           && heldNotes[(size_t) (channel - 1)][(size_t) note];
}

} // namespace orvane
