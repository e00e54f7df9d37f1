#pragma once

#include "parameters/ParameterSpec.h"

#include <array>
#include <vector>

namespace orvane
{

using ParameterCatalogue = std::vector<ParameterSpec>;

/** One row of the table of what an LFO can be linked to. */
struct LinkTarget
{
    int bit;
    juce::String targetId;
    juce::String label;
};

/** The 45 link targets, in the order of the link entries of each LFO: each operator's fields
    the LFOs reach, then the LFOs' own rate and depth and the voice-wide targets. */
const std::vector<LinkTarget>& getLinkTargets();

/** How CONFIG shows a setup entry. */
enum class SetupControl
{
    list,
    knob,
    toggle
};

/** One entry of the setup, with its label on CONFIG. */
struct SetupEntry
{
    const char* id;
    const char* label;
    SetupControl control;
};

/** The setup: the entries CONFIG shows, which are not part of a sound, in CONFIG's order. The
    editor's own settings (channel, pass MIDI, HOST OUT) and the instrument-wide switches (THRU,
    PICKUP, FEEDBACK, CH3 STEREO, MPE, IGNORE VOL, FAT SPREAD, LED). Loading, comparing or
    replacing a sound keeps them as they are; a dump received from the instrument sets them. */
// clang-format off
inline constexpr std::array setupEntries {
    SetupEntry { "local_midi_channel",   "CHANNEL",    SetupControl::list },
    SetupEntry { "local_pass_midi",      "PASS MIDI",  SetupControl::toggle },
    SetupEntry { "local_send_host_midi", "HOST OUT",   SetupControl::toggle },
    SetupEntry { "midi_thru",            "THRU",       SetupControl::toggle },
    SetupEntry { "param_pickup",         "PICKUP",     SetupControl::toggle },
    SetupEntry { "midi_feedback",        "FEEDBACK",   SetupControl::toggle },
    SetupEntry { "ch3_mode",             "CH3 STEREO", SetupControl::toggle },
    SetupEntry { "mpe_mode",             "MPE",        SetupControl::toggle },
    SetupEntry { "preset_volume",        "IGNORE VOL", SetupControl::toggle },
    SetupEntry { "fat_spread_mode",      "FAT SPREAD", SetupControl::toggle },
    SetupEntry { "led_brightness",       "LED",        SetupControl::knob },
};
// clang-format on

/** The identifiers of the setup entries, in the same order. */
inline constexpr auto setupEntryIds = []
{
    std::array<const char*, setupEntries.size()> ids {};

    for (size_t i = 0; i < ids.size(); ++i)
        ids[i] = setupEntries[i].id;

    return ids;
}();

/** The identifier of HOST OUT, the setup entry that routes the link through the host. */
inline constexpr const char* hostOutEntryId = "local_send_host_midi";

/** Whether the entry with this identifier belongs to the setup rather than to the sound. */
bool isSetupEntry (const juce::String& id) noexcept;

/** The catalogue, built on first use; it never changes afterwards. */
const ParameterCatalogue& getParameterCatalogue();

/** The entry with exactly this identifier, or nullptr. */
const ParameterSpec* findParameterSpec (const juce::String& id);

/** The entry with this identifier; for an identifier that is not in the catalogue (a typo), an
    assertion in debug builds and the first entry otherwise, so that a control still binds. */
const ParameterSpec& findParameterSpecOrFirst (const juce::String& id);

/** The arp_mode values of the step sequencer ("Seq 1", "Seq 2"), in which steps are sent. */
constexpr int firstSequencerMode = 6;
constexpr int secondSequencerMode = 7;

/** A sequence step's value that rests (plays no note); below it, semitones from the held key. */
constexpr int stepRest = 128;

/** Whether an entry with a gating condition is active while its gating parameter has this
    (rounded) value; an entry without a condition always is. */
bool isConditionMet (const ParameterSpec& spec, int gateValue) noexcept;

/** Whether a step (0..15) is active in this arpeggiator mode with this sequence length
    (choice index: steps 0..arpLength play). */
bool isStepActive (int stepIndex, int arpMode, int arpLength) noexcept;

} // namespace orvane
