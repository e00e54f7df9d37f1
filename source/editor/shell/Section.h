#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace orvane
{

class OrvaneControlAudioProcessor;

/** The editor's sections, in the order of their tabs and their rows. */
enum class Section
{
    main,
    operators,
    lfo1,
    lfo2,
    lfo3,
    arp,
    seq,
    links,
    config,
    library,
    explore   // the last: the count below follows it
};

/** Everything the editor knows of one section: one row of the table below. Adding a section is
    a row there and its panel class. */
struct SectionInfo
{
    Section section;
    const char* name;      // the tab's text
    int tabWidth;          // the tab's slot in the top bar
    int panelWidth;        // the panel's width in a row (every panel is one row high)
    const char* tooltip;   // the tab's tooltip
    int maskBit;           // its bit in the stored set of visible sections

    /** Makes the section's panel for an editor of this processor. */
    std::unique_ptr<juce::Component> (*makePanel) (OrvaneControlAudioProcessor& processor);
};

/** The table of sections and the set of them on show, as kept in the state: a bitmask with one
    bit per section ("editorVisibleSectionsV3"), or in older states one with ARP and SEQ behind a
    single bit ("editorVisibleSectionsV2"). */
namespace Sections
{
    constexpr int count = (int) Section::explore + 1;

    using Visible = std::array<bool, count>;

    /** Every section, in order. */
    const std::array<SectionInfo, count>& table();

    const SectionInfo& info (Section section);
    int indexOf (Section section) noexcept;
    Section at (int index) noexcept;

    extern const juce::Identifier property;
    extern const juce::Identifier legacyProperty;

    /** MAIN and CONFIG. */
    Visible getDefault() noexcept;

    /** The set a state holds; the default when it holds none (or one with no section in it).
        A set found only in the older form is written back in the current one. */
    Visible restore (juce::ValueTree& state);

    void store (juce::ValueTree& state, const Visible& visible);
}

} // namespace orvane
