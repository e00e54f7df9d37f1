/*
 * Drives the shaper's morph position from one slider and shows it as a percentage. Position
 * changes reach the shaper between beginMorph and endMorph: a drag opens the pair at its start and
 * closes it at its end, while a change outside a drag makes its own pair. The dragging flag tells
 * the two cases apart and also keeps refresh from moving the slider under the user's hand.
 */
#include "editor/panels/MorphTool.h"

#include "editor/look/ControlLookAndFeel.h"
#include "editor/look/Palette.h"
#include "sounds/SoundShaper.h"

namespace orvane
{

MorphTool::MorphTool (SoundShaper& shaperToUse)
    : shaper (shaperToUse)
{
    slider.setRange (0.0, 1.0, 0.001);
    slider.setTooltip ("Slides between A (the edited sound) and B (the one received or loaded); the instrument follows as you drag");
    value.setTooltip ("Where MORPH is: 0 % is A, 100 % is B");
    slider.onDragStart = [this] {
        dragging = true;
        shaper.beginMorph();
    };
    slider.onDragEnd = [this] {
        dragging = false;
        shaper.endMorph();

        if (onDragEnded != nullptr)
            onDragEnded();
    };
    // Within a drag the pair is already open; opening and closing it here as well would break the
    // drag into many steps.
    slider.onValueChange = [this] {
        if (! dragging)
            shaper.beginMorph();

        shaper.setMorphPosition ((float) slider.getValue());
        showValue();

        if (! dragging)
            shaper.endMorph();
    };

    const auto font = getSmallCaptionFont();
    setUpCaption (caption, "MORPH", juce::Justification::centredLeft, Palette::textDim, font);
    setUpCaption (value, "0 %", juce::Justification::centredRight, Palette::textDim, font);
    setUpCaption (aLabel, "A", juce::Justification::centred, Palette::textDim, font);
    setUpCaption (bLabel, "B", juce::Justification::centred, Palette::textDim, font);

    // JUCE's default label border takes 5 pixels a side, which would leave 2 of the 12 for the
    // letter.
    for (auto* label : { &aLabel, &bLabel })
        label->setBorderSize ({});

    for (auto* c : std::initializer_list<juce::Component*> { &caption, &aLabel, &slider, &bLabel, &value })
        addAndMakeVisible (*c);
}

void MorphTool::resized()
{
    auto row = getLocalBounds();
    caption.setBounds (row.removeFromLeft (48));
    aLabel.setBounds (row.removeFromLeft (12));
    value.setBounds (row.removeFromRight (36));
    bLabel.setBounds (row.removeFromRight (12));
    slider.setBounds (row);
}

void MorphTool::refresh()
{
    slider.setEnabled (shaper.canMorph());

    // Set without notification, as onValueChange would send the position just read back to the
    // shaper as a new morph.
    if (! dragging)
        slider.setValue (shaper.getMorphPosition(), juce::dontSendNotification);

    showValue();
}

void MorphTool::showValue()
{
    value.setText (juce::String (juce::roundToInt (slider.getValue() * 100.0)) + " %", juce::dontSendNotification);
}

} // namespace orvane
