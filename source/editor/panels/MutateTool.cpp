/*
 * Turns two buttons, a section box and an amount slider into calls on the shaper. INIT and MUTATE
 * change the sound first and then call onSoundChanged, so a listener reads the new sound. The
 * amount is held by the shaper as a fraction and shown here in percent; the slider is filled from
 * it once, at construction, and writes each later change back.
 */
#include "editor/panels/MutateTool.h"

#include "editor/look/ControlLookAndFeel.h"
#include "editor/look/Palette.h"
#include "sounds/SoundShaper.h"

namespace orvane
{

namespace
{
    // Ids start at 1 because a JUCE ComboBox uses 0 for "nothing selected". The section with index
    // 0 therefore has id 2.
    constexpr int allSectionsItem = 1;   // then one item per section
}

MutateTool::MutateTool (SoundShaper& shaperToUse)
    : shaper (shaperToUse),
      nextSeed ((juce::uint32) juce::Random::getSystemRandom().nextInt (1000000))
{
    styleButton (initButton, "INIT", "Sets a plain starting sound (the setup stays as it is)");
    styleButton (mutateButton, "MUTATE", "Moves the chosen sections (not the locked ones) by up to AMOUNT of their ranges");
    initButton.onClick = [this] {
        shaper.initSound();

        if (onSoundChanged != nullptr)
            onSoundChanged();
    };
    mutateButton.onClick = [this] { mutate(); };

    sections.addItem ("ALL", allSectionsItem);

    for (int s = 0; s < SoundSections::count; ++s)
        sections.addItem (SoundSections::getName (SoundSections::fromIndex (s)), allSectionsItem + 1 + s);

    sections.setSelectedId (allSectionsItem, juce::dontSendNotification);
    sections.setTooltip ("What MUTATE changes: every section, or one");

    amountSlider.setRange (0.0, 100.0, 1.0);
    // Quiet, so that showing the stored amount does not write it back rounded: 0.254 is shown as
    // 25.
    amountSlider.setValue (juce::roundToInt (shaper.getAmount() * 100.0f), juce::dontSendNotification);
    amountSlider.onValueChange = [this] { shaper.setAmount ((float) amountSlider.getValue() / 100.0f); };
    amountSlider.setTextValueSuffix (" %");
    amountSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 48, 18);
    amountSlider.setTooltip ("How far MUTATE and BREED move values: up to this share of each range; choices change this often");
    setUpCaption (amountLabel, "AMOUNT", juce::Justification::centredLeft, Palette::textDim, getSmallCaptionFont());

    for (auto* c : std::initializer_list<juce::Component*> { &initButton, &mutateButton, &sections, &amountSlider, &amountLabel })
        addAndMakeVisible (*c);
}

// The rows add up to preferredHeight: 24 + 3 + 22 + 3 + 22 = 74. Changing one means changing the
// other.
void MutateTool::resized()
{
    auto area = getLocalBounds();
    auto row = area.removeFromTop (24);
    initButton.setBounds (row.removeFromLeft (row.getWidth() / 2).withTrimmedRight (3));
    mutateButton.setBounds (row.withTrimmedLeft (3));
    area.removeFromTop (3);
    sections.setBounds (area.removeFromTop (22));
    area.removeFromTop (3);
    row = area.removeFromTop (22);
    amountLabel.setBounds (row.removeFromLeft (48));
    amountSlider.setBounds (row);
}

void MutateTool::mutate()
{
    SoundSections::Set chosen;
    const auto item = sections.getSelectedId();

    // Undoes the id offset: id 4 sets bit 4 - 1 - 1 = 2. With ALL the set stays empty.
    if (item > allSectionsItem)
        chosen.set ((size_t) (item - allSectionsItem - 1));

    shaper.mutate (chosen, (float) amountSlider.getValue() / 100.0f, nextSeed++);

    if (onSoundChanged != nullptr)
        onSoundChanged();
}

} // namespace orvane
