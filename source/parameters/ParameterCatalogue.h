#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

/** Which plug-in parameter class a catalogue entry becomes. */
enum class ParameterKind : int
{
    Int = 0,
    Float = 1,
    Bool = 2,
    Choice = 3
};

/** How a parameter value is written into a 14-bit NRPN data value and read back. */
enum class DeviceEncoding : int
{
    Local = 0,
    Direct = 1,
    Shifted = 2,
    Scaled = 3,
    Bipolar = 4,
    SyncDivision = 5,
    Quarters = 6,
    Step = 7,
    LinkBit = 8
};

/** One entry of the parameter catalogue: a plain, copyable record. */
struct ParameterSpec
{
    ParameterSpec() = default;

    /** Makes a Choice entry whose range is the choice indices. */
    ParameterSpec (juce::String id, juce::String name, juce::String shortName, int nrpn,
                   juce::StringArray choices, int defaultIndex, DeviceEncoding encoding);

    /** The 14-bit NRPN data value (0..16383) for a value in the entry's own units. */
    int toDeviceValue (float value) const noexcept;

    /** The value in the entry's own units for a received data value (not yet clamped). */
    float fromDeviceValue (int deviceValue) const noexcept;

    juce::String id;
    juce::String name;
    juce::String shortName;
    ParameterKind kind = ParameterKind::Int;
    DeviceEncoding encoding = DeviceEncoding::Direct;
    int nrpn = -1;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float defaultValue = 0.0f;
    int shift = 0;
    int linkTarget = -1;
    int linkSource = -1;
    int stepIndex = -1;
    bool inPatchDump = true;
    juce::String conditionId;
    int conditionValue = -1;
    juce::StringArray choices;
};

using ParameterCatalogue = std::vector<ParameterSpec>;

/** One row of the table of what an LFO can be linked to. */
struct LinkTarget
{
    int bit;
    juce::String targetId;
    juce::String label;
};

/** Device values of the thirteen sync division choices. */
extern const std::array<int, 13> syncDivisionValues;

/** The 45 link targets, in the order of the link entries of each LFO: each operator's fields
    the LFOs reach, then the LFOs' own rate and depth and the voice-wide targets. */
const std::vector<LinkTarget>& getLinkTargets();

/** The setup: the entries CONFIG shows, which are not part of a sound. The editor's own
    settings (channel, pass MIDI, HOST OUT) and the instrument-wide switches (THRU, PICKUP,
    FEEDBACK, CH3 STEREO, MPE, IGNORE VOL, FAT SPREAD, LED). Loading, comparing or replacing a
    sound keeps them as they are; a dump received from the instrument sets them. */
extern const std::array<const char*, 11> setupEntryIds;

/** Whether the entry with this identifier belongs to the setup rather than to the sound. */
bool isSetupEntry (const juce::String& id) noexcept;

/** The catalogue, built on first use; it never changes afterwards. */
const ParameterCatalogue& getParameterCatalogue();

/** The entry with exactly this identifier, or nullptr. */
const ParameterSpec* findParameterSpec (const juce::String& id);

/** The entry with this identifier; for an identifier that is not in the catalogue (a typo), an
    assertion in debug builds and the first entry otherwise, so that a control still binds. */
const ParameterSpec& findParameterSpecOrFirst (const juce::String& id);

/** Describes every broken catalogue rule (unique names, kinds, shared NRPNs ...); empty when all hold. */
juce::StringArray findCatalogueProblems (const ParameterCatalogue& catalogue);

/** Rounds like juce::roundToInt, but maps NaN to 0 and saturates values beyond the int range. */
int roundToIntSaturating (float value) noexcept;

/** The arp_mode values of the step sequencer ("Seq 1", "Seq 2"), in which steps are sent. */
constexpr int firstSequencerMode = 6;
constexpr int secondSequencerMode = 7;

/** Whether an entry with a gating condition is active while its gating parameter has this
    (rounded) value; an entry without a condition always is. */
bool isConditionMet (const ParameterSpec& spec, int gateValue) noexcept;

/** Whether a step (0..15) is active in this arpeggiator mode with this sequence length
    (choice index: steps 0..arpLength play). */
bool isStepActive (int stepIndex, int arpMode, int arpLength) noexcept;
