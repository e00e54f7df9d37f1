#pragma once

#include "editor/controls/MainPanelControl.h"
#include "editor/panels/SequenceRollComponent.h"
#include "editor/controls/SequenceStepControl.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace orvane
{

/** The SEQ section: the sequence length and the sixteen steps, shown either as step faders
    or as the piano roll. The chosen view is kept in the parameter tree's state.
*/
class SeqPanelComponent : public juce::Component
{
public:
    /** What the steps' values mean, over them. */
    static const juce::String unitText;

    /** Bool property on the root of the tree's state: true while the piano roll is shown. */
    static const juce::Identifier pianoRollViewProperty;

    explicit SeqPanelComponent (juce::AudioProcessorValueTreeState& tree);

    ~SeqPanelComponent() override = default;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Shows the view that pianoRollView names and marks its tab. */
    void updateViewMode();

    bool isPianoRollView() const noexcept { return pianoRollView; }
    juce::TextButton& getFadersButton() noexcept { return fadersButton; }
    juce::TextButton& getRollButton() noexcept { return rollButton; }
    MainPanelControl& getStepsControl() noexcept { return *stepsControl; }
    int getNumSteps() const noexcept { return (int) steps.size(); }
    SequenceStepControl& getStep (int index) { return *steps[(size_t) index]; }
    SequenceRollComponent& getRoll() noexcept { return *roll; }

private:
    void showView (bool shouldShowPianoRoll);

    juce::AudioProcessorValueTreeState& tree;
    std::unique_ptr<MainPanelControl> stepsControl;
    juce::TextButton fadersButton;
    juce::TextButton rollButton;
    std::vector<std::unique_ptr<SequenceStepControl>> steps;
    std::unique_ptr<SequenceRollComponent> roll;
    bool pianoRollView = false;

    juce::Label unitCaption;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SeqPanelComponent)
};

} // namespace orvane
