#pragma once

#include "editor/controls/EntryActivity.h"
#include "editor/controls/ValueSlider.h"
#include "parameters/ParameterCatalogue.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace orvane
{

/** A custom-drawn vertical fader bound to one parameter: it paints its own label, track and
    value, and lays an invisible vertical slider over the track to take the mouse. The two
    faders of the editor (operator and sequence step) differ only in what they draw on the
    track and in a few measures.
*/
class FaderControl : public juce::Component
{
public:
    /** A linear-slider look that draws nothing: the fader paints the slider's value itself. */
    class EmptySliderLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        EmptySliderLookAndFeel() = default;

        void drawLinearSlider (juce::Graphics&, int, int, int, int, float, float, float,
                               juce::Slider::SliderStyle, juce::Slider&) override {}

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmptySliderLookAndFeel)
    };

    ~FaderControl() override;

    void resized() override;

    ValueSlider& getSlider() noexcept { return slider; }
    const ValueSlider& getSlider() const noexcept { return slider; }
    const juce::String& getLabel() const noexcept { return label; }
    const ParameterSpec& getSpec() const noexcept { return *spec; }

    /** The value as the fader shows it under its track. */
    virtual juce::String getShownValue() const = 0;

    /** Whether the bound entry is active on the instrument; an inactive fader is dimmed. */
    bool isEntryActive() const { return activity == nullptr || activity->isActive(); }

protected:
    /** The measures in which the two faders differ. */
    struct Measures
    {
        int valueRowHeight;     // the value text under the track
        int trackLeft;          // x of the track
        int trackSideMargins;   // the width of the inner area the track leaves free
        int dragSensitivity;    // pixels for the whole range
        double interval;        // the slider's step
    };

    FaderControl (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                  const juce::String& labelText, const Measures& measures);

    /** Where the parts of the fader go. */
    struct Frame
    {
        juce::Rectangle<int> labelRow, valueRow;
        juce::Rectangle<float> track;
    };

    /** Paints the label and the empty track, and says where everything goes. */
    Frame paintFrame (juce::Graphics& g);

    /** Paints a value text into the value row, in the small value font. */
    void paintValueText (juce::Graphics& g, const Frame& frame, const juce::String& text, juce::Colour colour);

    /** Keeps the tooltip up to date from now on; the constructor of a derived fader calls it. */
    void startDescribing();
    void updateTooltip();

    /** Fills a part of the track with the value bar's gradient. */
    static void paintValueBar (juce::Graphics& g, juce::Rectangle<float> bar, float cornerSize);

    static constexpr int labelRowHeight = 14;

    const ParameterSpec* spec = nullptr;

private:
    juce::String label;
    juce::Font labelFont { juce::FontOptions {} };   // the caption font, smaller where the label needs it
    Measures measures;
    EmptySliderLookAndFeel emptyLookAndFeel;
    ValueSlider slider { juce::Slider::LinearVertical, juce::Slider::NoTextBox };
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachment;
    std::unique_ptr<EntryActivity> activity;
    bool describing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FaderControl)
};

} // namespace orvane
