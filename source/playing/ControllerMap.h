#pragma once

#include "link/ControllerInbox.h"
#include "playing/ControllerSource.h"

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace orvane
{

/** MIDI learn's mappings: which controller moves which entry, over what part of the entry's
    range (low above high turns the direction round) and how the controller counts. An entry has
    at most one controller; a controller may move several entries (a macro).

    The map belongs to the setup, not to a sound: it is kept in the saved state and in a small
    file of its own (to share a controller's map), both read back with anything unknown or out
    of range left out. Message thread. */
class ControllerMap
{
public:
    /** How a 7-bit control change counts. The relative encodings are the three that controllers
        send for endless encoders; 14-bit pairs, NRPNs and pitch bend are always absolute. */
    enum class Mode
    {
        absolute,
        relativeTwosComplement,   // 1..63 up, 127..65 down (127 is one down)
        relativeSignedBit,        // 1..63 up, 65..127 down (65 is one down)
        relativeOffset64          // 65.. up, ..63 down (64 stays)
    };

    struct Mapping
    {
        ControllerSource source;
        juce::String entryId;
        float low = 0.0f, high = 1.0f;   // where the controller's ends put the entry (normalised)
        Mode mode = Mode::absolute;
    };

    const std::vector<Mapping>& getMappings() const noexcept { return mappings; }
    const Mapping* find (const juce::String& entryId) const noexcept;
    Mapping* find (const juce::String& entryId) noexcept;

    /** Maps an entry to a controller. Unless it joins the controller's macro, the controller's
        other entries let it go (learning a mapped controller moves its mapping). An entry mapped
        before keeps its range and mode only if its controller stays the same. (Both are taken
        by value: a caller may name them from a mapping that this changes.) */
    void map (juce::String entryId, ControllerSource source, bool joinMacro);
    bool forget (juce::String entryId);

    /** How a controller was last heard (a 14-bit pair or not), for its name. */
    void heard (const ControllerSource& source) noexcept;
    void clear() { mappings.clear(); }

    /** The steps a relative encoding's data byte counts (0 for a move of none). */
    static int relativeSteps (Mode mode, int value) noexcept;
    static juce::String describe (Mode mode);

    /** What the inbox must take for these mappings: each mapped controller (with its fine half),
        every NRPN controller on a channel with a mapped NRPN, pitch bend. */
    ControllerInbox::Claims getClaims() const;

    /** The saved state's form and a map file's. Reading replaces the map; an entry the
        catalogue does not know (isKnown) and a controller no text names are left out. */
    juce::ValueTree toValueTree() const;
    void readFrom (const juce::ValueTree& tree, const std::function<bool (const juce::String&)>& isKnown);

    static const juce::Identifier treeType;

private:
    std::vector<Mapping> mappings;
};

} // namespace orvane
