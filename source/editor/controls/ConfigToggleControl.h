/*
 * Packs a toggle button and its parameter attachment into one component, so a panel only has to
 * place it and the switch follows the parameter by itself.
 */
#pragma once

#include "editor/controls/DescribedToggleButton.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace orvane
{

/** An on/off switch with its caption, bound to one parameter of the tree. */
class ConfigToggleControl : public juce::Component
{
public:
    ConfigToggleControl (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                         const juce::String& labelText);
    ~ConfigToggleControl() override;

    void resized() override;

    DescribedToggleButton& getButton() noexcept { return button; }
    const juce::String& getParameterId() const noexcept { return parameterId; }

private:
    juce::String parameterId;
    DescribedToggleButton button;
    // Declared after the button so that it is destroyed first: it detaches itself from the button,
    // which must still exist then.
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfigToggleControl)
};

} // namespace orvane
