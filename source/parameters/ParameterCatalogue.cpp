#include "parameters/ParameterCatalogue.h"

#include "parameters/InstrumentProtocol.h"
#include "parameters/OperatorFields.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

const std::array<int, 13> syncDivisionValues { 0, 30, 50, 70, 95, 110, 135, 160, 180, 200, 220, 240, 255 };

const std::vector<LinkTarget>& getLinkTargets()
{
    static const auto targets = []
    {
        std::vector<LinkTarget> result;

        for (int n = 0; n < OperatorFields::numOperators; ++n)
            for (const auto* field : OperatorFields::linkable())
                result.push_back ({ OperatorFields::firstLinkBit (n) + field->linkBitOffset, field->entryId (n),
                                    "OP" + juce::String (n + 1) + " " + field->linkLabel });

        const LinkTarget others[] {
            { 36, "lfo0_rate", "LFO1 Rate" },
            { 37, "lfo0_depth", "LFO1 Depth" },
            { 38, "lfo1_rate", "LFO2 Rate" },
            { 39, "lfo1_depth", "LFO2 Depth" },
            { 40, "lfo2_rate", "LFO3 Rate" },
            { 41, "lfo2_depth", "LFO3 Depth" },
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

const std::array<const char*, 11> setupEntryIds {
    "local_midi_channel", "local_pass_midi", "local_send_host_midi",
    "midi_thru", "param_pickup", "midi_feedback", "ch3_mode", "mpe_mode", "preset_volume", "fat_spread_mode", "led_brightness"
};

bool isSetupEntry (const juce::String& id) noexcept
{
    return std::any_of (setupEntryIds.begin(), setupEntryIds.end(), [&id] (const char* setupId) { return id == setupId; });
}

//==============================================================================
int roundToIntSaturating (float value) noexcept
{
    if (std::isnan (value))
        return 0;

    constexpr float limit = 1.0e9f;
    return juce::roundToInt (juce::jlimit (-limit, limit, value));
}

namespace
{
    using InstrumentProtocol::maxDeviceValue;

    int clampDevice (juce::int64 value) noexcept
    {
        return (int) juce::jlimit ((juce::int64) 0, (juce::int64) maxDeviceValue, value);
    }

    int shiftAmount (int shift) noexcept
    {
        return (shift & 0xff) % 32;
    }

    float scaledDeviceValue (float x, float minValue, float maxValue) noexcept
    {
        const auto range = maxValue - minValue;
        const auto c = range > 0.0f ? (x - minValue) * 255.0f / range : 0.0f;
        return (float) juce::jlimit (0, 255, roundToIntSaturating (c));
    }

    int syncDivisionIndexFor (int v) noexcept
    {
        // Lower edge of each band, index 0 starting below 22; above 9998 counts as index 0.
        static constexpr std::array<int, 12> bandStarts { 22, 43, 64, 85, 107, 128, 143, 170, 193, 213, 234, 255 };

        if (v > 9998)
            return 0;

        int index = 0;

        for (auto start : bandStarts)
            if (v >= start)
                ++index;

        return index;
    }

    juce::StringArray numberTexts (int first, int count)
    {
        juce::StringArray texts;

        for (int i = 0; i < count; ++i)
            texts.add (juce::String (first + i));

        return texts;
    }

    juce::StringArray syncDivisionTexts()
    {
        return { "4 BARS", "2 BARS", "1 BAR", "1/2", "1/2T", "1/4", "1/4T", "1/8", "1/8T", "1/16", "1/16T", "1/32", "1/32T" };
    }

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

    ParameterSpec gatedBy (ParameterSpec spec, const juce::String& conditionId, int conditionValue)
    {
        spec.conditionId = conditionId;
        spec.conditionValue = conditionValue;
        return spec;
    }

    //==============================================================================
    void appendSyncSwitches (ParameterCatalogue& c)
    {
        c.push_back (makeSwitch ("lfo0_midi_sync", "LFO 1 MIDI Sync", "LFO1 Sync", 109));
        c.push_back (makeSwitch ("lfo1_midi_sync", "LFO 2 MIDI Sync", "LFO2 Sync", 110));
        c.push_back (makeSwitch ("lfo2_midi_sync", "LFO 3 MIDI Sync", "LFO3 Sync", 111));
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
        const char* controllerWords[] { "Velocity", "Mod Wheel", "Aftertouch" };

        for (int n = 0; n < 3; ++n)
        {
            const auto prefix = "lfo" + juce::String (n) + "_";
            const auto namePrefix = "LFO " + juce::String (n + 1) + " ";
            const auto syncSwitch = prefix + "midi_sync";

            c.push_back (gatedBy (makeEntry (prefix + "rate", namePrefix + "Rate", "Rate", ParameterKind::Int,
                                             DeviceEncoding::Scaled, 222 + n, 0.0f, 63.0f, 0.0f),
                                  syncSwitch, 0));
            c.push_back (gatedBy ({ prefix + "rate_sync", namePrefix + "Sync Division", "Sync Div", 222 + n,
                                    syncDivisionTexts(), 0, DeviceEncoding::SyncDivision },
                                  syncSwitch, 1));
            c.push_back (makeEntry (prefix + "depth", namePrefix + "Depth", "Depth", ParameterKind::Int,
                                    DeviceEncoding::Scaled, 225 + n, 0.0f, 63.0f, 0.0f));
            c.push_back ({ prefix + "shape", namePrefix + "Shape", "Shape", 100 + n, { "Square", "Inv Square", "Triangle", "Saw", "Ramp", "Noise", "Noise 8", "Noise 16", "Noise 32" }, 0, DeviceEncoding::Direct });
            c.push_back (makeSwitch (prefix + "loop", namePrefix + "Loop", "Loop", 103 + n));
            c.push_back (makeSwitch (prefix + "retrigger", namePrefix + "Retrigger", "Retrig", 106 + n));
            c.push_back (makeSwitch (prefix + "midi_ctrl", namePrefix + controllerWords[n], controllerWords[n], 112 + n));
        }
    }

    void appendArpeggiator (ParameterCatalogue& c)
    {
        c.push_back ({ "arp_mode", "Arp Mode", "Mode", 300, { "Off", "Up", "Down", "Up Down", "Rand 1", "Rand 2", "Seq 1", "Seq 2" }, 0, DeviceEncoding::Direct });
        c.push_back (gatedBy (makeEntry ("arp_rate", "Arp Rate", "Rate", ParameterKind::Int,
                                         DeviceEncoding::Scaled, 302, 0.0f, 63.0f, 0.0f),
                              "arp_midi_sync", 0));
        c.push_back (gatedBy ({ "arp_rate_sync", "Arp Sync Division", "Sync Div", 302,
                                syncDivisionTexts(), 0, DeviceEncoding::SyncDivision },
                              "arp_midi_sync", 1));
        c.push_back (makeEntry ("arp_range", "Arp Range", "Range", ParameterKind::Int,
                                DeviceEncoding::Quarters, 303, 1.0f, 4.0f, 1.0f));
        c.push_back (makeLocal ({ "arp_length", "Arp Steps", "Steps", -1, numberTexts (1, 16), 0, DeviceEncoding::Local }));
    }

    void appendSteps (ParameterCatalogue& c)
    {
        for (int i = 0; i < 16; ++i)
        {
            auto spec = makeEntry ("arp_step_" + juce::String (i), "Arp Step " + juce::String (i + 1),
                                   "Step " + juce::String (i + 1), ParameterKind::Int, DeviceEncoding::Step, InstrumentProtocol::stepNrpn,
                                   -127.0f, 128.0f, i == 0 ? 0.0f : 128.0f);
            spec.stepIndex = i;
            spec.inPatchDump = false;
            c.push_back (spec);
        }
    }

    void appendOperators (ParameterCatalogue& c)
    {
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
                auto spec = makeEntry ("link_lfo" + juce::String (n) + "_" + target.targetId,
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
        c.reserve (260);

        c.push_back (makeLocal ({ "local_midi_channel", "MIDI Channel", "Channel", -1, numberTexts (1, 16), 0, DeviceEncoding::Local }));
        c.push_back (makeLocal (makeSwitch ("local_pass_midi", "Pass Direct MIDI In", "Pass MIDI", -1, true)));
        c.push_back (makeLocal (makeSwitch ("local_send_host_midi", "Host MIDI Output Compatibility", "Host Out", -1)));

        appendSyncSwitches (c);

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
        c.push_back ({ "fat_range_mode", "Fat Range Mode", "Fat Range", 207, { "Semi", "Octave" }, 0, DeviceEncoding::Direct });
        c.push_back (makeSwitch ("fat_spread_mode", "Fat Spread Direction", "Fat Spread", 205));
        c.push_back (makeEntry ("led_brightness", "LED Brightness", "Brightness", ParameterKind::Int, DeviceEncoding::Direct, 200, 0.0f, 15.0f, 8.0f));

        appendLfos (c);
        appendArpeggiator (c);
        appendSteps (c);
        appendOperators (c);
        appendLinks (c);

        jassert (findCatalogueProblems (c).isEmpty());
        return c;
    }
}

//==============================================================================
ParameterSpec::ParameterSpec (juce::String idToUse, juce::String nameToUse, juce::String shortNameToUse, int nrpnToUse,
                              juce::StringArray choicesToUse, int defaultIndex, DeviceEncoding encodingToUse)
    : id (std::move (idToUse)),
      name (std::move (nameToUse)),
      shortName (std::move (shortNameToUse)),
      kind (ParameterKind::Choice),
      encoding (encodingToUse),
      nrpn (nrpnToUse),
      minValue (0.0f),
      maxValue ((float) (choicesToUse.size() - 1)),
      defaultValue ((float) defaultIndex),
      choices (std::move (choicesToUse))
{
}

int ParameterSpec::toDeviceValue (float value) const noexcept
{
    const auto n = roundToIntSaturating (value);

    switch (encoding)
    {
        case DeviceEncoding::Local:
        case DeviceEncoding::Direct:
            return clampDevice (n);

        case DeviceEncoding::Shifted:
            return clampDevice ((juce::int64) n * ((juce::int64) 1 << shiftAmount (shift)));

        case DeviceEncoding::Scaled:
            return (int) scaledDeviceValue (value, minValue, maxValue);

        case DeviceEncoding::Bipolar:
        {
            const auto c = value <= 0.0f ? value * 4.0f + 128.0f : value * 4.0f + 127.0f;
            return juce::jlimit (0, 255, roundToIntSaturating (c));
        }

        case DeviceEncoding::SyncDivision:
            return syncDivisionValues[(size_t) juce::jlimit (0, 12, n)];

        case DeviceEncoding::Quarters:
            return (juce::jlimit (1, 4, n) - 1) * 64;

        case DeviceEncoding::Step:
        {
            const auto g = juce::jlimit<juce::int64> (0, InstrumentProtocol::maxStepByte, (juce::int64) n + InstrumentProtocol::stepBias);
            const auto combined = (juce::int64) stepIndex * 256 + g;
            return combined > 0 ? clampDevice (combined) : 0;
        }

        case DeviceEncoding::LinkBit:
            return linkTarget < 0 ? 0 : clampDevice ((juce::int64) linkTarget * 2 + (n > 0 ? 1 : 0));

        default:
            return 0;
    }
}

float ParameterSpec::fromDeviceValue (int v) const noexcept
{
    const auto lo = roundToIntSaturating (minValue);
    const auto hi = roundToIntSaturating (maxValue);
    const auto direct = [lo, hi] (int x) { return (float) (x < lo ? lo : juce::jmin (x, hi)); };

    switch (encoding)
    {
        case DeviceEncoding::Local:
        case DeviceEncoding::Direct:
            return direct (v);

        case DeviceEncoding::Shifted:
            return direct (v >> shiftAmount (shift));

        case DeviceEncoding::Scaled:
        {
            const auto d = (maxValue - minValue) * (float) v / 255.0f + minValue;
            return d < minValue ? minValue : juce::jmin (d, maxValue);
        }

        case DeviceEncoding::Bipolar:
        {
            // The exact inverse of toDeviceValue: below the centre a quarter per step from 128,
            // above it a quarter per step from 127, so what arrives goes back out unchanged.
            const auto clamped = juce::jlimit<juce::int64> (0, 255, v);
            return clamped <= 128 ? (float) (clamped - 128) / 4.0f : (float) (clamped - 127) / 4.0f;
        }

        case DeviceEncoding::SyncDivision:
            return (float) syncDivisionIndexFor (v);

        case DeviceEncoding::Quarters:
        {
            const auto e = v >> 6;
            return e < 0 ? 1.0f : (float) (juce::jmin (e, 3) + 1);
        }

        case DeviceEncoding::Step:
            return (float) ((v & 0xff) - InstrumentProtocol::stepBias);

        case DeviceEncoding::LinkBit:
            return (v & 1) != 0 ? 1.0f : 0.0f;

        default:
            return defaultValue;
    }
}

//==============================================================================
const ParameterCatalogue& getParameterCatalogue()
{
    static const ParameterCatalogue catalogue = buildCatalogue();
    return catalogue;
}

const ParameterSpec* findParameterSpec (const juce::String& id)
{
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
    return (arpMode == firstSequencerMode || arpMode == secondSequencerMode) && stepIndex >= 0 && arpLength >= stepIndex;
}

const ParameterSpec& findParameterSpecOrFirst (const juce::String& id)
{
    if (const auto* found = findParameterSpec (id))
        return *found;

    jassertfalse;   // a control bound to an identifier that is not in the catalogue
    return getParameterCatalogue().front();
}

//==============================================================================
juce::StringArray findCatalogueProblems (const ParameterCatalogue& catalogue)
{
    juce::StringArray problems;
    std::set<juce::String> ids, names;
    std::map<int, std::vector<const ParameterSpec*>> byNrpn;

    const auto problem = [&problems] (const ParameterSpec& spec, const juce::String& text) {
        problems.add (spec.id + ": " + text);
    };

    if (catalogue.size() > 512)
        problems.add ("more than 512 entries");

    for (const auto& spec : catalogue)
    {
        if (! ids.insert (spec.id).second)
            problem (spec, "duplicate id");

        if (! names.insert (spec.name).second)
            problem (spec, "duplicate name");

        if (spec.kind == ParameterKind::Choice)
        {
            if (spec.choices.isEmpty() || ! juce::exactlyEqual (spec.minValue, 0.0f)
                || ! juce::exactlyEqual (spec.maxValue, (float) (spec.choices.size() - 1)))
                problem (spec, "choice range does not match its texts");
        }
        else if (! spec.choices.isEmpty())
        {
            problem (spec, "choice texts on a non-choice entry");
        }

        if (spec.kind == ParameterKind::Bool && (! juce::exactlyEqual (spec.minValue, 0.0f) || ! juce::exactlyEqual (spec.maxValue, 1.0f)))
            problem (spec, "switch range is not 0..1");

        const auto isLocal = spec.nrpn == -1;

        if (isLocal != (spec.encoding == DeviceEncoding::Local))
            problem (spec, "NRPN -1 and Local encoding do not go together");

        const auto isStep = spec.encoding == DeviceEncoding::Step;

        if (spec.inPatchDump == (isLocal || isStep))
            problem (spec, "wrong patch dump membership");

        if (spec.encoding == DeviceEncoding::LinkBit
            && (spec.kind != ParameterKind::Bool || spec.nrpn != InstrumentProtocol::firstLinkNrpn + spec.linkSource || spec.linkTarget < 0))
            problem (spec, "malformed link entry");

        if (isStep != (spec.stepIndex >= 0) || (isStep && (spec.nrpn != InstrumentProtocol::stepNrpn || spec.stepIndex >= InstrumentProtocol::maxSteps)))
            problem (spec, "malformed step entry");

        if (spec.nrpn >= 0)
            byNrpn[spec.nrpn].push_back (&spec);
    }

    for (const auto& numberAndEntries : byNrpn)
    {
        const auto nrpn = numberAndEntries.first;
        const auto& sharing = numberAndEntries.second;

        if (sharing.size() < 2)
            continue;

        const auto allOf = [&sharing] (DeviceEncoding e) {
            return std::all_of (sharing.begin(), sharing.end(), [e] (auto* s) { return s->encoding == e; });
        };

        const auto isGatedPair = sharing.size() == 2
                                 && sharing[0]->conditionId.isNotEmpty()
                                 && sharing[0]->conditionId == sharing[1]->conditionId
                                 && sharing[0]->conditionValue != sharing[1]->conditionValue;

        if (! (isGatedPair || allOf (DeviceEncoding::Step) || allOf (DeviceEncoding::LinkBit)))
            problems.add ("NRPN " + juce::String (nrpn) + " is shared without a way to tell the entries apart");
    }

    return problems;
}
