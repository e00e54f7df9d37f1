/*
 * Builds the one table of the editor's parameters and answers questions about its entries.
 * buildCatalogue appends the entries group by group, taking the operators' entries from
 * OperatorFields and the link entries from getLinkTargets, then one last pass fills in what
 * follows from each identifier. The catalogue and the link targets are each built by their first
 * caller and only read afterwards. Code that runs during the build must not call
 * getParameterCatalogue or the find functions, because re-entering the initialisation of a
 * function-local static is undefined behaviour.
 */
#include "parameters/ParameterCatalogue.h"

#include "parameters/CatalogueCheck.h"
#include "parameters/EntryIds.h"
#include "parameters/InstrumentProtocol.h"
#include "parameters/OperatorFields.h"

#include <algorithm>

namespace orvane
{

const std::vector<LinkTarget>& getLinkTargets()
{
    // A function-local static is initialised once, even when several threads call at the same
    // moment, so the returned reference and the targets in it stay valid.
    static const auto targets = []
    {
        std::vector<LinkTarget> result;

        // The list runs by operator number, but the bits do not: firstLinkBit counts operators 1,
        // 3, 2, 4. Operator 2's targets therefore come second in the list while carrying the third
        // group of bits, so the bit has to be read from the target and never worked out from its
        // position.
        for (int n = 0; n < OperatorFields::numOperators; ++n)
            for (const auto* field : OperatorFields::linkable())
                result.push_back ({ OperatorFields::firstLinkBit (n) + field->linkBitOffset, field->entryId (n),
                                    "OP" + juce::String (n + 1) + " " + field->linkLabel });

        for (int n = 0; n < 3; ++n)
        {
            const auto label = "LFO" + juce::String (n + 1);
            // Rate and depth of one LFO take neighbouring bits: 36 and 37 for the first, 38 and 39
            // for the second, 40 and 41 for the third.
            result.push_back ({ 36 + 2 * n, EntryIds::ofLfo (n, "rate"), label + " Rate" });
            result.push_back ({ 37 + 2 * n, EntryIds::ofLfo (n, "depth"), label + " Depth" });
        }

        // These bits are written out because they do not run on: 43 is followed by 46. The
        // identifiers must match catalogue entries exactly, since a target's full name is later
        // looked up by them.
        const LinkTarget others[] {
            { 42, "algorithm", "Algorithm" },
            { 43, "feedback", "Feedback" },
            { 46, "arp_rate", "Arp Rate" },
            { 47, "arp_range", "Arp Range" },
            { 48, "vibrato_rate", "Vib Rate" },
            { 49, "vibrato_depth", "Vib Depth" },
            { 50, "fat", "Fat" },
        };

        result.insert (result.end(), std::begin (others), std::end (others));
        return result;
    }();

    return targets;
}

bool isSetupEntry (const juce::String& id) noexcept
{
    // With a juce::String on one side, == compares the text and not the pointers held in the
    // table.
    return std::any_of (setupEntryIds.begin(), setupEntryIds.end(), [&id] (const char* setupId) { return id == setupId; });
}

namespace
{
    /** Tells an entry which operator or LFO it belongs to, and whether it is part of the setup. */
    void describeOwner (ParameterSpec& spec)
    {
        const auto parts = EntryIds::parse (spec.id);
        using Family = EntryIds::Parts::Family;
        // -1 means the entry belongs to no operator, and on the next line to no LFO. A link is a
        // family of its own, so it gets -1 in both; its LFO is held in linkSource.
        spec.operatorIndex = parts.family == Family::operatorField ? parts.index : -1;
        spec.lfoIndex = parts.family == Family::lfoField ? parts.index : -1;
        spec.isSetup = isSetupEntry (spec.id);
    }

    // A choice's value is its index in the list, not the number shown: with first = 1 and count =
    // 16, value 0 reads "1" and value 15 reads "16".
    juce::StringArray numberTexts (int first, int count)
    {
        juce::StringArray texts;

        for (int i = 0; i < count; ++i)
            texts.add (juce::String (first + i));

        return texts;
    }

    // Shared by the vibrato, the LFOs and the arpeggiator, from the longest division to the
    // shortest. The value is the index, so inserting or reordering a text changes what existing
    // values mean.
    juce::StringArray syncDivisionTexts()
    {
        return { "4 BARS", "2 BARS", "1 BAR", "1/2", "1/2T", "1/4", "1/4T", "1/8", "1/8T", "1/16", "1/16T", "1/32", "1/32T" };
    }

    // Fills only what every plain entry needs. A gate, a step index or a link target is set on the
    // returned copy by whoever needs it.
    ParameterSpec makeEntry (const juce::String& id, const juce::String& name, const juce::String& shortName,
                             ParameterKind kind, DeviceEncoding encoding, int nrpn,
                             float minValue, float maxValue, float defaultValue, int shift = 0)
    {
        ParameterSpec spec;
        spec.id = id;
        spec.name = name;
        spec.shortName = shortName;
        spec.kind = kind;
        spec.encoding = encoding;
        spec.nrpn = nrpn;
        spec.minValue = minValue;
        spec.maxValue = maxValue;
        spec.defaultValue = defaultValue;
        spec.shift = shift;
        return spec;
    }

    ParameterSpec makeSwitch (const juce::String& id, const juce::String& name, const juce::String& shortName,
                              int nrpn, bool defaultOn = false)
    {
        return makeEntry (id, name, shortName, ParameterKind::Bool, DeviceEncoding::Direct, nrpn,
                          0.0f, 1.0f, defaultOn ? 1.0f : 0.0f);
    }

    // Overrides whatever encoding and NRPN the entry came with, so a switch built as Direct can be
    // passed in: it comes out as Local, with NRPN -1 and left out of the patch dump.
    ParameterSpec makeLocal (ParameterSpec spec)
    {
        spec.encoding = DeviceEncoding::Local;
        spec.nrpn = -1;
        spec.inPatchDump = false;
        return spec;
    }

    ParameterSpec withShift (ParameterSpec spec, int shift)
    {
        spec.shift = shift;
        return spec;
    }

    // Makes the entry active only while the entry conditionId has conditionValue. The rates use it
    // in pairs on one NRPN: with "vibrato_midi_sync" at 0, "vibrato_rate" owns NRPN 501, and at 1
    // "vibrato_rate_sync" does. Both halves need the same NRPN and gate, or describeInactivity
    // cannot name the one in use.
    ParameterSpec gatedBy (ParameterSpec spec, const juce::String& conditionId, int conditionValue)
    {
        spec.conditionId = conditionId;
        spec.conditionValue = conditionValue;
        return spec;
    }

    //==============================================================================
    void appendSyncSwitches (ParameterCatalogue& c)
    {
        for (int n = 0; n < 3; ++n)
            c.push_back (makeSwitch (EntryIds::ofLfo (n, "midi_sync"), "LFO " + juce::String (n + 1) + " MIDI Sync",
                                     "LFO" + juce::String (n + 1) + " Sync", 109 + n));

        c.push_back (makeSwitch ("vibrato_midi_sync", "Vibrato MIDI Sync", "Vib Sync", 500));
        c.push_back (makeSwitch ("arp_midi_sync", "Arp MIDI Sync", "Arp Sync", 301));
    }

    void appendVibrato (ParameterCatalogue& c)
    {
        c.push_back (gatedBy (makeEntry ("vibrato_rate", "Vibrato Rate", "Vib Rate", ParameterKind::Int,
                                         DeviceEncoding::Scaled, 501, 0.0f, 31.0f, 0.0f),
                              "vibrato_midi_sync", 0));
        c.push_back (gatedBy ({ "vibrato_rate_sync", "Vibrato Sync Division", "Vib Div", 501,
                                syncDivisionTexts(), 0, DeviceEncoding::SyncDivision },
                              "vibrato_midi_sync", 1));
        c.push_back (makeEntry ("vibrato_depth", "Vibrato Depth", "Vib Depth", ParameterKind::Int,
                                DeviceEncoding::Scaled, 502, 0.0f, 63.0f, 0.0f));
    }

    void appendLfos (ParameterCatalogue& c)
    {
        // One controller per LFO, picked by the same index: the first LFO listens to velocity, the
        // second to the mod wheel, the third to aftertouch.
        const char* controllerWords[] { "Velocity", "Mod Wheel", "Aftertouch" };

        for (int n = 0; n < 3; ++n)
        {
            const auto id = [n] (const char* field) { return EntryIds::ofLfo (n, field); };
            const auto namePrefix = "LFO " + juce::String (n + 1) + " ";
            const auto syncSwitch = id ("midi_sync");

            c.push_back (gatedBy (makeEntry (id ("rate"), namePrefix + "Rate", "Rate", ParameterKind::Int,
                                             DeviceEncoding::Scaled, 222 + n, 0.0f, 63.0f, 0.0f),
                                  syncSwitch, 0));
            c.push_back (gatedBy ({ id ("rate_sync"), namePrefix + "Sync Division", "Sync Div", 222 + n,
                                    syncDivisionTexts(), 0, DeviceEncoding::SyncDivision },
                                  syncSwitch, 1));
            c.push_back (makeEntry (id ("depth"), namePrefix + "Depth", "Depth", ParameterKind::Int,
                                    DeviceEncoding::Scaled, 225 + n, 0.0f, 63.0f, 0.0f));
            // From here each field takes three NRPNs in a row, one per LFO: shape 100 to 102, loop
            // 103 to 105, retrigger 106 to 108 and controller 112 to 114. The gap, 109 to 111,
            // holds the sync switches, so a fourth LFO would run into the next field's numbers.
            c.push_back ({ id ("shape"), namePrefix + "Shape", "Shape", 100 + n, { "Square", "Inv Square", "Triangle", "Saw", "Ramp", "Noise", "Noise 8", "Noise 16", "Noise 32" }, 0, DeviceEncoding::Direct });
            c.push_back (makeSwitch (id ("loop"), namePrefix + "Loop", "Loop", 103 + n));
            c.push_back (makeSwitch (id ("retrigger"), namePrefix + "Retrigger", "Retrig", 106 + n));
            c.push_back (makeSwitch (id ("midi_ctrl"), namePrefix + controllerWords[n], controllerWords[n], 112 + n));
        }
    }

    void appendArpeggiator (ParameterCatalogue& c)
    {
        // "Seq 1" and "Seq 2" must stay at indices 6 and 7, the values of firstSequencerMode and
        // secondSequencerMode, which isStepActive compares against.
        c.push_back ({ EntryIds::arpMode, "Arp Mode", "Mode", 300, { "Off", "Up", "Down", "Up Down", "Rand 1", "Rand 2", "Seq 1", "Seq 2" }, 0, DeviceEncoding::Direct });
        c.push_back (gatedBy (makeEntry ("arp_rate", "Arp Rate", "Rate", ParameterKind::Int,
                                         DeviceEncoding::Scaled, 302, 0.0f, 63.0f, 0.0f),
                              "arp_midi_sync", 0));
        c.push_back (gatedBy ({ "arp_rate_sync", "Arp Sync Division", "Sync Div", 302,
                                syncDivisionTexts(), 0, DeviceEncoding::SyncDivision },
                              "arp_midi_sync", 1));
        c.push_back (makeEntry ("arp_range", "Arp Range", "Range", ParameterKind::Int,
                                DeviceEncoding::Quarters, 303, 1.0f, 4.0f, 1.0f));
        c.push_back (makeLocal ({ EntryIds::arpLength, "Arp Steps", "Steps", -1, numberTexts (1, 16), 0, DeviceEncoding::Local }));
    }

    void appendSteps (ParameterCatalogue& c)
    {
        for (int i = 0; i < 16; ++i)
        {
            // All sixteen steps share one NRPN and are told apart by stepIndex. The default of 128
            // is stepRest, so an untouched sequence plays the held key on its first step and rests
            // on the other fifteen.
            auto spec = makeEntry (EntryIds::ofStep (i), "Arp Step " + juce::String (i + 1),
                                   "Step " + juce::String (i + 1), ParameterKind::Int, DeviceEncoding::Step, InstrumentProtocol::stepNrpn,
                                   -127.0f, 128.0f, i == 0 ? 0.0f : 128.0f);
            spec.stepIndex = i;
            spec.inPatchDump = false;
            c.push_back (spec);
        }
    }

    void appendOperators (ParameterCatalogue& c)
    {
        // The operator is the outer loop, so all fields of one operator stand together in the
        // catalogue.
        for (int n = 0; n < OperatorFields::numOperators; ++n)
            for (const auto& field : OperatorFields::all())
                c.push_back (field.makeSpec (n));
    }

    void appendLinks (ParameterCatalogue& c)
    {
        for (int n = 0; n < 3; ++n)
        {
            for (const auto& target : getLinkTargets())
            {
                // The links of one LFO share a single NRPN, and each entry stands for one bit of
                // it. The short name is the target's label, which linkTargetName falls back on.
                auto spec = makeEntry (EntryIds::ofLink (n, target.targetId),
                                       "LFO " + juce::String (n + 1) + " -> " + target.label,
                                       target.label, ParameterKind::Bool, DeviceEncoding::LinkBit, InstrumentProtocol::firstLinkNrpn + n,
                                       0.0f, 1.0f, 0.0f);
                spec.linkTarget = target.bit;
                spec.linkSource = n;
                c.push_back (spec);
            }
        }
    }

    ParameterCatalogue buildCatalogue()
    {
        ParameterCatalogue c;
        // Only saves reallocations while building; a longer catalogue still grows as usual.
        c.reserve (260);

        // This entry comes first on purpose of findParameterSpecOrFirst's result: whatever is
        // pushed first here is what an unknown identifier resolves to.
        c.push_back (makeLocal ({ "local_midi_channel", "MIDI Channel", "Channel", -1, numberTexts (1, 16), 0, DeviceEncoding::Local }));
        c.push_back (makeLocal (makeSwitch ("local_pass_midi", "Pass Direct MIDI In", "Pass MIDI", -1, true)));
        c.push_back (makeLocal (makeSwitch ("local_send_host_midi", "Host MIDI Output Compatibility", "Host Out", -1)));

        appendSyncSwitches (c);

        // makeEntry takes a shift as its last argument, but this form with a list of choices does
        // not, so withShift adds it.
        c.push_back (withShift ({ "algorithm", "Algorithm", "Algo", 231, numberTexts (1, 8), 0, DeviceEncoding::Shifted }, 5));
        c.push_back (makeEntry ("feedback", "Feedback", "Feed", ParameterKind::Int, DeviceEncoding::Shifted, 230, 0.0f, 7.0f, 0.0f, 5));
        c.push_back (makeEntry ("tune", "Fine Tune", "Tune", ParameterKind::Float, DeviceEncoding::Bipolar, 220, -32.0f, 32.0f, 0.0f));
        c.push_back (makeEntry ("fat", "Fat", "Fat", ParameterKind::Int, DeviceEncoding::Scaled, 228, 0.0f, 63.0f, 0.0f));

        appendVibrato (c);

        c.push_back ({ "transpose", "Transpose", "Trans", 209, { "0", "+1", "+2", "+3" }, 0, DeviceEncoding::Direct });
        c.push_back (makeEntry ("glide", "Glide", "Glide", ParameterKind::Int, DeviceEncoding::Shifted, 221, 0.0f, 15.0f, 0.0f, 4));
        c.push_back (makeEntry ("volume", "Volume", "Volume", ParameterKind::Int, DeviceEncoding::Scaled, 229, 0.0f, 63.0f, 50.0f));
        c.push_back ({ "voicing", "Voicing Mode", "Voicing", 208, { "POLY12", "WIDE6", "DUAL CH3", "UNISON", "WIDE4", "WIDE3" }, 0, DeviceEncoding::Direct });
        c.push_back ({ "note_priority", "Note Priority", "Note Prio", 232, { "Low", "High", "Last" }, 0, DeviceEncoding::Direct });
        c.push_back (makeSwitch ("midi_thru", "MIDI Thru", "Thru", 201));
        c.push_back (makeSwitch ("param_pickup", "Pickup Mode", "Pickup", 202));
        c.push_back (makeSwitch ("midi_feedback", "MIDI Feedback", "Feedback", 11));
        c.push_back (makeSwitch ("ch3_mode", "Stereo Channel 3", "Stereo", 203));
        c.push_back (makeSwitch ("mpe_mode", "MPE Mode", "MPE", 204));
        c.push_back (makeSwitch ("preset_volume", "Ignore Preset Volume", "Ignore Vol", 206));
        // Unlike "fat_spread_mode" below, this entry is not in setupEntries, so it counts as part
        // of the sound.
        c.push_back ({ "fat_range_mode", "Fat Range Mode", "Fat Range", 207, { "Semi", "Octave" }, 0, DeviceEncoding::Direct });
        c.push_back (makeSwitch ("fat_spread_mode", "Fat Spread Direction", "Fat Spread", 205));
        c.push_back (makeEntry ("led_brightness", "LED Brightness", "Brightness", ParameterKind::Int, DeviceEncoding::Direct, 200, 0.0f, 15.0f, 8.0f));

        appendLfos (c);
        appendArpeggiator (c);
        appendSteps (c);
        appendOperators (c);
        appendLinks (c);

        // Runs after all the groups, so that entries made by OperatorField::makeSpec get their
        // owner and setup flag as well.
        for (auto& spec : c)
            describeOwner (spec);

        // The finished list is handed over directly, as getParameterCatalogue cannot be used until
        // this function has returned.
        jassert (findCatalogueProblems (c).isEmpty());
        return c;
    }
}


//==============================================================================
const ParameterCatalogue& getParameterCatalogue()
{
    // The vector is never modified after this, so pointers and references to its entries can be
    // kept.
    static const ParameterCatalogue catalogue = buildCatalogue();
    return catalogue;
}

const ParameterSpec* findParameterSpec (const juce::String& id)
{
    // A linear search that compares text, so code that needs the same entry often does better to
    // keep the pointer.
    for (const auto& spec : getParameterCatalogue())
        if (spec.id == id)
            return &spec;

    return nullptr;
}

bool isConditionMet (const ParameterSpec& spec, int gateValue) noexcept
{
    return spec.conditionId.isEmpty() || gateValue == spec.conditionValue;
}

bool isStepActive (int stepIndex, int arpMode, int arpLength) noexcept
{
    // arpLength is a choice index, one less than the number of steps, hence >=: with arpLength 3
    // ("4") steps 0 to 3 are active and step 4 is not. A negative stepIndex is never active.
    return (arpMode == firstSequencerMode || arpMode == secondSequencerMode) && stepIndex >= 0 && arpLength >= stepIndex;
}

const ParameterSpec& findParameterSpecOrFirst (const juce::String& id)
{
    if (const auto* found = findParameterSpec (id))
        return *found;

    jassertfalse;   // a control bound to an identifier that is not in the catalogue
    // front() needs a non-empty catalogue, which buildCatalogue guarantees by its unconditional
    // pushes.
    return getParameterCatalogue().front();
}

} // namespace orvane
