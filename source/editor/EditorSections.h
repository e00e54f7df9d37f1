#pragma once

#include "editor/EditorLayout.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>

/** The editor's sections: their tab names, their tooltips, and which of them are on show as
    kept in the state: a bitmask with one bit per section ("editorVisibleSectionsV3"), or in
    older states one with ARP and SEQ behind a single bit ("editorVisibleSectionsV2").
*/
struct EditorSections
{
    EditorSections() = delete;

    static constexpr int numSections = EditorLayout::numSections;
    using Visible = std::array<bool, numSections>;

    static const std::array<const char*, numSections> names;
    static const std::array<const char*, numSections> descriptions;
    static const juce::Identifier property;
    static const juce::Identifier legacyProperty;

    /** MAIN and CONFIG. */
    static Visible getDefault() noexcept;

    /** The set a state holds; the default when it holds none (or one with no section in it).
        A set found only in the older form is written back in the current one. */
    static Visible restore (juce::ValueTree& state);

    static void store (juce::ValueTree& state, const Visible& visible);
};
