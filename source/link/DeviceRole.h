#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace orvane
{

/** The MIDI devices the user chooses on CONFIG. */
enum class DeviceRole
{
    midiIn,       // the instrument's answers and NRPNs
    midiOut,      // the instrument's edits, dumps and notes
    keyboardIn    // a keyboard whose notes play the instrument through MIDI OUT
};

/** One description of a device role: what CONFIG calls it, which way it goes, whether the link
    needs it, and where the saved state keeps the choice. */
struct DeviceRoleInfo
{
    DeviceRole role;
    const char* label;
    bool isInput;
    bool isPartOfLink;          // shown as a warning while nothing is chosen
    const char* idProperty;     // the chosen device's identifier in the saved state
    const char* nameProperty;   // its name, to show it while it is absent
    const char* description;
};

// The property names are those of the saved states already out there.
// clang-format off
inline constexpr std::array deviceRoles {
    DeviceRoleInfo { DeviceRole::midiIn, "MIDI IN", true, true, "directMidiInputIdentifier", "directMidiInputName",
                     "The MIDI input the instrument's MIDI out is connected to: its answers, dumps and knob moves come in here." },
    DeviceRoleInfo { DeviceRole::midiOut, "MIDI OUT", false, true, "directMidiOutputIdentifier", "directMidiOutputName",
                     "The MIDI output the instrument's MIDI in is connected to: every edit, dump and note goes out here." },
    DeviceRoleInfo { DeviceRole::keyboardIn, "KEYBOARD IN", true, false, "keyboardMidiInputIdentifier", "keyboardMidiInputName",
                     "A MIDI keyboard whose notes, pitch bend, aftertouch, modulation and sustain play the instrument through MIDI OUT, on its channel." },
};
// clang-format on

namespace DeviceRoles
{
    /** The description of a role. */
    const DeviceRoleInfo& of (DeviceRole role) noexcept;

    /** Where the saved state keeps a role's chosen device and its name. */
    juce::Identifier idProperty (DeviceRole role);
    juce::Identifier nameProperty (DeviceRole role);
}

} // namespace orvane
