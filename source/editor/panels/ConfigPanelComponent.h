#pragma once

#include "editor/controls/ConfigToggleControl.h"
#include "editor/controls/MainPanelControl.h"
#include "editor/panels/MidiDeviceSection.h"
#include "editor/controls/StateChoiceControl.h"

#include <memory>
#include <vector>

namespace orvane
{

class OrvaneControlAudioProcessor;

/** The CONFIG section: the direct MIDI device row, the setup entries (the MIDI channel and LED
    brightness controls and nine switches for local and instrument settings), ON CONNECT and
    DIN PACING, 500 x 212 in the editor.
*/
class ConfigPanelComponent : public juce::Component, private juce::ValueTree::Listener
{
public:
    explicit ConfigPanelComponent (OrvaneControlAudioProcessor& processor);
    ~ConfigPanelComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    MidiDeviceSection& getMidiDeviceSection() noexcept { return *midiDeviceSection; }
    int getNumControls() const noexcept { return (int) controls.size(); }
    MainPanelControl& getControl (int index) noexcept { return *controls[(size_t) index]; }
    int getNumToggles() const noexcept { return (int) toggles.size(); }
    ConfigToggleControl& getToggle (int index) noexcept { return *toggles[(size_t) index]; }
    StateChoiceControl& getOnConnectControl() noexcept { return *onConnectControl; }
    juce::ToggleButton& getPacingToggle() noexcept { return pacingToggle; }
    const juce::Label& getTitleLabel() const noexcept { return titleLabel; }

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { refreshPacing(); }
    void valueTreeRedirected (juce::ValueTree&) override { refreshPacing(); }
    void refreshPacing();
    void addSetupEntries (juce::AudioProcessorValueTreeState& tree);
    void describeHostOut (DescribedToggleButton& button);

    OrvaneControlAudioProcessor& processor;
    juce::ValueTree state;
    juce::Label titleLabel;
    std::unique_ptr<MidiDeviceSection> midiDeviceSection;
    std::vector<std::unique_ptr<MainPanelControl>> controls;
    std::vector<std::unique_ptr<ConfigToggleControl>> toggles;
    std::unique_ptr<StateChoiceControl> onConnectControl;
    DescribedToggleButton pacingToggle { "DIN PACING" };   // caps what is sent to what a 5-pin DIN cable carries

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfigPanelComponent)
};

} // namespace orvane
