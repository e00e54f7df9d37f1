#include "editor/shell/SectionPanels.h"

#include "editor/panels/OperatorGridComponent.h"
#include "processor/OrvaneControlAudioProcessor.h"

namespace orvane
{

SectionPanels::SectionPanels (OrvaneControlAudioProcessor& processor)
{
    // Each panel keeps what it painted and redraws only what changed in it: a repaint of the
    // whole window (zoom, scrolling, a closed menu or dialog) draws the panels from there.
    for (const auto& info : Sections::table())
        if ((panels[(size_t) Sections::indexOf (info.section)] = info.makePanel (processor)) != nullptr)
            panels[(size_t) Sections::indexOf (info.section)]->setBufferedToImage (true);

    auto& shaper = processor.getSoundShaper();
    auto& learning = processor.getControllerLearning();

    if (auto* grid = getAs<OperatorGridComponent> (Section::operators))
        for (int op = 0; op < grid->getNumBanks(); ++op)
            menus.push_back (std::make_unique<PartMenu> (grid->getBank (op), shaper, learning, SoundShaper::Part::operatorPart, op));

    for (const auto& [section, lfo] : { std::pair { Section::lfo1, 0 }, { Section::lfo2, 1 }, { Section::lfo3, 2 } })
        if (auto* panel = get (section))
            menus.push_back (std::make_unique<PartMenu> (*panel, shaper, learning, SoundShaper::Part::lfoPart, lfo));
}

SectionPanels::~SectionPanels() = default;

} // namespace orvane
