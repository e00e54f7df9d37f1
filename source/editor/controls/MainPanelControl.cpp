/*
 * Builds either a knob or a drop-down list for one parameter, so exactly one of slider and
 * comboBox is set and the other methods branch on which it is. An attachment ties that child to
 * the tree, and its changes lead back to updateTooltip. Text typed under the knob goes through
 * parseValue, which turns it into a value or keeps the present one. For a gated entry, an activity
 * object also dims the control and adds to the tooltip.
 */
#include "editor/controls/MainPanelControl.h"

#include "editor/controls/ChoiceBox.h"
#include "editor/controls/ControlEntry.h"
#include "editor/look/ControlLookAndFeel.h"
#include "editor/look/Palette.h"
#include "parameters/ParameterDescriptions.h"

#include <cmath>

namespace orvane
{

MainPanelControl::MainPanelControl (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                    const juce::String& labelText, Style controlStyle)
    : spec (&findParameterSpecOrFirst (parameterId)),
      style (controlStyle)
{
    setUpCaption (label, labelText, juce::Justification::centred, Palette::textDim, getCaptionFont());
    addAndMakeVisible (label);

    if (style == Style::DropDown)
    {
        comboBox = std::make_unique<ChoiceBox>();

        // Item ids start at 1 because a ComboBox keeps 0 for no selection.
        for (int i = 0; i < spec->choices.size(); ++i)
            if (spec->choices[i].isNotEmpty())
                comboBox->addItem (ParameterDescriptions::formatValue (*spec, i), i + 1);

        comboBox->setJustificationType (juce::Justification::centred);
        addAndMakeVisible (*comboBox);
        // The items must be in the list by now, since the attachment selects one of them as it is
        // built.
        comboBoxAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (tree, spec->id, *comboBox);
        ControlEntry::mark (*comboBox, spec->id);
        comboBox->onChange = [this] { updateTooltip(); };
    }
    else
    {
        slider = std::make_unique<ValueSlider> (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
        slider->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 52, 14);   // click the value to type one
        slider->setRange (spec->minValue, spec->maxValue, spec->kind == ParameterKind::Float ? 0.01 : 1.0);
        // A Float entry gets wheel steps of 0.1 and 0.01; other kinds move by whole numbers in
        // both cases.
        slider->setWheelSteps (spec->kind == ParameterKind::Float ? 0.1 : 1.0, spec->kind == ParameterKind::Float ? 0.01 : 1.0);
        slider->describeValue = [entry = spec] (double value) { return ParameterDescriptions::formatValue (*entry, value); };
        slider->setMouseDragSensitivity (150);
        slider->setDoubleClickReturnValue (true, spec->defaultValue);

        const auto valueText = [entry = spec] (double value) {
            return ParameterDescriptions::formatValue (*entry, value);
        };

        slider->textFromValueFunction = valueText;
        addAndMakeVisible (*slider);
        sliderAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, spec->id, *slider);
        ControlEntry::mark (*slider, spec->id);

        // The attachment installs the parameter's own text conversions; the knob keeps its own.
        // Typed text that is no value of the entry leaves the value as it is; the slider clamps
        // and snaps what is typed to the entry's range and step.
        slider->textFromValueFunction = valueText;
        slider->valueFromTextFunction = [this] (const juce::String& text) { return parseValue (*spec, text, slider->getValue()); };
        // Rewrites the text box, which may still show text made by the attachment's conversion.
        slider->updateText();
        slider->onValueChange = [this] { updateTooltip(); };
    }

    updateTooltip();

    followActivity (tree);
}

// Members are destroyed in reverse order of declaration: the activity, then the attachments, then
// the knob or list they refer to. Keep that order in the class.
MainPanelControl::~MainPanelControl() = default;

void MainPanelControl::followActivity (juce::AudioProcessorValueTreeState& tree)
{
    if (EntryActivity::isGated (*spec))
        activity = std::make_unique<EntryActivity> (tree, *spec, [this] (bool active) {
            setAlpha (active ? 1.0f : EntryActivity::inactiveAlpha);
            updateTooltip();
        });

    // A callback that runs while the activity is being built finds the pointer still null, so the
    // tooltip is made again once it is set.
    updateTooltip();
}

MainPanelControl& MainPanelControl::addTo (juce::Component& parent, std::vector<std::unique_ptr<MainPanelControl>>& controls,
                                           juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                           const juce::String& labelText, Style controlStyle)
{
    // The list owns the control through a pointer, so the returned reference stays valid when the
    // list grows, until the entry is removed.
    auto& control = *controls.emplace_back (std::make_unique<MainPanelControl> (tree, parameterId, labelText, controlStyle));
    parent.addAndMakeVisible (control);
    return control;
}

void MainPanelControl::updateTooltip()
{
    // With nothing selected the index is -1, which is described as choice 0.
    const auto value = slider != nullptr ? slider->getValue() : (double) juce::jmax (0, comboBox->getSelectedItemIndex());
    auto tooltip = ParameterDescriptions::makeTooltip (*spec, value);

    if (activity != nullptr)
        tooltip = activity->withReason (tooltip);

    if (slider != nullptr)
        slider->setTooltip (tooltip);
    else
        comboBox->setTooltip (tooltip);
}

double MainPanelControl::parseValue (const ParameterSpec& entry, const juce::String& text, double currentValue)
{
    const auto trimmed = text.trim();

    // Choice texts are compared before numbers are tried, because the result is an index: with
    // choices "1" to "8", typing "3" gives 2.
    for (int i = 0; i < entry.choices.size(); ++i)
        if (entry.choices[i].equalsIgnoreCase (trimmed) || ParameterDescriptions::formatValue (entry, i).equalsIgnoreCase (trimmed))
            return (double) i;

    // Units and exponents fail this test, so "12 dB" or "1e3" is not taken as a number.
    const auto isNumber = [] (const juce::String& candidate) {
        return candidate.isNotEmpty() && candidate.containsOnly ("+-0123456789.") && candidate.containsAnyOf ("0123456789");
    };

    if (! isNumber (trimmed))
        return currentValue;

    const auto typed = trimmed.getDoubleValue();

    if (entry.kind != ParameterKind::Choice)
        return juce::jlimit ((double) entry.minValue, (double) entry.maxValue, typed);

    // a list of numbers (ALGO 1..8): the nearest of them
    auto nearest = -1;

    for (int i = 0; i < entry.choices.size(); ++i)
    {
        // A single choice that is not a number rules out the nearest match for the whole list.
        if (! isNumber (entry.choices[i]))
            return currentValue;

        // The strict comparison keeps the earlier choice on a tie: among 1 to 8, typing 4.5 picks
        // 4, index 3, and 9.6 picks 8, index 7.
        if (nearest < 0 || std::abs (entry.choices[i].getDoubleValue() - typed) < std::abs (entry.choices[nearest].getDoubleValue() - typed))
            nearest = i;
    }

    return nearest >= 0 ? (double) nearest : currentValue;
}

void MainPanelControl::layOutDropDown (juce::Label& caption, juce::Component& box, int width, int height)
{
    const auto areaWidth = juce::jmax (width - 6, 0);
    const auto areaHeight = juce::jmax (height - 2, 0);
    // Caption and list form a block of at most 40 pixels, centred in the height. For 80 by 60 the
    // offset is 9, the caption is at y 10 with height 14, and the list is at y 26 with height 24.
    const auto block = juce::jmin (areaHeight, 40);
    const auto offset = (areaHeight - block) / 2;
    const auto labelHeight = juce::jmin (areaHeight, 14);
    caption.setBounds (3, 1 + offset, areaWidth, labelHeight);
    // The 16 is the caption's 14 plus the gap of 2. In a control too low for both, the caption
    // keeps its space and the list shrinks to height 0.
    box.setBounds (5, 1 + offset + labelHeight + juce::jmin (block - labelHeight, 2),
                   juce::jmax (areaWidth, 4) - 4, juce::jmax (block - 16, 0));
}

void MainPanelControl::resized()
{
    const auto areaWidth = juce::jmax (getWidth() - 6, 0);
    const auto areaHeight = juce::jmax (getHeight() - 2, 0);

    if (comboBox != nullptr)
    {
        layOutDropDown (label, *comboBox, getWidth(), getHeight());
        return;
    }

    const auto labelHeight = juce::jmin (areaHeight, 14);
    label.setBounds (3, 1, areaWidth, labelHeight);

    if (slider != nullptr)
        slider->setBounds (3, 1 + labelHeight, areaWidth, areaHeight - labelHeight);
}

} // namespace orvane
