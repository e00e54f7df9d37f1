/*
 * Builds one operator's controls and ties them to the parameter tree and, when given, to the
 * shared mute and solo state. The envelope mode runs through envelopeModeBox, which is attached to
 * the parameter but not added as a child: a button click selects the box's item, and a change of
 * the box, from a click or from the parameter, re-ticks the buttons. Mute and solo go the same
 * round trip through OperatorMutes, whose broadcaster calls back into showMutes. Painting and
 * layout share the right column's measures, so getTitleArea and resized have to change together.
 */
#include "editor/panels/OperatorBankComponent.h"

#include "editor/controls/ControlEntry.h"
#include "editor/look/ControlLookAndFeel.h"
#include "editor/look/Palette.h"
#include "parameters/EntryIds.h"
#include "parameters/OperatorFields.h"
#include "playing/OperatorMutes.h"

namespace orvane
{

namespace
{
    constexpr const char* envelopeButtonLabels[] { "OFF", "FWD", "P-P" };
    // JUCE applies a radio group among the children of one parent, so every bank can use the same
    // id without unticking another bank's buttons.
    constexpr int envelopeModeGroup = 1;
    constexpr int titleRowHeight = 16;
    constexpr int muteButtonWidth = 15;

    // Gives an empty string for a choice outside the table, such as -1 or 3, which tells the
    // caller to make no button for it.
    juce::String getEnvelopeButtonLabel (int choice)
    {
        if (juce::isPositiveAndBelow (choice, (int) std::size (envelopeButtonLabels)))
            return envelopeButtonLabels[choice];

        return {};
    }
}

OperatorBankComponent::OperatorBankComponent (juce::AudioProcessorValueTreeState& tree, int operatorIndexToShow, OperatorMutes* mutesToUse)
    : title ("OP " + juce::String (operatorIndexToShow + 1)),
      operatorIndex (operatorIndexToShow),
      mutes (mutesToUse),
      envelopeGraph (tree, operatorIndexToShow)
{
    addEnvelopeModeButtons (tree);

    // The envelope mode buttons under the envelope's graph (captioned ENV), so that a ticked
    // OFF reads as "envelope off".
    addAndMakeVisible (envelopeGraph);

    addRateScalingBox (tree);
    refreshEnvelopeButtons();
    addFaders (tree);

    if (mutes != nullptr)
        addMuteButtons();
}

// The spec has to outlive the buttons, since their describe callbacks keep a reference to it.
void OperatorBankComponent::addEnvelopeModeButtons (juce::AudioProcessorValueTreeState& tree)
{
    const auto& envelopeSpec = findParameterSpecOrFirst (EntryIds::ofOperator (operatorIndex, "envelope"));

    for (int choice = 0; choice < envelopeSpec.choices.size(); ++choice)
    {
        const auto buttonLabel = getEnvelopeButtonLabel (choice);

        // Labels exist for choices 0 to 2, so skipped choices can only lie at the end. That keeps
        // a button's index equal to its item's index in the box, which refreshEnvelopeButtons
        // relies on.
        if (buttonLabel.isEmpty())
            continue;

        envelopeModeBox.addItem (buttonLabel, choice + 1);

        auto button = std::make_unique<DescribedToggleButton> (buttonLabel);
        button->describe = [this, &envelopeSpec] {
            // The index is -1 while the box has no selection; the tooltip then describes choice 0.
            return ParameterDescriptions::makeTooltip (envelopeSpec, juce::jmax (0, envelopeModeBox.getSelectedItemIndex()));
        };
        // The tick follows the box, not the click, so the button must not toggle itself.
        button->setClickingTogglesState (false);
        button->setRadioGroupId (envelopeModeGroup);   // one choice of three: drawn and announced as such
        button->onClick = [this, choice] {
            // The box notifies asynchronously, and not at all if the item was already selected, so
            // the ticks are refreshed directly afterwards.
            envelopeModeBox.setSelectedItemIndex (choice, juce::sendNotification);
            refreshEnvelopeButtons();
        };
        addAndMakeVisible (*button);
        ControlEntry::mark (*button, envelopeSpec.id);
        envelopeButtons.push_back (std::move (button));
    }

    // The items and this callback must be in place before the attachment is made: its constructor
    // sets the box from the parameter, and that first change should already reach the buttons.
    envelopeModeBox.onChange = [this] { refreshEnvelopeButtons(); };
    envelopeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (tree, envelopeSpec.id, envelopeModeBox);
    ControlEntry::mark (envelopeModeBox, envelopeSpec.id);
}

void OperatorBankComponent::addRateScalingBox (juce::AudioProcessorValueTreeState& tree)
{
    // Rate scaling (0..3) in the last place of the column, after its caption "RS".
    const auto& scalingSpec = findParameterSpecOrFirst (EntryIds::ofOperator (operatorIndex, "rate_scaling"));

    for (int choice = 0; choice < scalingSpec.choices.size(); ++choice)
        rateScalingBox.addItem (scalingSpec.choices[choice], choice + 1);

    setUpCaption (rateScalingCaption, "RS", juce::Justification::centredLeft, Palette::textDim, getSmallCaptionFont());
    rateScalingCaption.setBorderSize ({});
    addAndMakeVisible (rateScalingCaption);

    rateScalingBox.setJustificationType (juce::Justification::centred);
    // Set before the attachment for the same reason as the envelope box's callback: the first
    // value then brings its tooltip with it.
    rateScalingBox.onChange = [this, &scalingSpec] {
        rateScalingBox.setTooltip (ParameterDescriptions::makeTooltip (scalingSpec, juce::jmax (0, rateScalingBox.getSelectedItemIndex())));
    };
    addAndMakeVisible (rateScalingBox);
    rateScalingAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (tree, scalingSpec.id, rateScalingBox);
    ControlEntry::mark (rateScalingBox, scalingSpec.id);
}

// Keeps the faders in the order of OperatorFields::faders(), because showMutes pairs fields and
// faders by index.
void OperatorBankComponent::addFaders (juce::AudioProcessorValueTreeState& tree)
{
    for (const auto* field : OperatorFields::faders())
    {
        auto fader = std::make_unique<OperatorFaderControl> (tree, field->entryId (operatorIndex), field->faderLabel);
        addAndMakeVisible (*fader);
        faders.push_back (std::move (fader));
    }
}

// Must run only when mutes is not null, as the click callbacks and showMutes use it unchecked.
// Without it, the two buttons are never added and stay invisible.
void OperatorBankComponent::addMuteButtons()
{
    for (auto* button : { &muteButton, &soloButton })
    {
        button->getProperties().set (ControlLookAndFeel::sectionTabButtonProperty, true);
        button->setClickingTogglesState (true);
        addAndMakeVisible (*button);
    }

    muteButton.setTooltip ("Mutes this operator on the instrument (its level goes as 0) while you listen; "
                           "the sound keeps its level, and loading a sound clears it");
    soloButton.setTooltip ("Lets only the soloed operators sound on the instrument while you listen");
    muteButton.onClick = [this] { mutes->setMuted (operatorIndex, muteButton.getToggleState()); };
    soloButton.onClick = [this] { mutes->setSoloed (operatorIndex, soloButton.getToggleState()); };
    mutes->getChangeBroadcaster().addChangeListener (this);
    // The broadcaster reports later changes only, so the present state is fetched once here.
    showMutes();
}

void OperatorBankComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    showMutes();
}

// Reads every state afresh, since the change message does not say which operator or which switch
// changed.
void OperatorBankComponent::showMutes()
{
    // Without notification, because JUCE would otherwise treat the new state as a click and run
    // onClick, which writes to mutes again.
    muteButton.setToggleState (mutes->isMuted (operatorIndex), juce::dontSendNotification);
    soloButton.setToggleState (mutes->isSoloed (operatorIndex), juce::dontSendNotification);

    // The fade follows isSilenced rather than the M button, so the two can differ. Only the fader
    // whose field suffix is "level" is dimmed, to 0.4.
    const auto faded = mutes->isSilenced (operatorIndex);
    const auto& fields = OperatorFields::faders();

    for (size_t i = 0; i < fields.size() && i < faders.size(); ++i)
        if (juce::String (fields[i]->suffix) == "level")
            faders[i]->setAlpha (faded ? 0.4f : 1.0f);
}

// Works out the same place as the top of resized's right column. At a width of 200, x is 4 + (192
// - 58) = 138 and the width 58, or 28 once the two 15-pixel buttons are taken off. In a very
// narrow bank the clamps keep the width from going negative.
juce::Rectangle<int> OperatorBankComponent::getTitleArea() const
{
    const auto innerWidth = getWidth() - 8;
    const auto innerHeight = getHeight() - 8;
    const juce::Rectangle<int> area (4 + juce::jmax (0, innerWidth - 58), 4,
                                     juce::jmax (0, juce::jmin (58, innerWidth)),
                                     juce::jmax (0, juce::jmin (titleRowHeight, innerHeight)));

    // beside the M and S buttons, when there are some
    return mutes != nullptr ? area.withTrimmedRight (2 * muteButtonWidth) : area;
}

// The OperatorMutes object must still exist here, as this listener is taken off its broadcaster.
OperatorBankComponent::~OperatorBankComponent()
{
    if (mutes != nullptr)
        mutes->getChangeBroadcaster().removeChangeListener (this);

    // The attachments go while the boxes they listen to are still there, whatever order the
    // members are declared in.
    envelopeAttachment.reset();
    rateScalingAttachment.reset();
}

// With nothing selected the index is -1, which matches no button, so all of them are turned off.
void OperatorBankComponent::refreshEnvelopeButtons()
{
    const auto selected = envelopeModeBox.getSelectedItemIndex();

    for (size_t i = 0; i < envelopeButtons.size(); ++i)
        envelopeButtons[i]->setToggleState ((int) i == selected, juce::dontSendNotification);
}

void OperatorBankComponent::paint (juce::Graphics& g)
{
    // Half a pixel in, so that the 1-pixel outline falls on whole pixels and is not cut at the
    // edge.
    const auto r = getLocalBounds().toFloat().reduced (0.5f);

    g.setColour (Palette::panelFill);
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (Palette::outline);
    g.drawRoundedRectangle (r, 6.0f, 1.0f);

    g.setColour (Palette::text);
    g.setFont (getCaptionFont());
    g.drawText (title, getTitleArea(), juce::Justification::centred, false);
}

// The right column takes rows from the top and the rate scaling from the bottom. With three
// envelope buttons it needs 16 + 22 + 42 + 14 = 94 pixels, or a height of 102 with the margins;
// below that the last rows shrink.
void OperatorBankComponent::resized()
{
    auto area = getLocalBounds().reduced (4);
    auto rightColumn = area.removeFromRight (58);
    area.removeFromRight (3);

    auto titleRow = rightColumn.removeFromTop (titleRowHeight);
    soloButton.setBounds (titleRow.removeFromRight (muteButtonWidth));
    muteButton.setBounds (titleRow.removeFromRight (muteButtonWidth));
    envelopeGraph.setBounds (rightColumn.removeFromTop (22).withTrimmedBottom (1));

    for (auto& button : envelopeButtons)
        button->setBounds (rightColumn.removeFromTop (14));

    auto scalingRow = rightColumn.removeFromBottom (14);
    rateScalingCaption.setBounds (scalingRow.removeFromLeft (14).withTrimmedLeft (2));
    rateScalingBox.setBounds (scalingRow);

    // Also keeps the division below from dividing by zero.
    if (faders.empty())
        return;

    // Whole pixels: at a bank width of 200, 131 remain, so eight faders get 16 each and 3 pixels
    // stay empty on the right.
    const auto faderWidth = area.getWidth() / (int) faders.size();

    for (size_t i = 0; i < faders.size(); ++i)
        faders[i]->setBounds (area.getX() + (int) i * faderWidth, area.getY(), faderWidth, area.getHeight());
}

} // namespace orvane
