/*
 * Fills one panel slot per section table row, using that row's own factory.
 */
#include "editor/SectionPanels.h"

SectionPanels::SectionPanels (OrvaneControlAudioProcessor& processor)
{
    for (const auto& info : Sections::table())
        panels[(size_t) Sections::indexOf (info.section)] = info.makePanel (processor);
}

SectionPanels::~SectionPanels() = default;
