/*
 * Declares a panel that owns its controls and hands out references to them, so a caller must not
 * keep one longer than the panel lives.
 */
#pragma once

#include "editor/controls/DescribedToggleButton.h"

#include "editor/controls/MainPanelControl.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace orvane
{

/** The ARP section: arpeggiator mode, rate, range and sync division, and its MIDI sync switch. */
class ArpPanelComponent : public juce::Component
{
public:
    explicit ArpPanelComponent (juce::AudioProcessorValueTreeState& tree);
    ~ArpPanelComponent() override = default;

    void paint (juce::Graphics& g) override;
    void resized() override;

    int getNumControls() const noexcept { return (int) controls.size(); }
    // The index is not checked; it must lie between 0 and getNumControls() - 1.
    MainPanelControl& getControl (int index) { return *controls[(size_t) index]; }
    juce::ToggleButton& getMidiSyncToggle() noexcept { return midiSyncToggle; }
    const juce::Label& getTitleLabel() const noexcept { return titleLabel; }

private:
    juce::Label titleLabel;
    std::vector<std::unique_ptr<MainPanelControl>> controls;
    DescribedToggleButton midiSyncToggle;
    // Must stay declared after midiSyncToggle: members are destroyed in reverse order, and the
    // attachment's destructor still detaches itself from the button.
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> midiSyncAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArpPanelComponent)
};

} // namespace orvane
