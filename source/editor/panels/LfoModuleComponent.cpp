/*
 * Builds one LFO section bound to the parameter tree and lays it out. The constructor turns the
 * LFO index into parameter ids and creates four controls, then four switches, handing each its id.
 * resized() finds the controls again by their position in the list, so the order of creation and
 * the layout have to change together.
 */
#include "editor/panels/LfoModuleComponent.h"

#include "editor/controls/ControlEntry.h"
#include "editor/look/ControlLookAndFeel.h"
#include "editor/look/Palette.h"
#include "parameters/EntryIds.h"

namespace orvane
{

namespace
{
    // Index 0 gives VEL, 1 gives MOD and any other index AFTER; the index is zero-based, one less
    // than the number in the title.
    juce::String getControllerSwitchText (int lfoIndex)
    {
        switch (lfoIndex)
        {
            case 0: return "VEL";
            case 1: return "MOD";
            default: return "AFTER";
        }
    }
}

LfoModuleComponent::LfoModuleComponent (juce::AudioProcessorValueTreeState& tree, int lfoIndex)
{
    setUpPanelTitle (*this, titleLabel, "LFO " + juce::String (lfoIndex + 1));

    const auto id = [lfoIndex] (const char* field) { return EntryIds::ofLfo (lfoIndex, field); };

    // The order decides the places in resized(): 0 and 1 sit side by side in the knob row, 2 and 3
    // one above the other below it.
    MainPanelControl::addTo (*this, controls, tree, id ("rate"), "RATE", MainPanelControl::Style::Knob);
    MainPanelControl::addTo (*this, controls, tree, id ("depth"), "DEPTH", MainPanelControl::Style::Knob);
    MainPanelControl::addTo (*this, controls, tree, id ("shape"), "SHAPE", MainPanelControl::Style::DropDown);
    MainPanelControl::addTo (*this, controls, tree, id ("rate_sync"), "SYNC", MainPanelControl::Style::DropDown);

    addToggle (tree, id ("midi_sync"), "SYNC");
    addToggle (tree, id ("loop"), "LOOP");
    addToggle (tree, id ("retrigger"), "RETRIG");
    addToggle (tree, id ("midi_ctrl"), getControllerSwitchText (lfoIndex));
}

void LfoModuleComponent::addToggle (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                    const juce::String& text)
{
    auto toggle = std::make_unique<DescribedToggleButton> (text);
    toggle->describeEntry (findParameterSpecOrFirst (parameterId));
    addAndMakeVisible (*toggle);
    // The attachment refers to the button itself, so moving the unique_ptr into the list
    // afterwards leaves it valid. toggleAttachments is declared after toggles and so is destroyed
    // first, while the buttons still exist.
    toggleAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, parameterId, *toggle));
    ControlEntry::mark (*toggle, parameterId);
    toggles.push_back (std::move (toggle));
}

void LfoModuleComponent::paint (juce::Graphics& g)
{
    const auto r = getLocalBounds().toFloat().reduced (0.5f);

    g.setColour (Palette::sectionFill);
    g.fillRoundedRectangle (r, 5.0f);
    g.setColour (Palette::outline.withAlpha (0.8f));
    g.drawRoundedRectangle (r, 5.0f, 1.0f);
}

void LfoModuleComponent::resized()
{
    auto area = getLocalBounds().reduced (6, 4);

    titleLabel.setBounds (area.removeFromTop (panelTitleHeight));
    area.removeFromTop (1);

    auto knobRow = area.removeFromTop (86);
    // Two equal columns with a gap of 6: an area 188 wide gives (188 - 6) / 2 = 91 each. The lower
    // limit keeps a very narrow component from giving a negative width.
    const auto half = juce::jmax (0, (area.getWidth() - 6) / 2);

    if (controls.size() >= 4)
    {
        controls[0]->setBounds (knobRow.removeFromLeft (half));
        knobRow.removeFromLeft (6);
        controls[1]->setBounds (knobRow.removeFromLeft (half));
    }

    area.removeFromTop (8);

    auto listRow = area.removeFromTop (86);
    auto leftColumn = listRow.removeFromLeft (132);
    listRow.removeFromLeft (6);

    if (controls.size() >= 4)
    {
        controls[2]->setBounds (leftColumn.removeFromTop (40));
        leftColumn.removeFromTop (6);
        controls[3]->setBounds (leftColumn.removeFromTop (40));
    }

    // Each switch takes 18 pixels and a gap of 2, less the gap after the last: four need 20 * 4 -
    // 2 = 78, centred in the row of 86.
    auto buttonBlock = listRow.withSizeKeepingCentre (juce::jmin (82, listRow.getWidth()),
                                                      20 * (int) toggles.size() - 2);

    for (auto& toggle : toggles)
    {
        toggle->setBounds (buttonBlock.removeFromTop (18));
        buttonBlock.removeFromTop (2);
    }
}

} // namespace orvane
