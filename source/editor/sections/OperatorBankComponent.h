#pragma once

#include "editor/DescribedToggleButton.h"
#include "editor/sections/EnvelopeGraph.h"
#include "editor/sections/OperatorFaderControl.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** One FM operator: its title, eight faders (detune, multiplier, level and the envelope
    rates and levels), a small graph of the envelope with the three envelope mode buttons under
    it, and the rate scaling.
*/
class OperatorBankComponent : public juce::Component
{
public:
    OperatorBankComponent (juce::AudioProcessorValueTreeState& tree, int operatorIndex);
    ~OperatorBankComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Turns on exactly the button of the envelope mode the parameter holds. */
    void refreshEnvelopeButtons();

    const juce::String& getTitle() const noexcept { return title; }
    int getNumEnvelopeButtons() const noexcept { return (int) envelopeButtons.size(); }
    juce::ToggleButton& getEnvelopeButton (int index) { return *envelopeButtons[(size_t) index]; }
    int getNumFaders() const noexcept { return (int) faders.size(); }
    OperatorFaderControl& getFader (int index) { return *faders[(size_t) index]; }
    EnvelopeGraph& getEnvelopeGraph() noexcept { return envelopeGraph; }
    juce::ComboBox& getRateScalingBox() noexcept { return rateScalingBox; }

private:
    juce::String title;
    juce::ComboBox envelopeModeBox;
    std::vector<std::unique_ptr<DescribedToggleButton>> envelopeButtons;
    std::vector<std::unique_ptr<OperatorFaderControl>> faders;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> envelopeAttachment;
    EnvelopeGraph envelopeGraph;
    juce::Label rateScalingCaption;
    juce::ComboBox rateScalingBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> rateScalingAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OperatorBankComponent)
};
