/*
 * Builds, once in the constructor, lookup tables over the parameter catalogue: by id, NRPN, step,
 * LFO link and gate. Values are not cached but read live through the tree's atomics. The gate
 * methods decide from those values which entries are active, and createDump uses them to choose
 * what goes into a patch. noIndex stands for a missing entry and fails the same range test against
 * count as an index that is too large.
 */
#include "entries/EntryIndex.h"

#include "parameters/EntryIds.h"

namespace orvane
{

EntryIndex::EntryIndex (const ParameterCatalogue& catalogueToUse, juce::AudioProcessorValueTreeState& tree)
    : catalogue (catalogueToUse),
      count (juce::jmin (catalogueToUse.size(), maxEntries))
{
    jassert (catalogue.size() <= maxEntries);

    // Zero is a valid index, so the tables need an explicit empty mark; the first-come tests below
    // rely on it too.
    conditionIndices.fill (noIndex);
    sendGates.fill (noIndex);
    stepIndices.fill (noIndex);

    for (auto& lfo : linkIndices)
        lfo.fill (noIndex);

    for (size_t i = 0; i < catalogue.size(); ++i)
    {
        const auto& spec = catalogue[i];
        indexById.emplace (spec.id, i);

        if (spec.nrpn >= 0)
            indicesByNrpn[spec.nrpn].push_back (i);

        // Entries past the fixed arrays can still be found by id or NRPN, but have no parameter,
        // value or gate here. An index from findIndex can therefore be count or above.
        if (i >= count)
            continue;

        parameterObjects[i] = tree.getParameter (spec.id);
        setupEntries[i] = isSetupEntry (spec.id);
        rawValues[i] = tree.getRawParameterValue (spec.id);

        // The first entry to claim a step keeps it; a later duplicate is ignored. Links below
        // follow the same rule.
        if (spec.encoding == DeviceEncoding::Step && juce::isPositiveAndBelow (spec.stepIndex, InstrumentProtocol::maxSteps)
            && stepIndices[(size_t) spec.stepIndex] == noIndex)
            stepIndices[(size_t) spec.stepIndex] = i;

        if (spec.encoding == DeviceEncoding::LinkBit && juce::isPositiveAndBelow (spec.linkSource, 3)
            && juce::isPositiveAndBelow (spec.linkTarget, 128)
            && linkIndices[(size_t) spec.linkSource][(size_t) spec.linkTarget] == noIndex)
            linkIndices[(size_t) spec.linkSource][(size_t) spec.linkTarget] = i;
    }

    // Has to wait for the loop above to fill indexById; conditions are resolved in a second pass
    // for the same reason, as one may name an entry later in the catalogue.
    arpModeIndex = findIndex (EntryIds::arpMode);
    arpLengthIndex = findIndex (EntryIds::arpLength);

    for (size_t i = 0; i < count; ++i)
    {
        if (catalogue[i].conditionId.isNotEmpty())
            conditionIndices[i] = findIndex (catalogue[i].conditionId);

        // The reverse of conditionIndices: from a gate to the entries it switches.
        if (conditionIndices[i] < count)
            dependents[conditionIndices[i]].push_back (i);
    }

    // A step is gated by the arpeggiator's mode, whatever condition its own spec names.
    for (size_t i = 0; i < count; ++i)
        sendGates[i] = catalogue[i].encoding == DeviceEncoding::Step ? arpModeIndex : conditionIndices[i];

    // A step's activity hangs on both mode and length, so it is listed under each, although
    // sendGates holds only the mode.
    for (const auto gate : { arpModeIndex, arpLengthIndex })
        if (gate < count)
            for (const auto step : stepIndices)
                if (step < count)
                    dependents[gate].push_back (step);

    // The tree returns nullptr for an unknown id, hence the null checks where these are read.
    midiChannelValue = tree.getRawParameterValue ("local_midi_channel");
    passMidiValue = tree.getRawParameterValue ("local_pass_midi");
    arpModeValue = tree.getRawParameterValue (EntryIds::arpMode);
    arpLengthValue = tree.getRawParameterValue (EntryIds::arpLength);
}

size_t EntryIndex::findIndex (const juce::String& id) const noexcept
{
    const auto found = indexById.find (id);
    return found != indexById.end() ? found->second : noIndex;
}

// Several entries can share one NRPN; they come in catalogue order. The pointer leads into this
// object's own map.
const std::vector<size_t>* EntryIndex::findIndicesForNrpn (int number) const noexcept
{
    const auto found = indicesByNrpn.find (number);
    return found != indicesByNrpn.end() && ! found->second.empty() ? &found->second : nullptr;
}

size_t EntryIndex::getStepEntry (int step) const noexcept
{
    return juce::isPositiveAndBelow (step, InstrumentProtocol::maxSteps) ? stepIndices[(size_t) step] : noIndex;
}

size_t EntryIndex::getLinkEntry (int lfo, int target) const noexcept
{
    if (! juce::isPositiveAndBelow (lfo, 3) || ! juce::isPositiveAndBelow (target, 128))
        return noIndex;

    return linkIndices[(size_t) lfo][(size_t) target];
}

float EntryIndex::getValue (size_t index, float valueWhenMissing) const noexcept
{
    const auto* value = index < count ? rawValues[index] : nullptr;
    return value != nullptr ? value->load() : valueWhenMissing;
}

// The parameter counts from zero: 0 is channel 1 and 15 is channel 16. A missing parameter gives
// channel 1.
int EntryIndex::getMidiChannel() const noexcept
{
    return juce::jlimit (1, 16, midiChannelValue != nullptr ? roundToIntSaturating (midiChannelValue->load()) + 1 : 1);
}

bool EntryIndex::isPassingMidiThrough() const noexcept
{
    return passMidiValue != nullptr && passMidiValue->load() >= 0.5f;
}

// An entry without a condition is active. The index is used unchecked, so it must lie within the
// catalogue.
bool EntryIndex::isEntryActive (size_t index) const noexcept
{
    const auto& spec = catalogue[index];
    return spec.conditionId.isEmpty() || isConditionMet (spec, roundToIntSaturating (getValue (getConditionEntry (index))));
}

bool EntryIndex::isArpStepActive (const ParameterSpec& spec) const noexcept
{
    if (arpModeValue == nullptr)
        return false;

    const auto mode = roundToIntSaturating (arpModeValue->load());
    const auto length = arpLengthValue != nullptr ? roundToIntSaturating (arpLengthValue->load()) : 0;
    return isStepActive (spec.stepIndex, mode, length);
}

const std::vector<size_t>& EntryIndex::getDependents (size_t index) const noexcept
{
    static const std::vector<size_t> none;
    return index < count ? dependents[index] : none;
}

// Answers for a gate value supplied by the caller instead of the stored one. For a step, gateValue
// replaces the mode or the length, whichever gate names, and the other is read live; for the rest,
// gate is not looked at and the value goes straight to the entry's condition.
bool EntryIndex::isDependentActiveFor (size_t dependent, size_t gate, float gateValue) const noexcept
{
    const auto& spec = catalogue[dependent];
    const auto value = roundToIntSaturating (gateValue);

    if (spec.encoding != DeviceEncoding::Step)
        return isConditionMet (spec, value);

    if (arpModeValue == nullptr)
        return false;

    const auto mode = gate == arpModeIndex ? value : roundToIntSaturating (arpModeValue->load());
    const auto length = gate == arpLengthIndex ? value : roundToIntSaturating (getValue (arpLengthIndex));
    return isStepActive (spec.stepIndex, mode, length);
}

bool EntryIndex::passesEntryGate (size_t index) const noexcept
{
    const auto& spec = catalogue[index];
    return spec.encoding == DeviceEncoding::Step ? isArpStepActive (spec) : isEntryActive (index);
}

InstrumentDump EntryIndex::createDump (bool forInstrument) const
{
    InstrumentDump dump;
    dump.kind = InstrumentDump::Kind::patch;
    // The stored length is one less than the number of steps: 0 gives one step. A missing or
    // negative length also ends up as one.
    dump.numSteps = juce::jlimit (1, InstrumentProtocol::maxSteps,
                                  arpLengthValue != nullptr ? roundToIntSaturating (arpLengthValue->load()) + 1 : 1);

    for (int i = 0; i < dump.numSteps; ++i)
        dump.stepValues[(size_t) i] = roundToIntSaturating (getValue (getStepEntry (i)));

    dump.entries.reserve (count);

    for (size_t i = 0; i < count; ++i)
    {
        const auto& spec = catalogue[i];

        // Steps are left out here because they already went into stepValues. Entries whose
        // condition is not met are left out altogether.
        if (spec.nrpn >= 0 && spec.inPatchDump && spec.encoding != DeviceEncoding::Step && isEntryActive (i))
            dump.entries.push_back ({ spec.nrpn, spec.toDeviceValue (forInstrument ? getValueForInstrument (i) : getValue (i)) });
    }

    return dump;
}

InstrumentDump EntryIndex::createPatchDump() const { return createDump (false); }
InstrumentDump EntryIndex::createPatchDumpForInstrument() const { return createDump (true); }

void EntryIndex::setSilenced (size_t index, bool shouldBeSilenced) noexcept
{
    if (index < count)
        silenced[index].store (shouldBeSilenced);
}

// Silencing replaces the value only on its way to the instrument; the parameter keeps its own,
// which is why createPatchDump still holds the real level.
float EntryIndex::getValueForInstrument (size_t index) const noexcept
{
    return isSilenced (index) ? catalogue[index].minValue : getValue (index);
}

std::vector<float> EntryIndex::getNormalisedValues() const
{
    std::vector<float> values;
    values.reserve (count);

    // A missing parameter still takes a place, so that position i remains entry i when
    // setSoundValues reads the list back.
    for (size_t i = 0; i < count; ++i)
        values.push_back (parameterObjects[i] != nullptr ? parameterObjects[i]->getValue() : 0.0f);

    return values;
}

// Takes normalised values in entry order, as getNormalisedValues gives them. Setup entries keep
// their current values, and a short list leaves the remaining entries alone.
void EntryIndex::setSoundValues (const std::vector<float>& values) const
{
    for (size_t i = 0; i < count && i < values.size(); ++i)
        if (auto* parameter = parameterObjects[i]; parameter != nullptr && ! setupEntries[i])
            parameter->setValueNotifyingHost (values[i]);
}

// Unlike setSoundValues, this resets the setup entries too.
void EntryIndex::setDefaultValues() const
{
    for (size_t i = 0; i < count; ++i)
        if (auto* parameter = parameterObjects[i])
            parameter->setValueNotifyingHost (parameter->getDefaultValue());
}

void EntryIndex::writeValuesInto (juce::ValueTree& state) const
{
    // Writes plain values, not normalised ones, into the children matched by id. A missing child
    // is not created, and an equal value is skipped, which spares the tree's listeners a needless
    // change.
    for (size_t i = 0; i < count; ++i)
    {
        auto child = state.getChildWithProperty ("id", catalogue[i].id);
        const auto value = getValue (i);

        if (child.isValid() && parameterObjects[i] != nullptr && ! juce::exactlyEqual ((float) child.getProperty ("value"), value))
            child.setProperty ("value", value, nullptr);
    }
}

} // namespace orvane
