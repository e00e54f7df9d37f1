/*
 * Builds a column of parameter controls bound to the processor's value tree and stacks them from
 * top to bottom. The constructor adds the controls in a fixed order and resized() picks them out
 * again by index, so the two must change together. The sync switch is a plain toggle with its own
 * attachment and stays outside that list.
 */
#include "editor/panels/ArpPanelComponent.h"

#include "editor/controls/ControlEntry.h"
#include "editor/look/ControlLookAndFeel.h"
#include "parameters/EntryIds.h"

namespace orvane
{

ArpPanelComponent::ArpPanelComponent (juce::AudioProcessorValueTreeState& tree)
{
    setUpPanelTitle (*this, titleLabel, "ARP");
    MainPanelControl::addTo (*this, controls, tree, EntryIds::arpMode, "MODE", MainPanelControl::Style::DropDown);
    MainPanelControl::addTo (*this, controls, tree, "arp_rate", "RATE", MainPanelControl::Style::Knob);
    MainPanelControl::addTo (*this, controls, tree, "arp_range", "RANGE", MainPanelControl::Style::Knob);
    MainPanelControl::addTo (*this, controls, tree, "arp_rate_sync", "SYNC", MainPanelControl::Style::DropDown);

    midiSyncToggle.setButtonText ("SYNC");
    midiSyncToggle.describeEntry (findParameterSpecOrFirst ("arp_midi_sync"));
    addAndMakeVisible (midiSyncToggle);
    // The attachment sets the toggle to the parameter's current value as soon as it is made, then
    // keeps both in step.
    midiSyncAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, "arp_midi_sync", midiSyncToggle);
    ControlEntry::mark (midiSyncToggle, "arp_midi_sync");
}

void ArpPanelComponent::paint (juce::Graphics& g)
{
    paintPanelBackground (g, *this);
}

void ArpPanelComponent::resized()
{
    // The layout below reads indices 0 to 3, so with fewer controls nothing is placed.
    if (controls.size() < 4)
        return;

    auto area = getLocalBounds().reduced (6, 4);
    const auto listWidth = juce::jmin (132, area.getWidth());

    titleLabel.setBounds (area.removeFromTop (panelTitleHeight));
    area.removeFromTop (1);

    auto knobRow = area.removeFromTop (74);
    // The knobs share the row around a gap of 6 pixels: an area 188 wide gives 91 + 6 + 91. The
    // jmax keeps a very narrow panel from giving a negative width.
    const auto half = juce::jmax (0, (area.getWidth() - 6) / 2);
    controls[1]->setBounds (knobRow.removeFromLeft (half));
    knobRow.removeFromLeft (6);
    controls[2]->setBounds (knobRow.removeFromLeft (half));

    area.removeFromTop (4);
    controls[0]->setBounds (area.removeFromTop (40).withSizeKeepingCentre (listWidth, 40));

    area.removeFromTop (4);
    controls[3]->setBounds (area.removeFromTop (40).withSizeKeepingCentre (listWidth, 40));

    area.removeFromTop (4);
    midiSyncToggle.setBounds (area.removeFromTop (20).withSizeKeepingCentre (82, 20));
}

} // namespace orvane
