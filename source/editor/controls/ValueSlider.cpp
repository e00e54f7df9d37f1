/*
 * Moves a slider by whole wheel clicks and keeps a bubble with the value's text beside it during a
 * drag. Each wheel event adds to a running count, and once that holds a whole click the value is
 * set inside a drag notification, so the wheel runs through the same started, changed and stopped
 * callbacks as a mouse drag. Those callbacks show, refresh and hide one bubble, made on first use
 * and placed in the slider's top-level component.
 */
#include "editor/controls/ValueSlider.h"

#include "editor/look/Palette.h"

#include <cmath>

namespace orvane
{

namespace
{
    /** A small dark bubble with the value's text. */
    class ValueBubble final : public juce::BubbleComponent
    {
    public:
        ValueBubble()
        {
            setAlwaysOnTop (true);
            setAllowedPlacement (above | below);
            setInterceptsMouseClicks (false, false);
        }

        void setText (const juce::String& newText)
        {
            text = newText;
            repaint();
        }

        const juce::String& getText() const noexcept { return text; }

        void getContentSize (int& width, int& height) override
        {
            // The extra 12 and 6 pixels leave a margin of 6 at each side and 3 above and below,
            // since the text is drawn centred.
            width = juce::GlyphArrangement::getStringWidthInt (font, text) + 12;
            height = juce::roundToInt (font.getHeight()) + 6;
        }

        void paintContent (juce::Graphics& g, int width, int height) override
        {
            g.setColour (Palette::text);
            g.setFont (font);
            g.drawText (text, 0, 0, width, height, juce::Justification::centred, false);
        }

    private:
        juce::String text;
        juce::Font font { juce::FontOptions (13.0f, juce::Font::bold) };
    };
}

ValueSlider::ValueSlider (SliderStyle style, TextEntryBoxPosition textBoxPosition)
    : juce::Slider (style, textBoxPosition)
{
}

ValueSlider::~ValueSlider()
{
    bubble.reset();
}

void ValueSlider::setWheelSteps (double step, double fineStep) noexcept
{
    wheelStep = step;
    fineWheelStep = fineStep;
}

juce::String ValueSlider::getBubbleText()
{
    return describeValue ? describeValue (getValue()) : getTextFromValue (getValue());
}

void ValueSlider::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (! isEnabled() || ! isScrollWheelEnabled() || event.mods.isAnyMouseButtonDown())
    {
        juce::Component::mouseWheelMove (event, wheel);
        return;
    }

    // Clicks are counted whole; a smooth wheel's small deltas add up to them.
    const auto delta = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;
    // With a click of 50/256 (about 0.195), a delta of 0.1 is 0.512 of a click: the first event
    // does nothing, the second reaches 1.024, moves one step and leaves 0.024. Truncating towards
    // zero makes this work alike in both directions.
    wheelTurned += delta * (wheel.isReversed ? -1.0f : 1.0f) / wheelClick;
    const auto clicks = (int) std::trunc (wheelTurned);

    if (clicks == 0)
        return;

    wheelTurned -= (float) clicks;
    const auto step = event.mods.isShiftDown() ? fineWheelStep : wheelStep;

    const ScopedDragNotification drag (*this);
    setValue (snapValue (getValue() + step * clicks, notDragging), juce::sendNotificationSync);
}

void ValueSlider::startedDragging()
{
    showBubble();
}

void ValueSlider::stoppedDragging()
{
    if (bubble != nullptr)
        bubble->setVisible (false);
}

void ValueSlider::valueChanged()
{
    // A value set from elsewhere must not open the bubble, so this only refreshes one already on
    // show.
    if (isShowingValue())
        showBubble();
}

void ValueSlider::showBubble()
{
    auto* top = getTopLevelComponent();

    // A slider without a parent is its own top-level component and has nowhere to put a bubble.
    if (top == nullptr || top == this)
        return;

    if (bubble == nullptr)
        bubble = std::make_unique<ValueBubble>();

    // Checked at each showing, as the slider may have moved to another window since the last one.
    if (bubble->getParentComponent() != top)
        top->addChildComponent (*bubble);

    // The text goes in before the position, because setPosition measures the content to size the
    // bubble.
    static_cast<ValueBubble&> (*bubble).setText (getBubbleText());
    bubble->setPosition (this, 4, 6);   // beside the slider, above it where there is room
    bubble->setVisible (true);
    bubble->toFront (false);
}

} // namespace orvane
