#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{

class SoundShaper;

/** EXPLORE's first tool: INIT sets a plain starting sound; MUTATE moves the sections chosen in
    the box (all, or one) by up to AMOUNT of their ranges. AMOUNT is kept with the session and
    used by BREED too. */
class MutateTool : public juce::Component
{
public:
    explicit MutateTool (SoundShaper& shaper);

    void resized() override;

    /** Called after INIT or MUTATE changed the sound. */
    std::function<void()> onSoundChanged;

    juce::TextButton& getInitButton() noexcept { return initButton; }
    juce::TextButton& getMutateButton() noexcept { return mutateButton; }
    juce::ComboBox& getSections() noexcept { return sections; }
    juce::Slider& getAmountSlider() noexcept { return amountSlider; }

    /** The height the tool lays itself out in. */
    static constexpr int preferredHeight = 74;

private:
    void mutate();

    SoundShaper& shaper;
    juce::TextButton initButton, mutateButton;
    juce::ComboBox sections;
    juce::Slider amountSlider { juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight };
    juce::Label amountLabel;
    juce::uint32 nextSeed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MutateTool)
};

} // namespace orvane
