#pragma once

#include "editor/controls/DescribedToggleButton.h"
#include "editor/controls/MainPanelControl.h"

#include <memory>
#include <vector>

namespace orvane
{

/** The MAIN section: algorithm, feedback, tuning, fat, vibrato (its rate as a knob, or its
    sync division while it follows MIDI clock), glide, volume, the three mode selectors and the
    note priority, 456 x 212 pixels in the editor.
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
    const juce::Label& getTitleLabel() const noexcept { return titleLabel; }
    juce::ToggleButton& getVibratoSyncToggle() noexcept { return vibratoSyncToggle; }

private:
    void layoutKnobs (int leftWidth, int top, int rowsHeight);   // the title and two rows of knobs on the left
    void layoutLists (int leftWidth, int rightLimit, int innerHeight);   // the column of lists beside them

    void showVibratoRate (bool asKnob);

    juce::Label titleLabel, vibLabel;
    std::vector<std::unique_ptr<MainPanelControl>> controls;
    DescribedToggleButton vibratoSyncToggle;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> vibratoSyncAttachment;
    std::unique_ptr<juce::ParameterAttachment> vibratoSyncFollower;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainPanelComponent)
};

} // namespace orvane
