/*
 * Gives a controller two texts: a readable name for display and a compact form for storage, which
 * can be parsed back. The parser checks word count, digits and ranges before it returns a source,
 * so what it yields has a channel from 1 to 16 and a number that fits its kind.
 */
#include "playing/ControllerSource.h"

namespace orvane
{

juce::String ControllerSource::describe() const
{
    const auto onChannel = "ch " + juce::String (channel);

    switch (kind)
    {
        case Kind::nrpn: return "NRPN " + juce::String (number) + " (" + onChannel + ")";
        case Kind::pitchBend: return "Pitch bend (" + onChannel + ")";
        case Kind::controlChange: break;
    }

    if (fine && number < 32)
        return "CC " + juce::String (number) + "+" + juce::String (number + 32) + " (14-bit, " + onChannel + ")";

    return "CC " + juce::String (number) + " (" + onChannel + ")";
}

juce::String ControllerSource::toText() const
{
    switch (kind)
    {
        case Kind::nrpn: return "nrpn " + juce::String (channel) + " " + juce::String (number);
        case Kind::pitchBend: return "bend " + juce::String (channel);
        case Kind::controlChange: break;
    }

    return (fine ? "cc14 " : "cc ") + juce::String (channel) + " " + juce::String (number);
}

std::optional<ControllerSource> ControllerSource::fromText (const juce::String& text)
{
    const auto words = juce::StringArray::fromTokens (text.trim(), " ", "");

    // Digits only and at most two of them, so signs are refused and the conversion to an int
    // cannot overflow.
    if (words.size() < 2 || ! words[1].containsOnly ("0123456789") || words[1].length() > 2)
        return std::nullopt;

    ControllerSource source;
    source.channel = words[1].getIntValue();

    // The JUCE helper accepts 0, so channel 0 has to be refused separately.
    if (! juce::isPositiveAndNotGreaterThan (source.channel, 16) || source.channel == 0)
        return std::nullopt;

    const auto kindWord = words[0].toLowerCase();

    if (kindWord == "bend" && words.size() == 2)
    {
        source.kind = Kind::pitchBend;
        return source;
    }

    // Five digits are enough for 16383 and still fit an int; the exact limit depends on the kind
    // and is checked below.
    if (words.size() != 3 || ! words[2].containsOnly ("0123456789") || words[2].length() > 5)
        return std::nullopt;

    source.number = words[2].getIntValue();

    if (kindWord == "nrpn" && source.number < 16384)
    {
        source.kind = Kind::nrpn;
        return source;
    }

    if ((kindWord == "cc" || kindWord == "cc14") && source.number < 128)
    {
        // Only controllers 0 to 31 have a fine partner, so "cc14 1 40" is read as plain controller
        // 40 on channel 1.
        source.fine = kindWord == "cc14" && source.number < 32;
        return source;
    }

    return std::nullopt;
}

} // namespace orvane
