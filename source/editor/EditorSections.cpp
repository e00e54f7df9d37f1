/*
 * Keeps the names and tooltips of the sections and turns the set on show into a bitmask in the
 * state and back. Restoring looks for the current property first and turns to the older one only
 * when that is missing, converting its bits and storing the result. A mask that shows nothing
 * gives the default set. The position of a section is its index in the tables, its bit in the
 * current mask and its index in EditorLayout's widths, so the orders must stay in step.
 */
#include "editor/EditorSections.h"

#include <algorithm>

const std::array<const char*, EditorSections::numSections> EditorSections::names {
    "MAIN", "OPERATORS", "LFO 1", "LFO 2", "LFO 3", "ARP", "SEQ", "LINKS", "CONFIG", "LIBRARY"
};

const std::array<const char*, EditorSections::numSections> EditorSections::descriptions {
    "Shows or hides MAIN: algorithm, feedback, tuning, fat, vibrato, glide, volume and the voice modes",
    "Shows or hides OPERATORS: the four operators' levels, frequencies and envelopes",
    "Shows or hides LFO 1: its rate or sync division, depth, shape and switches",
    "Shows or hides LFO 2: its rate or sync division, depth, shape and switches",
    "Shows or hides LFO 3: its rate or sync division, depth, shape and switches",
    "Shows or hides ARP: the arpeggiator's mode, rate or sync division and range",
    "Shows or hides SEQ: the sixteen steps of the sequence and its length",
    "Shows or hides LINKS: which LFO moves which target",
    "Shows or hides CONFIG: the MIDI devices, the channel, ON CONNECT, pacing and the instrument's switches",
    "Shows or hides LIBRARY: your sounds as .syx files, to find, load, store, rename and delete"
};

// These are the keys in saved states: under a changed name, sets saved earlier would no longer be
// found.
const juce::Identifier EditorSections::property { "editorVisibleSectionsV3" };
const juce::Identifier EditorSections::legacyProperty { "editorVisibleSectionsV2" };

namespace
{
    // The eight-section set had ARP and SEQ behind one bit: the section of each of its bits.
    constexpr std::array<int, 8> legacySectionForBit { 0, 1, 2, 3, 4, 5, 7, 8 };
    constexpr int legacyArpSeqBit = 5;
    constexpr int seqSection = 6;

    bool anyVisible (const EditorSections::Visible& visible)
    {
        return std::any_of (visible.begin(), visible.end(), [] (bool shown) { return shown; });
    }
}

EditorSections::Visible EditorSections::getDefault() noexcept
{
    Visible visible {};
    visible[(size_t) EditorLayout::mainSection] = true;
    // Index 8 is CONFIG in the names table.
    visible[8] = true;
    return visible;
}

EditorSections::Visible EditorSections::restore (juce::ValueTree& state)
{
    Visible restored {};
    const auto stored = state.getProperty (property);

    // Void means the property is missing, which differs from a stored 0: that one ends in the
    // default without a look at the older form.
    if (! stored.isVoid())
    {
        const auto bits = static_cast<int> (stored);

        // Bit i stands for section i, so 257 (1 + 256) shows MAIN and CONFIG.
        for (size_t i = 0; i < restored.size(); ++i)
            restored[i] = (bits & (1 << i)) != 0;

        return anyVisible (restored) ? restored : getDefault();
    }

    const auto legacy = state.getProperty (legacyProperty);

    if (legacy.isVoid())
        return getDefault();

    const auto bits = static_cast<int> (legacy);

    // An old 129 has bits 0 and 7, which are MAIN and CONFIG here. LIBRARY has no bit in the old
    // set and stays hidden.
    for (size_t bit = 0; bit < legacySectionForBit.size(); ++bit)
        restored[(size_t) legacySectionForBit[bit]] = (bits & (1 << bit)) != 0;

    // The table sends the shared bit to ARP only, so SEQ is filled in separately: an old 33 shows
    // MAIN, ARP and SEQ and is written back as 97.
    restored[(size_t) seqSection] = (bits & (1 << legacyArpSeqBit)) != 0;

    if (! anyVisible (restored))
        return getDefault();

    // The old property is left in place; the next restore finds the new one first. A default set
    // is not written back.
    store (state, restored);
    return restored;
}

void EditorSections::store (juce::ValueTree& state, const Visible& visible)
{
    auto bits = 0;

    for (int i = 0; i < numSections; ++i)
        if (visible[(size_t) i])
            bits |= 1 << i;

    // No undo manager is passed, so showing or hiding a section is not an undo step.
    state.setProperty (property, bits, nullptr);
}
