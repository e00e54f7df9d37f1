#pragma once

#include "editor/controls/ChoiceBox.h"
#include "editor/controls/DescribedToggleButton.h"
#include "editor/controls/EnvelopeGraph.h"
#include "editor/controls/OperatorFaderControl.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace orvane
{

class OperatorMutes;

/** One FM operator: its title, eight faders (detune, multiplier, level and the envelope
    rates and levels), a small graph of the envelope with the three envelope mode buttons under
    it, and the rate scaling. Given the operators' mute and solo, M and S buttons beside the
    title, and the level drawn faded while the operator is silenced.
*/
class OperatorBankComponent : public juce::Component,
                              private juce::ChangeListener
{
public:
    OperatorBankComponent (juce::AudioProcessorValueTreeState& tree, int operatorIndex, OperatorMutes* mutes = nullptr);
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
    juce::TextButton& getMuteButton() noexcept { return muteButton; }
    juce::TextButton& getSoloButton() noexcept { return soloButton; }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void addEnvelopeModeButtons (juce::AudioProcessorValueTreeState& tree);
    void addRateScalingBox (juce::AudioProcessorValueTreeState& tree);
    void addFaders (juce::AudioProcessorValueTreeState& tree);
    void addMuteButtons();
    void showMutes();
    juce::Rectangle<int> getTitleArea() const;

    juce::String title;
    const int operatorIndex;
    OperatorMutes* mutes = nullptr;
    juce::TextButton muteButton { "M" }, soloButton { "S" };
    ChoiceBox envelopeModeBox;
    std::vector<std::unique_ptr<DescribedToggleButton>> envelopeButtons;
    std::vector<std::unique_ptr<OperatorFaderControl>> faders;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> envelopeAttachment;
    EnvelopeGraph envelopeGraph;
    juce::Label rateScalingCaption;
    ChoiceBox rateScalingBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> rateScalingAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OperatorBankComponent)
};

} // namespace orvane
