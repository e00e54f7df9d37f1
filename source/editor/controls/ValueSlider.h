#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace orvane
{

/** The slider of every knob and fader: while it is dragged a bubble beside it tells the value
    with its unit, and the mouse wheel moves it in even steps (one step per wheel click, a finer
    one with Shift) instead of by a share of its range.
*/
class ValueSlider : public juce::Slider
{
public:
    ValueSlider (SliderStyle style, TextEntryBoxPosition textBoxPosition);
    ~ValueSlider() override;

    /** What the bubble says for a value; without it, the slider's own text. */
    std::function<juce::String (double)> describeValue;

    /** The steps of the wheel: one click moves by the step, with Shift by the fine step. */
    void setWheelSteps (double step, double fineStep) noexcept;

    /** Whether the value bubble is on show (while dragging). */
    bool isShowingValue() const noexcept { return bubble != nullptr && bubble->isVisible(); }

    /** What the bubble shows now. */
    juce::String getBubbleText();

    /** One wheel click of JUCE's X11 backend (the unit wheel deltas are counted in). */
    static constexpr float wheelClick = 50.0f / 256.0f;

    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void startedDragging() override;
    void stoppedDragging() override;
    void valueChanged() override;

private:
    void showBubble();

    std::unique_ptr<juce::BubbleComponent> bubble;
    double wheelStep = 1.0, fineWheelStep = 1.0;
    float wheelTurned = 0.0f;   // part of a click not yet used

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueSlider)
};

} // namespace orvane
