#pragma once

#include "editor/panels/PartMenu.h"
#include "editor/shell/Section.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace orvane
{

class OrvaneControlAudioProcessor;

/** The editor's section panels, one per row of the section table, made by the table's own
    factories and kept for the editor's life. */
class SectionPanels
{
public:
    explicit SectionPanels (OrvaneControlAudioProcessor& processor);
    ~SectionPanels();

    /** The panel of a section, or nullptr while it does not exist. */
    juce::Component* get (Section section) const noexcept { return panels[(size_t) Sections::indexOf (section)].get(); }

    /** The panel of a section as its own class, or nullptr. */
    template <typename Panel>
    Panel* getAs (Section section) const noexcept
    {
        return dynamic_cast<Panel*> (get (section));
    }

    /** The right-click menus of the operators (0..3) and then the LFOs (4..6). */

private:
    std::array<std::unique_ptr<juce::Component>, Sections::count> panels;
    std::vector<std::unique_ptr<PartMenu>> menus;   // after the panels: taken off before they go

    JUCE_DECLARE_NON_COPYABLE (SectionPanels)
};

} // namespace orvane
