/*
 * Pins down the parameter catalogue: its order, identifiers, names, defaults and NRPN numbers, and
 * the conversion between screen values and the numbers the instrument uses. The tests read the one
 * shared catalogue through entry() and indexOf(); where a rule must be broken or an encoding
 * altered, they work on a copy, so no test affects another. Most expectations stand in tables
 * whose failing row is reported by its identifier. Both directions of the conversion have their
 * own table, and a round trip over the fine tune ties them together.
 */
#include "parameters/CatalogueCheck.h"
#include "parameters/EntryIds.h"
#include "parameters/InstrumentProtocol.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

using namespace orvane;

namespace
{
    // The identifier must be in the catalogue, since the result is dereferenced. The expectation
    // puts a mistyped identifier into the test's output.
    const ParameterSpec& entry (const char* id)
    {
        const auto* spec = findParameterSpec (id);
        EXPECT_NE (spec, nullptr) << id;
        return *spec;
    }

    // Works by pointer distance, which holds because the lookup returns a pointer into the
    // catalogue's own contiguous storage. The entry op0_level gives 71.
    size_t indexOf (const char* id)
    {
        return (size_t) (&entry (id) - getParameterCatalogue().data());
    }

    // A screen value and the number to be sent for it. The value may lie outside the entry's
    // range, to show how it is limited.
    struct ToDeviceCase
    {
        const char* id;
        float value;
        int expected;
    };

    // The opposite direction: a number as it may arrive, including negative and too large ones,
    // and the screen value it must become.
    struct FromDeviceCase
    {
        const char* id;
        int deviceValue;
        float expected;
    };
}

// Order matters here because positions serve as entry numbers elsewhere. An entry that is added,
// removed or moved must be followed in the landmarks and the counts below.
TEST (Catalogue, HasEveryEntryInOrderAndKeepsItsRules)
{
    const auto& catalogue = getParameterCatalogue();

    // Stops the test on a wrong size, because the landmarks are read without a bounds check up to
    // index 245.
    ASSERT_EQ (catalogue.size(), 246u);
    EXPECT_EQ (&catalogue, &getParameterCatalogue());
    EXPECT_TRUE (findCatalogueProblems (catalogue).isEmpty()) << findCatalogueProblems (catalogue).joinIntoString ("\n");

    // The landmarks mark where the groups begin and end. Each operator takes 10 places, so
    // op0_level at 71 puts op2_level at 91. The links fill 111 to 245, which is 135 places or 45
    // for each of the three LFOs; those of the second start at 156.
    const std::map<size_t, const char*> landmarks {
        { 0, "local_midi_channel" }, { 3, "lfo0_midi_sync" }, { 8, "algorithm" }, { 12, "vibrato_rate" }, { 15, "transpose" }, { 28, "led_brightness" }, { 29, "lfo0_rate" }, { 49, "lfo2_midi_ctrl" }, { 50, "arp_mode" }, { 54, "arp_length" }, { 55, "arp_step_0" }, { 70, "arp_step_15" }, { 71, "op0_level" }, { 91, "op2_level" }, { 110, "op3_envelope" }, { 111, "link_lfo0_op0_detune" }, { 166, "link_lfo1_op1_level" }, { 245, "link_lfo2_fat" }
    };

    for (const auto& [index, id] : landmarks)
        EXPECT_EQ (catalogue[index].id, id) << index;

    // operator[] starts a kind at 0, so a kind without entries is reported as a wrong count. The
    // four expected numbers add up to the whole catalogue: 55 + 1 + 158 + 32 = 246.
    std::map<ParameterKind, int> kinds;

    for (const auto& spec : catalogue)
        ++kinds[spec.kind];

    EXPECT_EQ (kinds[ParameterKind::Int], 55);
    EXPECT_EQ (kinds[ParameterKind::Float], 1);
    EXPECT_EQ (kinds[ParameterKind::Bool], 158);
    EXPECT_EQ (kinds[ParameterKind::Choice], 32);
}

// The lookup neither folds case nor trims spaces, and an identifier that is not found, the empty
// one included, gives a null pointer.
TEST (Catalogue, FindsEntriesByExactIdentifierOnly)
{
    EXPECT_EQ (indexOf ("op0_level"), 71u);
    EXPECT_EQ (findParameterSpec ("OP0_LEVEL"), nullptr);
    EXPECT_EQ (findParameterSpec (""), nullptr);
    EXPECT_EQ (findParameterSpec ("op0_level "), nullptr);
}

// Each row damages one thing in a fresh copy and expects the complete list of problems. This shows
// that a rule is noticed and also that it does not set off unrelated messages.
TEST (Catalogue, EachBrokenRuleIsNamedWithTheEntryThatBreaksIt)
{
    struct Break
    {
        const char* what;
        std::function<void (ParameterCatalogue&)> apply;
        juce::StringArray expected;
    };

    // The position comes from the intact shared catalogue, so an entry is still found after its
    // identifier was changed in the copy. The reference return type is needed: without it the
    // lambda would return a copy and the damage would be lost.
    const auto at = [] (ParameterCatalogue& c, const char* id) -> ParameterSpec& { return c[indexOf (id)]; };

    // A message carries the identifier the entry has after the damage, which is why the renamed
    // fat is reported as tune. One change may break two rules: a local entry given an NRPN also no
    // longer fits its place outside the patch dump.
    const Break breaks[] {
        { "a duplicate name", [&] (auto& c) { at (c, "tune").name = at (c, "algorithm").name; },
          { "tune: duplicate name" } },
        { "a duplicate id", [&] (auto& c) { at (c, "fat").id = "tune"; },
          { "tune: duplicate id" } },
        { "a local entry with an NRPN", [&] (auto& c) { at (c, "local_pass_midi").nrpn = 5; },
          { "local_pass_midi: NRPN -1 and Local encoding do not go together", "local_pass_midi: wrong patch dump membership" } },
        { "two entries sharing a number", [&] (auto& c) { at (c, "op0_level").nrpn = at (c, "op0_multiplier").nrpn; },
          { "NRPN 2001 is shared without a way to tell the entries apart" } },
        { "a choice range that does not match its texts", [&] (auto& c) { at (c, "algorithm").choices.add ("extra"); },
          { "algorithm: choice range does not match its texts" } },
        { "choice texts on a number", [&] (auto& c) { at (c, "fat").choices.add ("extra"); },
          { "fat: choice texts on a non-choice entry" } },
        { "a switch that is not 0..1", [&] (auto& c) { at (c, "midi_thru").maxValue = 2.0f; },
          { "midi_thru: switch range is not 0..1" } },
        { "a link entry on the wrong number", [&] (auto& c) { at (c, "link_lfo1_fat").nrpn = InstrumentProtocol::firstLinkNrpn; },
          { "link_lfo1_fat: malformed link entry" } },
        { "a step beyond the last", [&] (auto& c) { at (c, "arp_step_3").stepIndex = InstrumentProtocol::maxSteps; },
          { "arp_step_3: malformed step entry" } },
    };

    EXPECT_TRUE (findCatalogueProblems (getParameterCatalogue()).isEmpty());

    for (const auto& b : breaks)
    {
        // auto drops the reference, so this is a full copy and the shared catalogue stays as it
        // was for the next row.
        auto broken = getParameterCatalogue();
        b.apply (broken);
        // Comparing the joined texts makes a missing, an additional or a reordered message fail
        // alike.
        EXPECT_EQ (findCatalogueProblems (broken).joinIntoString (" | ").toStdString(), b.expected.joinIntoString (" | ").toStdString()) << b.what;
    }
}

// Covers one or more entries from each naming pattern, with the long name and the short one used
// where the owner is already clear.
TEST (Catalogue, NamesOfEachFamily)
{
    struct NameCase
    {
        const char* id;
        const char* name;
        const char* shortName;
    };

    // Identifiers count from 0 and names from 1: op3_envelope belongs to OP 4, arp_step_15 is Step
    // 16, and link_lfo0_op0_detune reads LFO 1 -> OP1. The short name of a link leaves out the
    // source but keeps the target.
    const NameCase cases[] {
        { "local_send_host_midi", "Host MIDI Output Compatibility", "Host Out" },
        { "tune", "Fine Tune", "Tune" },
        { "vibrato_rate_sync", "Vibrato Sync Division", "Vib Div" },
        { "lfo1_rate_sync", "LFO 2 Sync Division", "Sync Div" },
        { "lfo2_midi_ctrl", "LFO 3 Aftertouch", "Aftertouch" },
        { "lfo1_midi_ctrl", "LFO 2 Mod Wheel", "Mod Wheel" },
        { "arp_length", "Arp Steps", "Steps" },
        { "arp_step_15", "Arp Step 16", "Step 16" },
        { "op3_envelope", "OP 4 Envelope Mode", "Env" },
        { "op1_sustain_level", "OP 2 Sustain Level", "Sus Lvl" },
        { "link_lfo0_op0_detune", "LFO 1 -> OP1 Det", "OP1 Det" },
        { "link_lfo1_lfo2_depth", "LFO 2 -> LFO3 Depth", "LFO3 Depth" },
        { "link_lfo2_fat", "LFO 3 -> Fat", "Fat" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (entry (c.id).name, c.name) << c.id;
        EXPECT_EQ (entry (c.id).shortName, c.shortName) << c.id;
    }
}

// Checks parse() and pattern() on chosen identifiers first, then takes each catalogue entry apart
// and builds it again, and last compares the setup list with the catalogue.
TEST (Catalogue, IdentifiersAreReadAndBuiltInOnePlace)
{
    using Family = EntryIds::Parts::Family;

    // For an identifier outside the families the index is -1, the field is empty and the pattern
    // is the identifier itself, unchanged.
    struct IdCase
    {
        const char* id;
        Family family;
        int index;
        const char* field;
        const char* pattern;
    };

    // Only the number of the owner is taken out. In link_lfo0_op1_level the owner is LFO 0, while
    // op1 belongs to the target and so stays in both the field and the pattern. The number must be
    // within the instrument's counts and be followed by nothing unexpected.
    const IdCase cases[] {
        { "op2_level", Family::operatorField, 2, "level", "op#_level" },
        { "op0_rate_scaling", Family::operatorField, 0, "rate_scaling", "op#_rate_scaling" },
        { "lfo1_midi_sync", Family::lfoField, 1, "midi_sync", "lfo#_midi_sync" },
        { "link_lfo0_op1_level", Family::link, 0, "op1_level", "link_lfo#_op1_level" },
        { "link_lfo2_lfo0_rate", Family::link, 2, "lfo0_rate", "link_lfo#_lfo0_rate" },
        { "arp_step_15", Family::step, 15, "", "arp_step_#" },
        // not of a family: beyond the instrument's counts, without a number or a field, or voice-wide
        { "op4_level", Family::other, -1, "", "op4_level" },
        { "lfo3_rate", Family::other, -1, "", "lfo3_rate" },
        { "link_lfo3_fat", Family::other, -1, "", "link_lfo3_fat" },
        { "arp_step_16", Family::other, -1, "", "arp_step_16" },
        { "arp_step_1x", Family::other, -1, "", "arp_step_1x" },
        { "op1", Family::other, -1, "", "op1" },
        { "op1_", Family::other, -1, "", "op1_" },
        { "opx_level", Family::other, -1, "", "opx_level" },
        { "arp_length", Family::other, -1, "", "arp_length" },
        { "vibrato_midi_sync", Family::other, -1, "", "vibrato_midi_sync" },
        { "", Family::other, -1, "", "" },
    };

    for (const auto& c : cases)
    {
        const auto parts = EntryIds::parse (c.id);
        EXPECT_EQ (parts.family, c.family) << c.id;
        EXPECT_EQ (parts.index, c.index) << c.id;
        EXPECT_EQ (parts.field, c.field) << c.id;
        EXPECT_EQ (EntryIds::pattern (c.id), c.pattern) << c.id;
    }

    // Every identifier of a family is rebuilt from its parts, and the entry knows its owner.
    for (const auto& spec : getParameterCatalogue())
    {
        const auto parts = EntryIds::parse (spec.id);
        // The lambda is called at once, so this is the rebuilt text itself. The family other has
        // no builder and ends in the empty string.
        const auto rebuilt = [&parts]() -> juce::String {
            switch (parts.family)
            {
                case Family::operatorField: return EntryIds::ofOperator (parts.index, parts.field);
                case Family::lfoField:      return EntryIds::ofLfo (parts.index, parts.field);
                case Family::link:          return EntryIds::ofLink (parts.index, parts.field);
                case Family::step:          return EntryIds::ofStep (parts.index);
                case Family::other:         break;
            }

            return {};
        }();

        // Entries outside the families have nothing to be rebuilt from, so the comparison is
        // skipped for them.
        if (parts.family != Family::other)
        {
            EXPECT_EQ (rebuilt, spec.id);
        }

        // An entry has at most one owner, and the remaining indices stay -1. The entry
        // link_lfo1_op1_level has link source 1 but operator index -1, although its target is an
        // operator: code that filters by operator does not pick up links.
        EXPECT_EQ (spec.operatorIndex, parts.family == Family::operatorField ? parts.index : -1) << spec.id;
        EXPECT_EQ (spec.lfoIndex, parts.family == Family::lfoField ? parts.index : -1) << spec.id;
        EXPECT_EQ (spec.stepIndex, parts.family == Family::step ? parts.index : -1) << spec.id;
        EXPECT_EQ (spec.linkSource, parts.family == Family::link ? parts.index : -1) << spec.id;
        EXPECT_EQ (spec.isSetup, isSetupEntry (spec.id)) << spec.id;
    }

    // Each setup entry is in the catalogue once, and nothing else is part of the setup.
    std::set<juce::String> setupIds;

    for (const auto& setup : setupEntries)
    {
        EXPECT_NE (findParameterSpec (setup.id), nullptr) << setup.id;
        // insert() reports false in second when the identifier was already there, so a setup entry
        // listed twice fails here.
        EXPECT_TRUE (setupIds.insert (setup.id).second) << setup.id;
    }

    // All setup identifiers are known to be in the catalogue and unique by now, so equal counts
    // leave no room for a further entry marked as setup.
    EXPECT_EQ ((size_t) std::count_if (getParameterCatalogue().begin(), getParameterCatalogue().end(),
                                       [] (const ParameterSpec& spec) { return spec.isSetup; }),
               setupIds.size());
}

// Checks single numbers first, then groups all entries by NRPN to find those that share one.
// Shared numbers are allowed only where something else in the message or a switch tells the
// entries apart.
TEST (Catalogue, NrpnNumbersAndSharing)
{
    // Each operator has a block of 1000 that starts at 2000, plus the place of the field:
    // op2_level is 2000 + 2 * 1000 + 2 = 4002. This place is not the order in the catalogue, where
    // the level comes first.
    EXPECT_EQ (entry ("op0_detune").nrpn, 2000);
    EXPECT_EQ (entry ("op3_rate_scaling").nrpn, 5009);
    EXPECT_EQ (entry ("op2_level").nrpn, 4002);
    EXPECT_EQ (entry ("lfo2_midi_ctrl").nrpn, 114);
    // The links of one LFO share the number 1000 plus the LFO's index, so only the link target
    // separates them.
    EXPECT_EQ (entry ("link_lfo1_op1_level").nrpn, 1001);
    EXPECT_EQ (entry ("link_lfo1_op1_level").linkTarget, 20);
    EXPECT_EQ (entry ("link_lfo2_op2_detune").linkTarget, 9);
    EXPECT_EQ (entry ("link_lfo2_op1_detune").linkTarget, 18);
    EXPECT_EQ (entry ("arp_length").nrpn, -1);
    EXPECT_FALSE (entry ("arp_length").inPatchDump);

    int belowHundred = 0;
    // Holds pointers into the shared catalogue, in catalogue order. The check of the pairs below
    // relies on that order.
    std::map<int, std::vector<const ParameterSpec*>> byNrpn;

    for (const auto& spec : getParameterCatalogue())
    {
        // Entries without an NRPN all hold -1 and must stay out, or they would look like one large
        // group sharing a number.
        if (spec.nrpn >= 0)
            byNrpn[spec.nrpn].push_back (&spec);

        if (spec.nrpn >= 0 && spec.nrpn < 100)
            ++belowHundred;
    }

    EXPECT_EQ (belowHundred, 1);   // midi_feedback, NRPN 11

    // the five rate/sync division pairs, the steps and the three link groups are the only sharers
    std::map<int, size_t> shared;

    for (const auto& [nrpn, entries] : byNrpn)
        if (entries.size() > 1)
            shared[nrpn] = entries.size();

    // The number of entries on each shared NRPN: 2 for a rate and its sync division, 16 for the
    // steps, and 45 for the links of each LFO. Any other number in the result means two entries
    // collide.
    const std::map<int, size_t> expected { { 222, 2 }, { 223, 2 }, { 224, 2 }, { 302, 2 }, { 304, 16 }, { 501, 2 }, { 1000, 45 }, { 1001, 45 }, { 1002, 45 } };
    EXPECT_EQ (shared, expected);

    // rate first, gated on its switch at 0; the sync division gated on it at 1
    for (auto nrpn : { 222, 223, 224, 302, 501 })
    {
        // Both entries name the same switch with opposite values, so exactly one of them is in
        // force at a time and an arriving number can be assigned to it.
        const auto& pair = byNrpn[nrpn];
        EXPECT_TRUE (pair[0]->id.endsWith ("_rate")) << nrpn;
        EXPECT_EQ (pair[0]->conditionValue, 0);
        EXPECT_EQ (pair[1]->conditionValue, 1);
        EXPECT_EQ (pair[0]->conditionId, pair[1]->conditionId);
        EXPECT_TRUE (pair[0]->conditionId.endsWith ("_midi_sync"));
    }
}

// Loops over the catalogue instead of a list of fields, so a field added to the operators is
// expected to default to 0 until it gets a value here.
TEST (Catalogue, DefaultsOfOperatorsAndSteps)
{
    for (int op = 0; op < 4; ++op)
    {
        // The prefix has to stand at the start of the identifier, which keeps out links such as
        // link_lfo0_op0_detune.
        const auto prefix = "op" + juce::String (op) + "_";

        for (const auto& spec : getParameterCatalogue())
        {
            if (! spec.id.startsWith (prefix))
                continue;

            // Takes everything after the first underscore, so op1_sustain_level gives
            // sustain_level and is not confused with level.
            const auto suffix = spec.id.fromFirstOccurrenceOf ("_", false, false);
            const auto expected = suffix == "sustain_level" ? 15.0f : suffix == "level"    ? 63.0f
                                                                  : suffix == "multiplier" ? 1.0f
                                                                  : suffix == "detune"     ? 3.0f
                                                                                           : 0.0f;
            EXPECT_FLOAT_EQ (spec.defaultValue, expected) << spec.id;
        }
    }

    // The first step differs from the others: it starts at 0 and the remaining 15 at 128, the top
    // of the step range.
    EXPECT_FLOAT_EQ (entry ("arp_step_0").defaultValue, 0.0f);

    for (int i = 1; i < 16; ++i)
        EXPECT_FLOAT_EQ (entry (("arp_step_" + juce::String (i)).toRawUTF8()).defaultValue, 128.0f);

    EXPECT_FLOAT_EQ (entry ("volume").defaultValue, 50.0f);
    EXPECT_FLOAT_EQ (entry ("led_brightness").defaultValue, 8.0f);
    EXPECT_FLOAT_EQ (entry ("local_pass_midi").defaultValue, 1.0f);
}

// Results are whole numbers, rounded and kept within limits. Direct rounds halves to the even
// neighbour, so 0.5 gives 0 and 1.5 gives 2, and stops at 16383, the largest 14-bit number.
// Shifted multiplies by a power of two: algorithm 7 is 7 * 32 = 224. Scaled spreads the range over
// 0..255: vibrato_rate 16 is 16 * 255 / 31 = 131.6, sent as 132.
TEST (Catalogue, ToDeviceValueForEveryEncoding)
{
    // The packed encodings carry more than the value. A step adds 256 times its index: step 3 at 0
    // is 3 * 256 + 127 = 895, and at 128 it is 1023. A link sends twice its target plus the
    // switch, so target 20 gives 40 or 41. Quarters sends 64 for each unit above 1, hence 4 gives
    // 192. The limits apply to the value before it is packed, so a step that is too large does not
    // run into the next step's numbers.
    const ToDeviceCase cases[] {
        // Direct / Local
        { "led_brightness", 8.0f, 8 },
        { "transpose", 3.0f, 3 },
        { "op2_envelope", 2.0f, 2 },
        { "led_brightness", 20000.0f, 16383 },
        { "led_brightness", -4.0f, 0 },
        { "local_midi_channel", 15.0f, 15 },
        { "led_brightness", 0.5f, 0 },
        { "led_brightness", 1.5f, 2 },
        { "led_brightness", -0.5f, 0 },
        // Shifted
        { "algorithm", 7.0f, 224 },
        { "algorithm", 8.0f, 256 },
        { "feedback", 7.0f, 224 },
        { "glide", 15.0f, 240 },
        { "op1_multiplier", 0.0f, 0 },
        { "op1_multiplier", 15.0f, 240 },
        { "op0_detune", 3.0f, 96 },
        { "op3_level", 63.0f, 252 },
        { "algorithm", -3.0f, 0 },
        { "algorithm", 1.0e9f, 16383 },
        // Scaled
        { "fat", 63.0f, 255 },
        { "fat", 0.0f, 0 },
        { "fat", 1.0f, 4 },
        { "volume", 50.0f, 202 },
        { "vibrato_rate", 31.0f, 255 },
        { "vibrato_rate", 16.0f, 132 },
        { "fat", 100.0f, 255 },
        { "fat", -5.0f, 0 },
        // Bipolar
        { "tune", -32.0f, 0 },
        { "tune", -0.3f, 127 },
        { "tune", 0.0f, 128 },
        { "tune", 0.2f, 128 },
        { "tune", 32.0f, 255 },
        { "tune", 50.0f, 255 },
        { "tune", -50.0f, 0 },
        // SyncDivision
        { "arp_rate_sync", 12.0f, 255 },
        { "arp_rate_sync", 5.0f, 110 },
        { "arp_rate_sync", 20.0f, 255 },
        { "arp_rate_sync", -1.0f, 0 },
        // Quarters
        { "arp_range", 1.0f, 0 },
        { "arp_range", 4.0f, 192 },
        { "arp_range", 0.0f, 0 },
        { "arp_range", 7.0f, 192 },
        // Step
        { "arp_step_3", 0.0f, 895 },
        { "arp_step_3", -127.0f, 768 },
        { "arp_step_3", 128.0f, 1023 },
        { "arp_step_15", -127.0f, 3840 },
        { "arp_step_0", -200.0f, 0 },
        { "arp_step_3", 500.0f, 1023 },
        // LinkBit
        { "link_lfo1_op1_level", 0.0f, 40 },
        { "link_lfo1_op1_level", 1.0f, 41 },
        { "link_lfo0_algorithm", 1.0f, 85 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (entry (c.id).toDeviceValue (c.value), c.expected) << c.id << " " << c.value;
}

// Arriving numbers need not be ones this side would send, so each encoding must bring them into
// the entry's range. Shifted drops the low bits: 255 still reads as algorithm 7 and 31 as 0.
// Scaled keeps the fraction, so fat 128 becomes about 31.6 and is not rounded.
TEST (Catalogue, FromDeviceValueForEveryEncoding)
{
    // A step uses only the low byte: 1023 leaves 255, and 255 - 127 = 128, while a plain 127 gives
    // 0. A link looks at the switch, so 41 is on and 40 is off. Sync divisions are bands, with 21
    // still in the first and 22 opening the second.
    const FromDeviceCase cases[] {
        { "led_brightness", 7, 7.0f },
        { "led_brightness", 300, 15.0f },
        { "led_brightness", -3, 0.0f },
        { "op2_envelope", 7, 2.0f },
        { "algorithm", 224, 7.0f },
        { "algorithm", 255, 7.0f },
        { "algorithm", 31, 0.0f },
        { "glide", 255, 15.0f },
        { "op1_multiplier", 255, 15.0f },
        { "op3_level", 3, 0.0f },
        { "algorithm", -64, 0.0f },
        { "fat", 255, 63.0f },
        { "fat", 128, 63.0f * 128.0f / 255.0f },
        { "fat", 1000, 63.0f },
        { "fat", -9, 0.0f },
        { "tune", 0, -32.0f },
        { "tune", 64, -16.0f },
        { "tune", 128, 0.0f },
        { "tune", 255, 32.0f },
        { "tune", 145, 4.5f },
        { "tune", 129, 0.5f },
        { "arp_rate_sync", 21, 0.0f },
        { "arp_rate_sync", 22, 1.0f },
        { "arp_rate_sync", 100, 4.0f },
        { "arp_rate_sync", 254, 11.0f },
        { "arp_rate_sync", 255, 12.0f },
        { "arp_rate_sync", 9998, 12.0f },
        { "arp_rate_sync", 10000, 0.0f },
        { "arp_rate_sync", -7, 0.0f },
        { "arp_range", 63, 1.0f },
        { "arp_range", 64, 2.0f },
        { "arp_range", 300, 4.0f },
        { "arp_range", -5, 1.0f },
        { "arp_step_3", 1023, 128.0f },
        { "arp_step_3", 127, 0.0f },
        { "arp_step_3", 3 * 256 + 255, 128.0f },
        { "link_lfo2_fat", 41, 1.0f },
        { "link_lfo2_fat", 40, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (entry (c.id).fromDeviceValue (c.deviceValue), c.expected) << c.id << " " << c.deviceValue;

    // every band boundary of the sync divisions maps back to its own index
    const auto& sync = entry ("lfo0_rate_sync");

    // Each table value must read back as its own index, or a division sent out would return from
    // the instrument as its neighbour.
    for (size_t i = 0; i < syncDivisionValues.size(); ++i)
        EXPECT_FLOAT_EQ (sync.fromDeviceValue (syncDivisionValues[i]), (float) i);

    // what arrives from the instrument goes back out unchanged
    const auto& tune = entry ("tune");

    // Tries all 256 numbers; 145 reads as 4.5 and must go out as 145 again. If one failed, a
    // received tuning would shift when it is sent back.
    for (int v = 0; v <= 255; ++v)
        EXPECT_EQ (tune.toDeviceValue (tune.fromDeviceValue (v)), v);
}

// Works on changed copies of entries, to reach states the catalogue itself does not contain.
TEST (Catalogue, UnknownEncodingsAndNonNumbers)
{
    auto spec = entry ("volume");
    // An enum can hold a value without an enumerator. Such an encoding must send 0 and read as the
    // entry's default, here 50, instead of passing the number through.
    spec.encoding = static_cast<DeviceEncoding> (9);
    EXPECT_EQ (spec.toDeviceValue (10.0f), 0);
    EXPECT_FLOAT_EQ (spec.fromDeviceValue (10), 50.0f);

    spec.encoding = static_cast<DeviceEncoding> (-1);
    EXPECT_EQ (spec.toDeviceValue (10.0f), 0);
    EXPECT_FLOAT_EQ (spec.fromDeviceValue (10), 50.0f);

    // Shifted uses only the low byte of its shift, modulo 32
    auto shifted = entry ("algorithm");
    // 0x105 is 261, and its low byte is 5, so the result is again 7 * 32 = 224. The reduction is
    // needed because C++ does not define a shift by the full width of the type or more.
    shifted.shift = 0x105;   // low byte 5
    EXPECT_EQ (shifted.toDeviceValue (7.0f), 224);
    shifted.shift = 37;   // 37 mod 32 = 5
    EXPECT_EQ (shifted.fromDeviceValue (224), 7.0f);

    auto link = entry ("link_lfo0_fat");
    // Without a target there is no number to send. Twice -1 plus the switch would give -1, so the
    // result must be 0 even when the link is on.
    link.linkTarget = -1;
    EXPECT_EQ (link.toDeviceValue (1.0f), 0);

    for (const auto& s : getParameterCatalogue())
    {
        // Converting a NaN or a float too large for an int is undefined in C++, so each encoding
        // has to catch both before the conversion. Whatever it chooses must fit the 14 bits of an
        // NRPN value, 0..16383.
        const auto nanValue = s.toDeviceValue (std::numeric_limits<float>::quiet_NaN());
        const auto hugeValue = s.toDeviceValue (std::numeric_limits<float>::max());
        EXPECT_TRUE (nanValue >= 0 && nanValue <= 16383) << s.id;
        EXPECT_TRUE (hugeValue >= 0 && hugeValue <= 16383) << s.id;
    }
}
