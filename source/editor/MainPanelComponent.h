#pragma once

#include "editor/MainPanelControl.h"

#include <memory>
#include <vector>

/** The MAIN section: algorithm, feedback, tuning, fat, vibrato, glide, volume and the
    three mode selectors, 456 x 212 pixels in the editor.
*/
class MainPanelComponent : public juce::Component
{
public:
    explicit MainPanelComponent (juce::AudioProcessorValueTreeState& tree);
    ~MainPanelComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    int getNumControls() const noexcept { return (int) controls.size(); }
    MainPanelControl& getControl (int index) noexcept { return *controls[(size_t) index]; }
    juce::Label& getVibLabel() noexcept { return vibLabel; }

private:
    juce::Label vibLabel;
    std::vector<std::unique_ptr<MainPanelControl>> controls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainPanelComponent)
};
