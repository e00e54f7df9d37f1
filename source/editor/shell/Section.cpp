/*
 * Holds a compile-time table that ties each section to its tab, sizes, mask bit and panel factory,
 * and converts the set of visible sections to and from an integer bitmask in a ValueTree. Lookups
 * index the table directly by the enum's value, which the static_assert below keeps valid. restore
 * reads the current property first and the older one only when that is absent; a set found in the
 * older form goes through store, so the next restore finds it in the current one. A set with no
 * section in it is replaced by the default.
 */
#include "editor/shell/Section.h"

#include "editor/panels/ConfigPanelComponent.h"
#include "editor/panels/ExplorePanelComponent.h"
#include "editor/panels/LibraryPanelComponent.h"
#include "editor/panels/LinksPanelComponent.h"
#include "editor/panels/MainPanelComponent.h"
#include "editor/panels/ArpPanelComponent.h"
#include "editor/panels/LfoModuleComponent.h"
#include "editor/panels/OperatorGridComponent.h"
#include "editor/panels/SeqPanelComponent.h"
#include "processor/OrvaneControlAudioProcessor.h"

#include <algorithm>

namespace orvane
{

namespace
{
    // Factory for panels that need only the parameter tree. A captureless function fits the plain
    // pointer in SectionInfo::makePanel, which lets the table be constexpr.
    template <typename Panel>
    std::unique_ptr<juce::Component> panelOfTree (OrvaneControlAudioProcessor& processor)
    {
        return std::make_unique<Panel> (processor.getParameters());
    }

    template <typename Panel>
    std::unique_ptr<juce::Component> panelOfProcessor (OrvaneControlAudioProcessor& processor)
    {
        return std::make_unique<Panel> (processor);
    }

    // The grid takes a pointer to the operator mutes besides the tree, so neither generic factory
    // fits it.
    std::unique_ptr<juce::Component> operatorPanel (OrvaneControlAudioProcessor& processor)
    {
        return std::make_unique<OperatorGridComponent> (processor.getParameters(), &processor.getOperatorMutes());
    }

    // The LFO number is a template argument because a plain function pointer cannot carry a value
    // with it. It counts from zero: LFO 1 is lfoPanel<0>.
    template <int lfo>
    std::unique_ptr<juce::Component> lfoPanel (OrvaneControlAudioProcessor& processor)
    {
        return std::make_unique<LfoModuleComponent> (processor.getParameters(), lfo);
    }

    // clang-format off
    constexpr std::array<SectionInfo, Sections::count> sectionTable { {
        { Section::main,      "MAIN",      50, 456, "Shows or hides MAIN: algorithm, feedback, tuning, fat, vibrato, glide, volume and the voice modes", 0, panelOfTree<MainPanelComponent> },
        { Section::operators, "OPERATORS", 82, 620, "Shows or hides OPERATORS: the four operators' levels, frequencies and envelopes", 1, operatorPanel },
        { Section::lfo1,      "LFO 1",     48, 214, "Shows or hides LFO 1: its rate or sync division, depth, shape and switches", 2, lfoPanel<0> },
        { Section::lfo2,      "LFO 2",     48, 214, "Shows or hides LFO 2: its rate or sync division, depth, shape and switches", 3, lfoPanel<1> },
        { Section::lfo3,      "LFO 3",     48, 214, "Shows or hides LFO 3: its rate or sync division, depth, shape and switches", 4, lfoPanel<2> },
        { Section::arp,       "ARP",       44, 160, "Shows or hides ARP: the arpeggiator's mode, rate or sync division and range", 5, panelOfTree<ArpPanelComponent> },
        { Section::seq,       "SEQ",       44, 600, "Shows or hides SEQ: the sixteen steps of the sequence and its length", 6, panelOfTree<SeqPanelComponent> },
        { Section::links,     "LINKS",     58, 540, "Shows or hides LINKS: which LFO moves which target", 7, panelOfProcessor<LinksPanelComponent> },
        { Section::config,    "CONFIG",    64, 500, "Shows or hides CONFIG: the MIDI devices, the channel, ON CONNECT, pacing and the instrument's switches", 8, panelOfProcessor<ConfigPanelComponent> },
        { Section::library,   "LIBRARY",   70, 460, "Shows or hides LIBRARY: your sounds as .syx files, to find, load, store, rename and delete", 9, panelOfProcessor<LibraryPanelComponent> },
        { Section::explore,   "EXPLORE",   70, 640, "Shows or hides EXPLORE: INIT, MUTATE, MORPH between A and B, what differs, and generations of candidates to breed", 10, panelOfProcessor<ExplorePanelComponent> },
    } };
    // clang-format on

    // Row i is the section i, and its bit is i: the table follows the enum, or nothing builds.
    constexpr bool tableFollowsTheEnum()
    {
        // The bits end up in stored states, so this ties the enum's order to them: a section
        // inserted before the last one shifts every bit after it, and masks already stored would
        // then show the wrong sections. New sections belong at the end.
        for (size_t i = 0; i < sectionTable.size(); ++i)
            if ((size_t) sectionTable[i].section != i || (size_t) sectionTable[i].maskBit != i)
                return false;

        return true;
    }

    static_assert (tableFollowsTheEnum(), "the sections table must list every section once, in the enum's order");

    // The eight-section set had ARP and SEQ behind one bit: the section of each of its bits.
    constexpr std::array<Section, 8> legacySectionForBit { Section::main, Section::operators, Section::lfo1, Section::lfo2,
                                                           Section::lfo3, Section::arp, Section::links, Section::config };
    // The array above gives this bit to ARP; restore reads it a second time for SEQ.
    constexpr int legacyArpSeqBit = 5;

    bool anyVisible (const Sections::Visible& visible)
    {
        return std::any_of (visible.begin(), visible.end(), [] (bool shown) { return shown; });
    }
}

namespace Sections
{
    const juce::Identifier property { "editorVisibleSectionsV3" };
    const juce::Identifier legacyProperty { "editorVisibleSectionsV2" };

    const std::array<SectionInfo, count>& table()
    {
        return sectionTable;
    }

    int indexOf (Section section) noexcept
    {
        return (int) section;
    }

    // Clamps rather than fails: -1 gives MAIN and 11 gives EXPLORE, the section at index 10.
    Section at (int index) noexcept
    {
        return sectionTable[(size_t) juce::jlimit (0, count - 1, index)].section;
    }

    const SectionInfo& info (Section section)
    {
        return sectionTable[(size_t) indexOf (section)];
    }

    // As a stored mask this is bits 0 and 8, or 257.
    Visible getDefault() noexcept
    {
        Visible visible {};
        visible[(size_t) indexOf (Section::main)] = true;
        visible[(size_t) indexOf (Section::config)] = true;
        return visible;
    }

    Visible restore (juce::ValueTree& state)
    {
        Visible restored {};
        const auto stored = state.getProperty (property);

        // Tests for presence, not value: a stored 0 counts as found and gives the default, without
        // a look at the older property.
        if (! stored.isVoid())
        {
            const auto bits = static_cast<int> (stored);

            for (const auto& row : sectionTable)
                restored[(size_t) indexOf (row.section)] = (bits & (1 << row.maskBit)) != 0;

            return anyVisible (restored) ? restored : getDefault();
        }

        const auto legacy = state.getProperty (legacyProperty);

        if (legacy.isVoid())
            return getDefault();

        const auto bits = static_cast<int> (legacy);

        // Bits moved between the two forms: LINKS went from 6 to 7 and CONFIG from 7 to 8. An old
        // mask of 129 (MAIN and CONFIG) thus becomes 257, and 32 (ARP with SEQ) becomes 96.
        // LIBRARY and EXPLORE have no old bit and stay hidden.
        for (size_t bit = 0; bit < legacySectionForBit.size(); ++bit)
            restored[(size_t) indexOf (legacySectionForBit[bit])] = (bits & (1 << bit)) != 0;

        restored[(size_t) indexOf (Section::seq)] = (bits & (1 << legacyArpSeqBit)) != 0;

        if (! anyVisible (restored))
            return getDefault();

        // The older property stays in the state but is not consulted again, since the current one
        // is tested first.
        store (state, restored);
        return restored;
    }

    void store (juce::ValueTree& state, const Visible& visible)
    {
        auto bits = 0;

        for (const auto& row : sectionTable)
            if (visible[(size_t) indexOf (row.section)])
                bits |= 1 << row.maskBit;

        // The null undo manager keeps showing or hiding a section out of the undo history.
        state.setProperty (property, bits, nullptr);
    }
}

} // namespace orvane
