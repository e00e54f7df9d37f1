#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace orvane
{

/** A knob, slider or wheel of a MIDI controller as MIDI learn knows it: a control change (7-bit,
    or a 14-bit pair of a controller 0..31 and the one 32 above it), an NRPN, or pitch bend, on
    a channel. A control change is the same knob whether its 14-bit partner has been seen or
    not: fine only says how it was last heard. */
struct ControllerSource
{
    enum class Kind
    {
        controlChange,
        nrpn,
        pitchBend
    };

    Kind kind = Kind::controlChange;
    int channel = 1;   // 1..16
    int number = 0;    // controller 0..127, NRPN 0..16383; 0 for pitch bend
    bool fine = false;

    bool operator== (const ControllerSource& other) const noexcept
    {
        return kind == other.kind && channel == other.channel && number == other.number;
    }

    bool operator!= (const ControllerSource& other) const noexcept { return ! operator== (other); }

    /** As the editor names it: "CC 74 (ch 1)", "CC 1+33 (14-bit, ch 1)", "NRPN 1234 (ch 1)",
        "Pitch bend (ch 1)". */
    juce::String describe() const;

    /** As a map file keeps it ("cc 1 74", "nrpn 1 1234", "bend 1"), and read back; nothing for
        a text that names no controller. */
    juce::String toText() const;
    static std::optional<ControllerSource> fromText (const juce::String& text);
};

} // namespace orvane
