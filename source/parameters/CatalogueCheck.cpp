/*
 * Walks a parameter catalogue once and collects the rule breaks it finds as lines of text, without
 * changing the catalogue. An entry is first tested on its own, then its name and id against those
 * already seen. Numbered entries are also grouped by NRPN, and the groups are judged after the
 * walk, since a group is complete only then. An oversized catalogue is reported first, then the
 * entry faults in catalogue order, then the shared numbers in ascending order.
 */
#include "parameters/CatalogueCheck.h"

#include "parameters/InstrumentProtocol.h"

#include <algorithm>
#include <map>
#include <set>

namespace orvane
{

namespace
{
    /** The rules each entry must keep on its own: its range fits its kind, and its number, its
        encoding and its place in the patch dump agree. Returns the broken ones' texts. */
    juce::StringArray findEntryProblems (const ParameterSpec& spec)
    {
        juce::StringArray problems;
        const auto equals = [] (float value, float expected) { return juce::exactlyEqual (value, expected); };

        if (spec.kind == ParameterKind::Choice)
        {
            // A choice's value is the index of its text, so three texts need the range 0..2. The
            // empty list is tested separately, since the size test alone would accept a range of
            // 0..-1 for it.
            if (spec.choices.isEmpty() || ! equals (spec.minValue, 0.0f) || ! equals (spec.maxValue, (float) (spec.choices.size() - 1)))
                problems.add ("choice range does not match its texts");
        }
        else if (! spec.choices.isEmpty())
        {
            problems.add ("choice texts on a non-choice entry");
        }

        if (spec.kind == ParameterKind::Bool && (! equals (spec.minValue, 0.0f) || ! equals (spec.maxValue, 1.0f)))
            problems.add ("switch range is not 0..1");

        const auto isLocal = spec.nrpn == -1;

        if (isLocal != (spec.encoding == DeviceEncoding::Local))
            problems.add ("NRPN -1 and Local encoding do not go together");

        const auto isStep = spec.encoding == DeviceEncoding::Step;

        // The flag must be the opposite of "local or step", so equality is the fault, whether an
        // entry is wrongly in the dump or wrongly left out.
        if (spec.inPatchDump == (isLocal || isStep))
            problems.add ("wrong patch dump membership");

        if (spec.encoding == DeviceEncoding::LinkBit
            && (spec.kind != ParameterKind::Bool || spec.nrpn != InstrumentProtocol::firstLinkNrpn + spec.linkSource || spec.linkTarget < 0))
            problems.add ("malformed link entry");

        if (isStep != (spec.stepIndex >= 0) || (isStep && (spec.nrpn != InstrumentProtocol::stepNrpn || spec.stepIndex >= InstrumentProtocol::maxSteps)))
            problems.add ("malformed step entry");

        return problems;
    }

    /** Entries may share a number only where the instrument can tell them apart: a pair gated
        by the same switch on different values, steps, or link bits. */
    bool canShareNrpn (const std::vector<const ParameterSpec*>& sharing)
    {
        const auto allOf = [&sharing] (DeviceEncoding e) {
            return std::all_of (sharing.begin(), sharing.end(), [e] (auto* s) { return s->encoding == e; });
        };

        // Two entries without a condition would have equal ids too, hence the test for a non-empty
        // one. Three entries on one switch do not pass, even with three different values.
        const auto isGatedPair = sharing.size() == 2
                                 && sharing[0]->conditionId.isNotEmpty()
                                 && sharing[0]->conditionId == sharing[1]->conditionId
                                 && sharing[0]->conditionValue != sharing[1]->conditionValue;

        return sharing.size() < 2 || isGatedPair || allOf (DeviceEncoding::Step) || allOf (DeviceEncoding::LinkBit);
    }
}

juce::StringArray findCatalogueProblems (const ParameterCatalogue& catalogue)
{
    juce::StringArray problems;
    std::set<juce::String> ids, names;
    std::map<int, std::vector<const ParameterSpec*>> byNrpn;

    if (catalogue.size() > 512)
        problems.add ("more than 512 entries");

    for (const auto& spec : catalogue)
    {
        auto entryProblems = findEntryProblems (spec);

        if (! names.insert (spec.name).second)
            entryProblems.insert (0, "duplicate name");

        if (! ids.insert (spec.id).second)
            entryProblems.insert (0, "duplicate id");

        for (const auto& text : entryProblems)
            problems.add (spec.id + ": " + text);

        // The map keeps pointers into the catalogue, which outlives it. Local entries stay out, or
        // all of them would seem to share number -1.
        if (spec.nrpn >= 0)
            byNrpn[spec.nrpn].push_back (&spec);
    }

    for (const auto& [nrpn, sharing] : byNrpn)
        if (! canShareNrpn (sharing))
            problems.add ("NRPN " + juce::String (nrpn) + " is shared without a way to tell the entries apart");

    return problems;
}

} // namespace orvane
