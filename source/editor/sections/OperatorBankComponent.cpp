/*
 * Builds one operator's controls from parameter specs and ties them to the parameter tree.
 * envelopeModeBox is not added as a child: it stands unseen between the envelope parameter and the
 * buttons. A click selects an item in the box, its attachment passes that on to the parameter, and
 * a change of the parameter comes back through the box to relight the buttons. A button's place in
 * envelopeButtons must therefore equal its choice index.
 */
#include "editor/sections/OperatorBankComponent.h"

#include "editor/ControlLookAndFeel.h"
#include "editor/Palette.h"
#include "parameters/OperatorFields.h"

namespace
{
    constexpr const char* envelopeButtonLabels[] { "OFF", "FWD", "P-P" };
    constexpr int titleRowHeight = 16;

    juce::String getEnvelopeButtonLabel (int choice)
    {
        if (juce::isPositiveAndBelow (choice, (int) std::size (envelopeButtonLabels)))
            return envelopeButtonLabels[choice];

        return {};
    }
}

OperatorBankComponent::OperatorBankComponent (juce::AudioProcessorValueTreeState& tree, int operatorIndex)
    : title ("OP " + juce::String (operatorIndex + 1)),
      envelopeGraph (tree, operatorIndex)
{
    const auto prefix = "op" + juce::String (operatorIndex) + "_";
    // The callbacks below keep references to the specs, so those must outlive this component.
    const auto& envelopeSpec = findParameterSpecOrFirst (prefix + "envelope");

    for (int choice = 0; choice < envelopeSpec.choices.size(); ++choice)
    {
        const auto buttonLabel = getEnvelopeButtonLabel (choice);

        // Choices past the end of the label table get no button. Such gaps fall at the end, so
        // button and choice indices still match.
        if (buttonLabel.isEmpty())
            continue;

        envelopeModeBox.addItem (buttonLabel, choice + 1);

        auto button = std::make_unique<DescribedToggleButton> (buttonLabel);
        // Describes the mode now selected, not this button's own; with no selection the index -1
        // becomes 0.
        button->describe = [this, &envelopeSpec] {
            return ParameterDescriptions::makeTooltip (envelopeSpec, juce::jmax (0, envelopeModeBox.getSelectedItemIndex()));
        };
        // A click must not flip the button by itself, or pressing the lit one would turn it off.
        button->setClickingTogglesState (false);
        button->onClick = [this, choice] {
            // The box announces this change asynchronously, so the refresh after it lights the
            // button without waiting.
            envelopeModeBox.setSelectedItemIndex (choice, juce::sendNotification);
            refreshEnvelopeButtons();
        };
        addAndMakeVisible (*button);
        envelopeButtons.push_back (std::move (button));
    }

    envelopeModeBox.onChange = [this] { refreshEnvelopeButtons(); };
    // Created once the items and onChange exist, because it selects the parameter's current value
    // straight away.
    envelopeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (tree, envelopeSpec.id, envelopeModeBox);

    // The envelope mode buttons under the envelope's graph (captioned ENV), so that a ticked
    // OFF reads as "envelope off".
    addAndMakeVisible (envelopeGraph);

    // Rate scaling (0..3) in the last place of the column, after its caption "RS".
    const auto& scalingSpec = findParameterSpecOrFirst (prefix + "rate_scaling");

    for (int choice = 0; choice < scalingSpec.choices.size(); ++choice)
        rateScalingBox.addItem (scalingSpec.choices[choice], choice + 1);

    setUpCaption (rateScalingCaption, "RS", juce::Justification::centredLeft, Palette::textDim, getSmallCaptionFont());
    rateScalingCaption.setBorderSize ({});
    addAndMakeVisible (rateScalingCaption);

    rateScalingBox.setJustificationType (juce::Justification::centred);
    rateScalingBox.onChange = [this, &scalingSpec] {
        rateScalingBox.setTooltip (ParameterDescriptions::makeTooltip (scalingSpec, juce::jmax (0, rateScalingBox.getSelectedItemIndex())));
    };
    addAndMakeVisible (rateScalingBox);
    rateScalingAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (tree, scalingSpec.id, rateScalingBox);
    refreshEnvelopeButtons();

    for (const auto* field : OperatorFields::faders())
    {
        auto fader = std::make_unique<OperatorFaderControl> (tree, field->entryId (operatorIndex), field->faderLabel);
        addAndMakeVisible (*fader);
        faders.push_back (std::move (fader));
    }
}

OperatorBankComponent::~OperatorBankComponent()
{
    // The attachments listen to the boxes, so they are released while the boxes still exist.
    envelopeAttachment.reset();
    rateScalingAttachment.reset();
}

void OperatorBankComponent::refreshEnvelopeButtons()
{
    const auto selected = envelopeModeBox.getSelectedItemIndex();

    // Sent without notification, so relighting is not taken for a click. With nothing selected the
    // index is -1 and no button lights.
    for (size_t i = 0; i < envelopeButtons.size(); ++i)
        envelopeButtons[i]->setToggleState ((int) i == selected, juce::dontSendNotification);
}

void OperatorBankComponent::paint (juce::Graphics& g)
{
    const auto r = getLocalBounds().toFloat().reduced (0.5f);

    g.setColour (Palette::panelFill);
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (Palette::outline);
    g.drawRoundedRectangle (r, 6.0f, 1.0f);

    const auto innerWidth = getWidth() - 8;
    const auto innerHeight = getHeight() - 8;
    // The title sits over the right column laid out in resized: at a width of 200 both start at x
    // = 138.
    const juce::Rectangle<int> titleArea (4 + juce::jmax (0, innerWidth - 58), 4,
                                          juce::jmax (0, juce::jmin (58, innerWidth)),
                                          juce::jmax (0, juce::jmin (titleRowHeight, innerHeight)));

    g.setColour (Palette::text);
    g.setFont (getCaptionFont());
    g.drawText (title, titleArea, juce::Justification::centred, false);
}

void OperatorBankComponent::resized()
{
    auto area = getLocalBounds().reduced (4);
    auto rightColumn = area.removeFromRight (58);
    area.removeFromRight (3);

    rightColumn.removeFromTop (titleRowHeight);
    envelopeGraph.setBounds (rightColumn.removeFromTop (22).withTrimmedBottom (1));

    for (auto& button : envelopeButtons)
        button->setBounds (rightColumn.removeFromTop (14));

    // At a height of 102 the margins, title, graph, three buttons and this row just fit; less
    // height squeezes the buttons.
    auto scalingRow = rightColumn.removeFromBottom (14);
    rateScalingCaption.setBounds (scalingRow.removeFromLeft (14).withTrimmedLeft (2));
    rateScalingBox.setBounds (scalingRow);

    if (faders.empty())
        return;

    // Whole pixels: at a width of 200, 131 remain here, so eight faders get 16 each and 3 pixels
    // stay blank at the right.
    const auto faderWidth = area.getWidth() / (int) faders.size();

    for (size_t i = 0; i < faders.size(); ++i)
        faders[i]->setBounds (area.getX() + (int) i * faderWidth, area.getY(), faderWidth, area.getHeight());
}
