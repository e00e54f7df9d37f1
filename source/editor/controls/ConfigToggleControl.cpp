#include "editor/controls/ConfigToggleControl.h"

#include "parameters/ParameterCatalogue.h"

ConfigToggleControl::ConfigToggleControl (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                          const juce::String& labelText)
    : button (labelText)
{
    button.describeEntry (findParameterSpecOrFirst (parameterId));
    addAndMakeVisible (button);
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, parameterId, button);
}

ConfigToggleControl::~ConfigToggleControl() = default;

void ConfigToggleControl::resized()
{
    button.setBounds (getLocalBounds());
}
