/*
 * Describes an operator's fields in one table and derives from it the parameter specs of each
 * operator and the ordered lists of fields. makeFields builds the table by nesting small helpers:
 * makeField sets the basics, and linked, shown and staged add places to the field they are given.
 * The table is built on first use and then kept, because the lists point into it. makeSpec
 * completes a field's form with what depends on the operator.
 */
#include "parameters/OperatorFields.h"

#include "parameters/EntryIds.h"

#include <algorithm>

namespace orvane
{

namespace
{
    ParameterSpec numberForm (float maxValue, float defaultValue, int shift)
    {
        ParameterSpec spec;
        spec.kind = ParameterKind::Int;
        spec.encoding = DeviceEncoding::Shifted;
        spec.maxValue = maxValue;
        spec.defaultValue = defaultValue;
        spec.shift = shift;
        return spec;
    }

    ParameterSpec choiceForm (juce::StringArray choices, int defaultIndex, DeviceEncoding encoding, int shift)
    {
        // Id, names and number are left empty because makeSpec sets them per operator. The default
        // is an index into the texts: 3 in the detune list means "0".
        ParameterSpec spec ({}, {}, {}, 0, std::move (choices), defaultIndex, encoding);
        spec.shift = shift;
        return spec;
    }

    OperatorField makeField (const char* suffix, const char* name, const char* shortName, int nrpnOffset, ParameterSpec form)
    {
        OperatorField field;
        field.suffix = suffix;
        field.name = name;
        field.shortName = shortName;
        field.nrpnOffset = nrpnOffset;
        field.form = std::move (form);
        return field;
    }

    OperatorField linked (OperatorField field, int linkBitOffset, const char* linkLabel)
    {
        field.linkBitOffset = linkBitOffset;
        field.linkLabel = linkLabel;
        return field;
    }

    OperatorField shown (OperatorField field, int faderColumn, const char* faderLabel, int matrixRow, const char* matrixLabel)
    {
        field.faderColumn = faderColumn;
        field.faderLabel = faderLabel;
        field.matrixRow = matrixRow;
        field.matrixLabel = matrixLabel;
        return field;
    }

    OperatorField staged (OperatorField field, int envelopeStage)
    {
        field.envelopeStage = envelopeStage;
        return field;
    }

    std::vector<OperatorField> makeFields()
    {
        using E = DeviceEncoding;

        // The order of the entries does not affect the lists from fieldsOrderedBy; the numbers do.
        // NRPN offset and link bit offset are separate numberings: sustain_level has 5 and 7,
        // sustain_rate 6 and 6. The last two fields go through makeField alone and keep
        // OperatorField's default places.
        return {
            shown (linked (makeField ("level", "Level", "Level", 2, numberForm (63.0f, 63.0f, 2)), 2, "Level"),
                   2, "TL", 0, "LEVEL"),
            shown (linked (makeField ("multiplier", "Multiplier", "Mult", 1,
                                      choiceForm ({ "0.5", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15" }, 1, E::Shifted, 4)),
                           1, "Mult"),
                   1, "MULT", 2, "MULT"),
            shown (linked (makeField ("detune", "Detune", "Det", 0,
                                      choiceForm ({ "-3", "-2", "-1", "0", "1", "2", "3", "4" }, 3, E::Shifted, 5)),
                           0, "Det"),
                   0, "DETUNE", 1, "DETUNE"),
            staged (shown (linked (makeField ("attack_rate", "Attack", "Attack", 3, numberForm (31.0f, 0.0f, 3)), 4, "Attack"),
                          3, "AR", 3, "ATTACK"), 0),
            staged (shown (linked (makeField ("decay_rate", "Decay", "Decay", 4, numberForm (31.0f, 0.0f, 3)), 5, "Decay"),
                          4, "DR", 4, "DECAY"), 1),
            staged (shown (linked (makeField ("sustain_level", "Sustain Level", "Sus Lvl", 5, numberForm (15.0f, 15.0f, 4)), 7, "Sus"),
                          5, "SL", 5, "SUST. LVL"), 2),
            staged (shown (linked (makeField ("sustain_rate", "Sustain Rate", "Sus Rate", 6, numberForm (31.0f, 0.0f, 3)), 6, "Sus Rate"),
                          6, "SR", 6, "SUST. RT"), 3),
            staged (shown (linked (makeField ("release_rate", "Release", "Release", 7, numberForm (15.0f, 0.0f, 4)), 8, "Release"),
                          7, "RR", 7, "RELEASE"), 4),
            makeField ("rate_scaling", "Rate Scaling", "Rate Scale", 9, choiceForm ({ "0", "1", "2", "3" }, 0, E::Shifted, 6)),
            makeField ("envelope", "Envelope Mode", "Env", 8, choiceForm ({ "OFF", "FWD", "PINGPONG" }, 0, E::Direct, 0)),
        };
    }

    // A negative key leaves a field out of the list. The pointers stay valid because all() keeps
    // its table for the whole run.
    template <typename Key>
    std::vector<const OperatorField*> fieldsOrderedBy (Key key)
    {
        std::vector<const OperatorField*> result;

        for (const auto& field : OperatorFields::all())
            if (key (field) >= 0)
                result.push_back (&field);

        // std::sort is not stable, so two fields with the same key would come out in no fixed
        // order; keep the keys within one list distinct.
        std::sort (result.begin(), result.end(), [&key] (auto* a, auto* b) { return key (*a) < key (*b); });
        return result;
    }
}

ParameterSpec OperatorField::makeSpec (int operatorIndex) const
{
    // A copy, so the shared table stays as it is. For operator 0 the level field gives id
    // "op0_level", name "OP 1 Level" and NRPN 2002: the name counts from 1, the id from 0.
    auto spec = form;
    spec.id = entryId (operatorIndex);
    spec.name = "OP " + juce::String (operatorIndex + 1) + " " + name;
    spec.shortName = shortName;
    spec.nrpn = OperatorFields::firstNrpn (operatorIndex) + nrpnOffset;
    return spec;
}

juce::String OperatorField::entryId (int operatorIndex) const
{
    return EntryIds::ofOperator (operatorIndex, suffix);
}

namespace OperatorFields
{
    const std::vector<OperatorField>& all()
    {
        static const auto fields = makeFields();
        return fields;
    }

    std::vector<const OperatorField*> linkable()   { return fieldsOrderedBy ([] (const OperatorField& f) { return f.linkBitOffset; }); }
    std::vector<const OperatorField*> faders()     { return fieldsOrderedBy ([] (const OperatorField& f) { return f.faderColumn; }); }
    std::vector<const OperatorField*> matrixRows() { return fieldsOrderedBy ([] (const OperatorField& f) { return f.matrixRow; }); }
    std::vector<const OperatorField*> envelopeStages() { return fieldsOrderedBy ([] (const OperatorField& f) { return f.envelopeStage; }); }

    int firstNrpn (int operatorIndex) noexcept
    {
        // Operators 0..3 start at 2000, 3000, 4000 and 5000, above the link NRPNs 1000..1002. The
        // index is not checked.
        return (operatorIndex + 2) * 1000;
    }

    int firstLinkBit (int operatorIndex) noexcept
    {
        // Operators 1 and 2 do not follow their index: 1 starts at bit 18 and 2 at bit 9. The
        // starts lie nine apart, enough for the table's link bit offsets, which run up to 8.
        static constexpr int firstBits[numOperators] { 0, 18, 9, 27 };
        return juce::isPositiveAndBelow (operatorIndex, numOperators) ? firstBits[operatorIndex] : -1;
    }
}

} // namespace orvane
