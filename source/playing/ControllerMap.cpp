/*
 * Holds the mappings in one list, in which an entry id appears at most once; both learning and
 * loading keep to that. The inbox's claims and the saved tree are worked out from the list on
 * request, so they are snapshots that a later change does not update. Pointers handed out by a
 * lookup point into the list and must not be kept across a call that adds or removes mappings.
 */
#include "playing/ControllerMap.h"

#include "playing/ControllerDecoder.h"

#include <algorithm>

namespace orvane
{

const juce::Identifier ControllerMap::treeType ("CONTROLLER_MAP");

namespace
{
    const juce::Identifier mappingType ("MAPPING");
    const juce::Identifier controllerProperty ("controller");
    const juce::Identifier entryProperty ("entry");
    const juce::Identifier lowProperty ("low");
    const juce::Identifier highProperty ("high");
    const juce::Identifier modeProperty ("mode");

    // Indexed by the Mode value when saving and turned back into one when loading, so the order
    // must match the enum. The texts are the saved form: renaming one makes files that hold the
    // old name load as absolute.
    constexpr const char* modeNames[] { "absolute", "relative-twos-complement", "relative-signed-bit", "relative-offset-64" };
}

const ControllerMap::Mapping* ControllerMap::find (const juce::String& entryId) const noexcept
{
    const auto found = std::find_if (mappings.begin(), mappings.end(), [&] (const auto& m) { return m.entryId == entryId; });
    return found != mappings.end() ? &*found : nullptr;
}

ControllerMap::Mapping* ControllerMap::find (const juce::String& entryId) noexcept
{
    return const_cast<Mapping*> (std::as_const (*this).find (entryId));
}

void ControllerMap::map (juce::String entryId, ControllerSource source, bool joinMacro)
{
    Mapping mapping { source, entryId };

    // Copied before the erase below, which invalidates the pointer. Source equality ignores the
    // fine flag, so a knob now heard as 14-bit still keeps its range and mode.
    if (const auto* before = find (entryId); before != nullptr && before->source == source)
        mapping = *before;

    mapping.source.fine = source.fine;

    // The entry's old mapping goes in either case. If controller 74 moves entry A and is then
    // learned for B, A is dropped too unless B joins the macro, in which case both stay.
    mappings.erase (std::remove_if (mappings.begin(), mappings.end(),
                                    [&] (const auto& m) { return m.entryId == entryId || (! joinMacro && m.source == source); }),
                    mappings.end());

    // Brings the controller's remaining mappings to the same fine flag, so that a macro's entries
    // agree on the controller's name.
    heard (source);
    mappings.push_back (mapping);
}

void ControllerMap::heard (const ControllerSource& source) noexcept
{
    for (auto& mapping : mappings)
        if (mapping.source == source)
            mapping.source.fine = source.fine;
}

bool ControllerMap::forget (juce::String entryId)
{
    const auto sizeBefore = mappings.size();
    mappings.erase (std::remove_if (mappings.begin(), mappings.end(), [&] (const auto& m) { return m.entryId == entryId; }), mappings.end());
    return mappings.size() != sizeBefore;
}

int ControllerMap::relativeSteps (Mode mode, int value) noexcept
{
    value = juce::jlimit (0, 127, value);

    switch (mode)
    {
        // The upper half of the byte range holds the negative steps: 127 becomes -1 and 65 becomes
        // -63.
        case Mode::relativeTwosComplement: return value < 64 ? value : value - 128;
        // Bit 6 is the sign and the lower bits are the size: 65 gives -1, 127 gives -63 and 64
        // gives no step.
        case Mode::relativeSignedBit: return value < 64 ? value : -(value - 64);
        case Mode::relativeOffset64: return value - 64;
        case Mode::absolute: break;
    }

    return 0;
}

juce::String ControllerMap::describe (Mode mode)
{
    switch (mode)
    {
        case Mode::relativeTwosComplement: return "Relative: 1 up, 127 down (two's complement)";
        case Mode::relativeSignedBit: return "Relative: 1 up, 65 down (sign bit)";
        case Mode::relativeOffset64: return "Relative: 65 up, 63 down (offset 64)";
        case Mode::absolute: break;
    }

    return "Absolute";
}

ControllerInbox::Claims ControllerMap::getClaims() const
{
    ControllerInbox::Claims claims;

    for (const auto& mapping : mappings)
    {
        // Channels count from 1 and the claim arrays from 0, so a mapping's channel must lie in 1
        // to 16.
        const auto channel = (size_t) mapping.source.channel - 1;

        switch (mapping.source.kind)
        {
            case ControllerSource::Kind::pitchBend:
                claims.pitchBend[channel] = true;
                break;
            case ControllerSource::Kind::nrpn:
                // All six are claimed whichever NRPN is mapped, because the number is itself sent
                // in control changes and is known only after decoding.
                for (const auto number : ControllerDecoder::nrpnControllers)
                    claims.controllers[channel][(size_t) number] = true;
                break;
            case ControllerSource::Kind::controlChange:
                claims.controllers[channel][(size_t) mapping.source.number] = true;

                // Claimed even if the controller has only been heard as 7-bit, since its fine half
                // may turn up later: a mapping of controller 1 takes 1 and 33.
                if (mapping.source.number < 32)
                    claims.controllers[channel][(size_t) mapping.source.number + 32] = true;
                break;
        }
    }

    return claims;
}

juce::ValueTree ControllerMap::toValueTree() const
{
    juce::ValueTree tree (treeType);

    for (const auto& mapping : mappings)
    {
        juce::ValueTree child (mappingType);
        child.setProperty (controllerProperty, mapping.source.toText(), nullptr);
        child.setProperty (entryProperty, mapping.entryId, nullptr);
        child.setProperty (lowProperty, mapping.low, nullptr);
        child.setProperty (highProperty, mapping.high, nullptr);
        child.setProperty (modeProperty, modeNames[(size_t) mapping.mode], nullptr);
        tree.appendChild (child, nullptr);
    }

    return tree;
}

// Rebuilds the list from a tree that may have been edited by hand. The old mappings go before the
// type is checked, so a tree of another type leaves the map empty.
void ControllerMap::readFrom (const juce::ValueTree& tree, const std::function<bool (const juce::String&)>& isKnown)
{
    mappings.clear();

    if (! tree.hasType (treeType))
        return;

    for (const auto& child : tree)
    {
        if (! child.hasType (mappingType))
            continue;

        const auto source = ControllerSource::fromText (child[controllerProperty].toString());
        const auto entryId = child[entryProperty].toString();

        // When several children name the same entry, the first valid one wins, which keeps the
        // one-controller-per-entry rule.
        if (! source.has_value() || ! isKnown (entryId) || find (entryId) != nullptr)
            continue;

        Mapping mapping { *source, entryId };

        const auto readEnd = [&child] (const juce::Identifier& property, float fallback) {
            // Finite values are clamped, so 1.5 becomes 1, and infinities or NaN fall back to the
            // default end. Low may stay above high, because that reverses the direction.
            const auto value = (float) (double) child.getProperty (property, fallback);
            return std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : fallback;
        };

        mapping.low = readEnd (lowProperty, 0.0f);
        mapping.high = readEnd (highProperty, 1.0f);

        const auto modeName = child[modeProperty].toString();

        // A missing or unknown name matches nothing and leaves the mapping's default mode,
        // absolute.
        for (size_t i = 0; i < std::size (modeNames); ++i)
            if (modeName == modeNames[i])
                mapping.mode = (Mode) i;

        mappings.push_back (mapping);
    }
}

} // namespace orvane
