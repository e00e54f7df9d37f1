#pragma once

#include "editor/controls/DescribedToggleButton.h"

#include "editor/controls/MainPanelControl.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace orvane
{

/** One LFO section: title, rate and depth knobs, shape and sync division lists and the
    four switches (MIDI sync, loop, retrigger and the LFO's MIDI controller source).
*/
class LfoModuleComponent : public juce::Component
{
public:
    LfoModuleComponent (juce::AudioProcessorValueTreeState& tree, int lfoIndex);
    ~LfoModuleComponent() override = default;

    void paint (juce::Graphics& g) override;
    void resized() override;

    const juce::Label& getTitleLabel() const noexcept { return titleLabel; }
    int getNumControls() const noexcept { return (int) controls.size(); }
    MainPanelControl& getControl (int index) { return *controls[(size_t) index]; }
    int getNumToggles() const noexcept { return (int) toggles.size(); }
    juce::ToggleButton& getToggle (int index) { return *toggles[(size_t) index]; }

private:
    void addToggle (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, const juce::String& text);

    juce::Label titleLabel;
    std::vector<std::unique_ptr<MainPanelControl>> controls;
    std::vector<std::unique_ptr<DescribedToggleButton>> toggles;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> toggleAttachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoModuleComponent)
};

} // namespace orvane
