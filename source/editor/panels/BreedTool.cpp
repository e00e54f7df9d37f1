/*
 * Shows a breeder's current generation as a column of buttons and passes clicks back to it. The
 * generations and parent marks live in the shaper's breeder; the buttons hold just a copy for
 * display, which refresh() renews. Breeding, going back and marking a parent change the breeder
 * and then call refresh() directly. Choosing a candidate goes through the processor instead and
 * reports to the owner through onSoundChanged.
 */
#include "editor/panels/BreedTool.h"

#include "editor/look/ControlLookAndFeel.h"
#include "editor/look/Palette.h"
#include "processor/OrvaneControlAudioProcessor.h"

namespace orvane
{

void BreedTool::CandidateButton::clicked (const juce::ModifierKeys& modifiers)
{
    // Binds to one of the two members without copying it. An action that was not set is empty and
    // tests false, so the click does nothing.
    if (const auto& action = modifiers.isPopupMenu() ? onRightClick : onLeftClick)
        action();
}

void BreedTool::CandidateButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    auto& lf = getLookAndFeel();
    // The look and feel draws just the background; the text is drawn here because it has two
    // parts: the number in a bold font in the first 28 pixels and the line in the rest, squeezed
    // to no less than 0.8 of its width.
    lf.drawButtonBackground (g, *this, findColour (getToggleState() ? buttonOnColourId : buttonColourId), highlighted, down);

    auto area = getLocalBounds().reduced (5, 0);
    const auto alpha = isEnabled() ? 1.0f : 0.5f;
    g.setFont (getStatusFont().boldened());
    g.setColour (findColour (getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId).withMultipliedAlpha (alpha));
    g.drawFittedText (getButtonText(), area.removeFromLeft (28), juce::Justification::centredLeft, 1);
    g.setFont (getStatusFont());
    g.setColour (Palette::textDim.withMultipliedAlpha (alpha));
    g.drawFittedText (line, area, juce::Justification::centredLeft, 1, 0.8f);
}

BreedTool::BreedTool (OrvaneControlAudioProcessor& processorToUse)
    : processor (processorToUse),
      shaper (processorToUse.getSoundShaper()),
      nextSeed ((juce::uint32) juce::Random::getSystemRandom().nextInt (1000000))
{
    styleButton (breedButton, "BREED", "Makes eight candidates from the current sound, or from the candidates marked as parents");
    styleButton (backButton, "BACK", "Shows the generation before");
    breedButton.onClick = [this] { breed(); };
    backButton.onClick = [this] {
        shaper.getBreeder().goBack();
        refresh();
    };

    for (int k = 0; k < numCandidates; ++k)
    {
        auto& button = candidates[(size_t) k];
        styleButton (button, juce::String (k + 1), "Puts this candidate on the instrument and plays it; a right-click marks it as a parent");
        // k is captured by value, so each button keeps its own index; the label shows k + 1, while
        // the breeder and the processor are given k.
        button.onLeftClick = [this, k] { choose (k); };
        button.onRightClick = [this, k] { toggleParent (k); };
        addAndMakeVisible (button);
    }

    setUpCaption (seedLabel, {}, juce::Justification::centredRight, Palette::textDim, getSmallCaptionFont());

    for (auto* c : std::initializer_list<juce::Component*> { &breedButton, &backButton, &seedLabel })
        addAndMakeVisible (*c);

    refresh();
}

void BreedTool::resized()
{
    auto area = getLocalBounds();
    auto row = area.removeFromTop (24);
    // Each button gives up 3 pixels on its inner side, which leaves a gap of 6 between them.
    breedButton.setBounds (row.removeFromLeft (row.getWidth() / 2).withTrimmedRight (3));
    backButton.setBounds (row.withTrimmedLeft (3));
    area.removeFromTop (4);
    seedLabel.setBounds (area.removeFromBottom (14));
    // Whole-number division: a height of 182 gives eight rows of 22 and leaves 6 pixels free at
    // the bottom. Each button is one pixel shorter than its row to keep the rows apart.
    const auto rowHeight = area.getHeight() / numCandidates;

    for (size_t k = 0; k < candidates.size(); ++k)
        candidates[k].setBounds (area.getX(), area.getY() + (int) k * rowHeight, area.getWidth(), rowHeight - 1);
}

void BreedTool::refresh()
{
    const auto& breeder = shaper.getBreeder();
    const auto* generation = breeder.getCurrent();

    for (int k = 0; k < numCandidates; ++k)
    {
        auto& button = candidates[(size_t) k];
        // Without a generation there is nothing to choose or mark, so the buttons are disabled.
        button.setEnabled (generation != nullptr);
        button.setToggleState (breeder.isParent (k), juce::dontSendNotification);
        // A marked parent carries a P after its number: index 2 reads "3 P".
        button.setButtonText (juce::String (k + 1) + (breeder.isParent (k) ? " P" : ""));

        // The line is a plain member that the button does not watch, so a change needs an explicit
        // repaint; an unchanged line costs none.
        if (const auto line = shaper.describeCandidate (k); line != button.line)
        {
            button.line = line;
            button.repaint();
        }
    }

    backButton.setEnabled (breeder.canGoBack());
    seedLabel.setText (generation != nullptr ? "generation " + juce::String (generation->number) + ", seed " + juce::String (generation->seed)
                                             : "no generation yet",
                       juce::dontSendNotification);
}

void BreedTool::toggleParent (int k)
{
    auto& breeder = shaper.getBreeder();
    breeder.setParent (k, ! breeder.isParent (k));
    refresh();
}

void BreedTool::breed()
{
    // The seed goes up by one after each use, so pressing BREED again does not repeat the last
    // seed: 41 is followed by 42. The first one is drawn at random from 0 to 999999.
    shaper.breed (shaper.getAmount(), nextSeed++);
    refresh();
}

void BreedTool::choose (int k)
{
    // There is no refresh() here; the owner's callback has to do it if the display should follow
    // the new sound.
    processor.chooseCandidate (k);

    if (onSoundChanged != nullptr)
        onSoundChanged();
}

} // namespace orvane
