/*
 * Shows one step sequence in two ways, as a row of 16 step controls or as a piano roll, both made
 * at construction on the same parameter tree. The chosen view is kept as a property of the tree's
 * state, so it travels with that state and is picked up when the panel is built again. A tab click
 * goes through showView, which stores the choice, switches what is visible and lays the panel out
 * anew.
 */
#include "editor/panels/SeqPanelComponent.h"

#include "editor/look/ControlLookAndFeel.h"
#include "editor/look/Palette.h"
#include "parameters/EntryIds.h"

namespace orvane
{

const juce::Identifier SeqPanelComponent::pianoRollViewProperty ("seqPianoRollView");
const juce::String SeqPanelComponent::unitText ("semitones from the key held; OFF rests");

SeqPanelComponent::SeqPanelComponent (juce::AudioProcessorValueTreeState& parameterTree)
    : tree (parameterTree)
{
    stepsControl = std::make_unique<MainPanelControl> (tree, EntryIds::arpLength, "STEPS", MainPanelControl::Style::DropDown);
    addAndMakeVisible (*stepsControl);

    for (int i = 0; i < 16; ++i)
    {
        auto step = std::make_unique<SequenceStepControl> (tree, i);
        addAndMakeVisible (*step);
        steps.push_back (std::move (step));
    }

    roll = std::make_unique<SequenceRollComponent> (tree);
    addAndMakeVisible (*roll);

    fadersButton.getProperties().set (ControlLookAndFeel::sectionTabButtonProperty, true);
    rollButton.getProperties().set (ControlLookAndFeel::sectionTabButtonProperty, true);
    fadersButton.setButtonText ("FADERS");
    rollButton.setButtonText ("ROLL");
    addAndMakeVisible (fadersButton);
    addAndMakeVisible (rollButton);

    setUpCaption (unitCaption, unitText, juce::Justification::centred, Palette::textDim, getSmallCaptionFont());
    addAndMakeVisible (unitCaption);

    // A state without the property gives false, so the faders are shown.
    pianoRollView = (bool) tree.state.getProperty (pianoRollViewProperty, false);

    fadersButton.onClick = [this] { showView (false); };
    rollButton.onClick = [this] { showView (true); };

    updateViewMode();
}

void SeqPanelComponent::showView (bool shouldShowPianoRoll)
{
    // A click on the tab already shown changes nothing and does not touch the state.
    if (pianoRollView == shouldShowPianoRoll)
        return;

    pianoRollView = shouldShowPianoRoll;
    // No undo manager is passed, so changing the view does not become an undo step.
    tree.state.setProperty (pianoRollViewProperty, pianoRollView, nullptr);
    updateViewMode();
    // Only the view being shown is given bounds in resized, so the one just revealed would
    // otherwise keep old or empty ones.
    resized();
}

// Derives the ticks and visibility from pianoRollView alone; the constructor uses it too, to bring
// the controls in line with the stored view.
void SeqPanelComponent::updateViewMode()
{
    fadersButton.setToggleState (! pianoRollView, juce::dontSendNotification);
    rollButton.setToggleState (pianoRollView, juce::dontSendNotification);
    roll->setVisible (pianoRollView);

    for (auto& step : steps)
        step->setVisible (! pianoRollView);

    repaint();
}

void SeqPanelComponent::paint (juce::Graphics& g)
{
    paintPanelBackground (g, *this);
}

void SeqPanelComponent::resized()
{
    auto area = getLocalBounds().reduced (6, 5);

    auto topRow = area.removeFromTop (44);
    auto tabArea = topRow.removeFromRight (132);
    // The 132 pixels split into 64, a gap of 4, and 64. The clamps on the first tab matter when
    // the panel is too narrow for that.
    const auto half = (tabArea.getWidth() - 4) / 2;
    fadersButton.setBounds (tabArea.removeFromLeft (juce::jmax (0, juce::jmin (half, tabArea.getWidth()))).reduced (1));
    tabArea.removeFromLeft (4);
    rollButton.setBounds (tabArea.reduced (1));

    topRow.removeFromRight (8);
    stepsControl->setBounds (topRow.removeFromLeft (132));
    unitCaption.setBounds (topRow.withTrimmedTop (topRow.getHeight() / 2));

    area.removeFromTop (6);

    if (pianoRollView)
    {
        roll->setBounds (area);
        return;
    }

    const auto numSteps = (int) steps.size();

    if (numSteps == 0)
        return;

    // Takes off the 3-pixel gaps first: 648 pixels and 16 steps give (648 - 45) / 16 = 37 each,
    // with the 11 left over staying empty on the right.
    const auto stepWidth = juce::jmax (0, (area.getWidth() - 3 * (numSteps - 1)) / numSteps);

    for (auto& step : steps)
    {
        step->setBounds (area.removeFromLeft (stepWidth));
        area.removeFromLeft (3);
    }
}

} // namespace orvane
