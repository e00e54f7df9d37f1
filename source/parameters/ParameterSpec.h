#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace orvane
{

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
    int operatorIndex = -1;   // the operator (0..3) whose field this is; -1 for none
    int lfoIndex = -1;        // the LFO (0..2) whose field this is; -1 for none (links: linkSource)
    bool isSetup = false;     // part of the setup, not of the sound
    bool inPatchDump = true;
    juce::String conditionId;
    int conditionValue = -1;
    juce::StringArray choices;
};

/** Device values of the thirteen sync division choices. */
extern const std::array<int, 13> syncDivisionValues;

/** Rounds like juce::roundToInt, but maps NaN to 0 and saturates values beyond the int range. */
int roundToIntSaturating (float value) noexcept;

} // namespace orvane
