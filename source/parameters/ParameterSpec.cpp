/*
 * Converts a parameter between its own units and the 14-bit NRPN data value. Two switches over the
 * entry's encoding do the work, one for each direction, and their cases form pairs: a change to
 * one needs the matching change in the other. Sending clamps to what the data value can hold,
 * while reading mostly clamps to the entry's own range. Both directions depend only on the
 * record's fields and keep no state.
 */
#include "parameters/ParameterSpec.h"

#include "parameters/InstrumentProtocol.h"

#include <cmath>

namespace orvane
{

// Indexed by choice. Each value lies within its own band in syncDivisionIndexFor, so a division
// that is sent reads back as the same index: 95 is index 4, and 85 to 106 read as 4.
const std::array<int, 13> syncDivisionValues { 0, 30, 50, 70, 95, 110, 135, 160, 180, 200, 220, 240, 255 };

int roundToIntSaturating (float value) noexcept
{
    // NaN fails every comparison, so it would pass through the clamp below and has to be caught
    // first.
    if (std::isnan (value))
        return 0;

    // A float holds 1.0e9 exactly and it fits an int, so the rounding never sees a value it cannot
    // convert.
    constexpr float limit = 1.0e9f;
    return juce::roundToInt (juce::jlimit (-limit, limit, value));
}

namespace
{
    using InstrumentProtocol::maxDeviceValue;

    // Takes 64 bits so that a large shifted product is clamped before it is narrowed to int.
    int clampDevice (juce::int64 value) noexcept
    {
        return (int) juce::jlimit ((juce::int64) 0, (juce::int64) maxDeviceValue, value);
    }

    // Brings any shift into 0..31, since shifting an int by a negative count or by 32 or more is
    // undefined.
    int shiftAmount (int shift) noexcept
    {
        return (shift & 0xff) % 32;
    }

    float scaledDeviceValue (float x, float minValue, float maxValue) noexcept
    {
        const auto range = maxValue - minValue;
        // An empty range gives 0 instead of dividing by zero. Otherwise 20 in a range of 0..100
        // becomes 51.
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

        // Counts the bands that have begun: 100 has passed 22, 43, 64 and 85, so the index is 4.
        for (auto start : bandStarts)
            if (v >= start)
                ++index;

        return index;
    }
}

// maxValue reads the size of choicesToUse before choices moves from it. Members are initialised in
// the order they are declared, so maxValue must stay declared ahead of choices.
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
            // Multiplies in 64 bits instead of shifting, which also keeps negative values well
            // defined: 5 with a shift of 7 gives 640.
            return clampDevice ((juce::int64) n * ((juce::int64) 1 << shiftAmount (shift)));

        case DeviceEncoding::Scaled:
            return (int) scaledDeviceValue (value, minValue, maxValue);

        case DeviceEncoding::Bipolar:
        {
            // The two halves have centres one apart so that both ends fit a byte: -32 gives 0, 0
            // gives 128 and 32 gives 255.
            const auto c = value <= 0.0f ? value * 4.0f + 128.0f : value * 4.0f + 127.0f;
            return juce::jlimit (0, 255, roundToIntSaturating (c));
        }

        case DeviceEncoding::SyncDivision:
            return syncDivisionValues[(size_t) juce::jlimit (0, 12, n)];

        case DeviceEncoding::Quarters:
            return (juce::jlimit (1, 4, n) - 1) * 64;

        case DeviceEncoding::Step:
        {
            // The low byte carries the biased pitch and the bits above it the step's index, so
            // step 2 starts at 512.
            const auto g = juce::jlimit<juce::int64> (0, InstrumentProtocol::maxStepByte, (juce::int64) n + InstrumentProtocol::stepBias);
            const auto combined = (juce::int64) stepIndex * 256 + g;
            return combined > 0 ? clampDevice (combined) : 0;
        }

        case DeviceEncoding::LinkBit:
            // The lowest bit is the switch and the rest is the target: target 3 gives 7 when on
            // and 6 when off.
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
            // The bits below the shift are dropped, so with a shift of 7 everything from 640 to
            // 767 reads as 5.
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
            // Each quarter covers 64 values: 130 gives 2 and reads as 3. A negative value reads as
            // 1, and anything from 192 up as 4.
            const auto e = v >> 6;
            return e < 0 ? 1.0f : (float) (juce::jmin (e, 3) + 1);
        }

        case DeviceEncoding::Step:
            // Drops the step's index and removes the bias. The result is not clamped to the
            // entry's range.
            return (float) ((v & 0xff) - InstrumentProtocol::stepBias);

        case DeviceEncoding::LinkBit:
            return (v & 1) != 0 ? 1.0f : 0.0f;

        default:
            return defaultValue;
    }
}

} // namespace orvane
