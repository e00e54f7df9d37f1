/*
 * Ties a toggle button to one tree parameter: the button gets a tooltip, a two-way attachment and
 * an entry mark, and fills the component.
 */
#include "editor/controls/ConfigToggleControl.h"

#include "editor/controls/ControlEntry.h"
#include "parameters/ParameterCatalogue.h"

namespace orvane
{

ConfigToggleControl::ConfigToggleControl (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterIdToUse,
                                          const juce::String& labelText)
    : parameterId (parameterIdToUse),
      button (labelText)
{
    // The tooltip keeps a reference to this spec, so the spec must outlive the button.
    button.describeEntry (findParameterSpecOrFirst (parameterId));
    addAndMakeVisible (button);
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, parameterId, button);
    ControlEntry::mark (button, parameterId);
}

ConfigToggleControl::~ConfigToggleControl() = default;

void ConfigToggleControl::resized()
{
    button.setBounds (getLocalBounds());
}

} // namespace orvane
