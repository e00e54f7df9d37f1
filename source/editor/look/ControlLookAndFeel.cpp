/*
 * Draws the editor's buttons, knobs, labels and captions, and sets the colours and fonts they
 * share. The button methods choose their style at paint time from properties stored on each
 * component, so a plain JUCE button changes its look without a class of its own. Text drawn here
 * mostly ends in drawFittedTextCached, which lays a text out once and then replays its glyphs; it
 * reads the font from the graphics context, so callers set the font before calling it. Popup menus
 * and alert windows are handed to the closed-window repainter as they are made.
 */
#include "editor/look/ControlLookAndFeel.h"

#include "editor/look/Palette.h"

#include <cmath>

namespace orvane
{

// Changing one of these properties on a component does not repaint it, so code that animates the
// pulse has to call repaint itself.
const juce::Identifier ControlLookAndFeel::sectionTabButtonProperty { "sectionTabButton" };
const juce::Identifier ControlLookAndFeel::squareButtonProperty { "squareButton" };
const juce::Identifier ControlLookAndFeel::pulseButtonProperty { "pulseButton" };
const juce::Identifier ControlLookAndFeel::pulseAmountProperty { "pulseAmount" };

namespace
{
    bool readFlag (const juce::Component& component, const juce::Identifier& property)
    {
        // A component that never had the property set reads as false and gets the plain style.
        return static_cast<bool> (component.getProperties().getWithDefault (property, false));
    }

    bool isTab (const juce::Component& component)
    {
        return readFlag (component, ControlLookAndFeel::sectionTabButtonProperty);
    }
}

juce::Font getCaptionFont()
{
    return juce::Font (juce::FontOptions (12.0f, juce::Font::bold));
}

juce::Font getValueFont()
{
    return juce::Font (juce::FontOptions (9.0f));
}

juce::Font getSmallCaptionFont()
{
    return juce::Font (juce::FontOptions (9.0f, juce::Font::bold));
}

juce::Font getStatusFont()
{
    return juce::Font (juce::FontOptions (11.0f));
}

void setUpCaption (juce::Label& label, const juce::String& text, juce::Justification justification,
                   juce::Colour colour, const juce::Font& font)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (justification);
    label.setColour (juce::Label::textColourId, colour);
    label.setFont (font);
    label.setInterceptsMouseClicks (false, false);
}

void setUpPanelTitle (juce::Component& panel, juce::Label& title, const juce::String& text)
{
    setUpCaption (title, text, juce::Justification::centredLeft, Palette::text, getCaptionFont());
    // With no border above or below, the 12-point text has the whole height of the title row; one
    // pixel stays free at each side.
    title.setBorderSize ({ 0, 1, 0, 1 });
    // The panel does not take ownership of the label, which normally is a member of the panel
    // itself.
    panel.addAndMakeVisible (title);
}

juce::Font getCaptionFontToFit (const juce::String& text, float width)
{
    auto font = getCaptionFont();

    // Goes from 12 points down in half-point steps and stops at 9 even when the text is still too
    // wide, so the caller must still cope with a text that does not fit.
    while (font.getHeight() > 9.0f && juce::GlyphArrangement::getStringWidth (font, text) > width)
        font = font.withHeight (font.getHeight() - 0.5f);

    return font;
}

void paintPanelBackground (juce::Graphics& g, const juce::Component& component)
{
    // The half-pixel inset puts the one-pixel outline exactly on the edge pixels: for a width of
    // 100 the rectangle runs from 0.5 to 99.5, and its stroke covers 0 to 1 and 99 to 100. The
    // lower limit of 0 keeps the size from going negative before the component has been laid out.
    const juce::Rectangle<float> r (0.5f, 0.5f,
                                    (float) juce::jmax (component.getWidth() - 1, 0),
                                    (float) juce::jmax (component.getHeight() - 1, 0));
    g.setColour (Palette::panelFill);
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (Palette::outline);
    g.drawRoundedRectangle (r, 6.0f, 1.0f);
}

//==============================================================================
ControlLookAndFeel::ControlLookAndFeel()
{
    // Labels, knobs and button texts look these colours up when they are drawn, so a single
    // component can override them. The button backgrounds and tick boxes below take theirs
    // straight from Palette, and changing the button or tick colours here does not alter them.
    setColour (juce::ResizableWindow::backgroundColourId, Palette::background);
    setColour (juce::Label::textColourId, Palette::text);
    setColour (juce::TextButton::buttonColourId, Palette::buttonFill);
    setColour (juce::TextButton::buttonOnColourId, Palette::orange);
    setColour (juce::TextButton::textColourOffId, Palette::text);
    setColour (juce::TextButton::textColourOnId, Palette::text);
    setColour (juce::Slider::thumbColourId, Palette::blue);
    setColour (juce::Slider::trackColourId, Palette::orange);
    setColour (juce::Slider::rotarySliderFillColourId, Palette::blue);
    setColour (juce::Slider::rotarySliderOutlineColourId, Palette::knobOutline);
    setColour (juce::Slider::textBoxTextColourId, Palette::text);
    setColour (juce::Slider::textBoxBackgroundColourId, Palette::sectionFill);
    setColour (juce::Slider::textBoxOutlineColourId, Palette::outline);
    setColour (juce::ComboBox::backgroundColourId, Palette::boxFill);
    setColour (juce::ComboBox::outlineColourId, Palette::outline);
    setColour (juce::ComboBox::textColourId, Palette::text);
    setColour (juce::ComboBox::arrowColourId, Palette::blue);
    setColour (juce::ToggleButton::textColourId, Palette::text);
    setColour (juce::ToggleButton::tickColourId, Palette::orange);
    setColour (juce::ToggleButton::tickDisabledColourId, Palette::textDim);
}

//==============================================================================
void ControlLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto tab = isTab (button);
    const auto pulse = readFlag (button, pulseButtonProperty);
    const auto pulseAmount = static_cast<float> (static_cast<double> (button.getProperties().getWithDefault (pulseAmountProperty, 0.0)));
    const auto square = readFlag (button, squareButtonProperty);
    const auto isOn = button.getToggleState();

    // When on, a tab is blue and any other button orange; when off, both share one fill. The
    // accent, used only for the pulse, is red on a pulsing tab and orange on a pulsing button that
    // is not a tab.
    auto base = isOn ? (tab ? Palette::blue : Palette::orange) : Palette::buttonOff;
    const auto accent = tab ? (pulse ? Palette::red : Palette::blue) : Palette::orange;

    // A pressed button is usually under the mouse as well, so the pressed look is tested first and
    // wins.
    if (shouldDrawButtonAsDown)
        base = base.darker (0.18f);
    else if (shouldDrawButtonAsHighlighted)
        base = base.brighter (0.12f);

    // A pulsing tab keeps the fill of its state (shown or hidden); only its ring pulses.
    const auto fill = base;

    const auto w = button.getWidth();
    const auto h = button.getHeight();

    if (square)
    {
        // A square button is drawn one pixel short at the right and bottom, so one of 40 by 20
        // covers 39 by 19. It returns before the ring is drawn and shows its pulse in the
        // outline's colour instead.
        const juce::Rectangle<int> r (0, 0, w - 1, h - 1);
        g.setColour (fill);
        g.fillRect (r);
        g.setColour (pulse ? accent.withAlpha (juce::jlimit (0.0f, 1.0f, 0.55f + 0.45f * pulseAmount)) : Palette::outline);
        g.drawRect (r.toFloat(), 1.0f);
        return;
    }

    const juce::Rectangle<float> r (0.5f, 0.5f, (float) juce::jmax (w - 1, 0), (float) juce::jmax (h - 1, 0));
    g.setColour (fill);
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (Palette::outline);
    g.drawRoundedRectangle (r, 4.0f, 1.0f);

    if (pulse)
    {
        const juce::Rectangle<float> ring (1.5f, 1.5f, (float) juce::jmax (w - 3, 0), (float) juce::jmax (h - 3, 0));
        // The pulse never fades out fully: an amount of 0 gives an opacity of 0.55, 0.5 gives
        // 0.775 and 1 gives 1. Amounts outside 0 to 1 are held to a valid opacity by the limit.
        g.setColour (accent.withAlpha (juce::jlimit (0.0f, 1.0f, 0.55f + 0.45f * pulseAmount)));
        g.drawRoundedRectangle (ring, 3.0f, 2.0f);
    }
}

juce::Font ControlLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    // Also called by drawButtonText below, so a tab's text is measured and drawn in the same font.
    if (isTab (button))
        return getCaptionFont();

    return LookAndFeel_V4::getTextButtonFont (button, buttonHeight);
}

void ControlLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    if (! isTab (button))
    {
        LookAndFeel_V4::drawButtonText (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
        return;
    }

    auto colour = button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                             : juce::TextButton::textColourOffId);

    // Halves whatever opacity the text colour already has. The cast picks the withAlpha that takes
    // a byte from 0 to 255; the other one takes a fraction from 0 to 1.
    if (! button.isEnabled())
        colour = colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (colour.getAlpha() * 0.5)));

    // The font has to be set before the text is drawn, because drawFittedTextCached takes it from
    // the graphics context and makes it part of the cache key.
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.setColour (colour);
    drawFittedTextCached (g, button.getButtonText(),
                          juce::Rectangle<int> (3, 1, juce::jmax (button.getWidth() - 6, 0), juce::jmax (button.getHeight() - 2, 0)),
                          juce::Justification::centred, 1);
}

void ControlLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto w = button.getWidth();
    const auto h = button.getHeight();
    // The 11-pixel box is centred in a column of at most 16 pixels that starts 2 pixels in. For a
    // button at least 20 wide and 20 high, both offsets come to 2 + (16 - 11) / 2 = 4.5, so the
    // box ends at 15.5, clear of the caption at 20.
    const auto column = juce::jmin (w - 4, 16);
    const juce::Rectangle<float> box (2.0f + (float) (column - 11) / 2.0f,
                                      2.0f + (float) (juce::jmax (h - 4, 0) - 11) / 2.0f,
                                      11.0f, 11.0f);

    auto boxColour = button.getToggleState() ? Palette::blue : Palette::tickBoxOff;

    if (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown)
        boxColour = boxColour.brighter (0.15f);

    const auto alpha = button.isEnabled() ? 1.0f : disabledAlpha;

    // Membership of a radio group is what selects the round shape, so giving a toggle button a
    // group id changes its look as well as its behaviour.
    if (button.getRadioGroupId() != 0)
    {
        // One of a choice: a round button, its dot lit when chosen.
        g.setColour (Palette::tickBoxOff.withMultipliedAlpha (alpha));
        g.fillEllipse (box);
        g.setColour (Palette::outline.withMultipliedAlpha (alpha));
        g.drawEllipse (box.reduced (0.5f), 1.0f);

        // An unchosen button shows a dot under the mouse too, in a brightened off colour, as a
        // hint that it can be clicked. The dot is 6 pixels wide, the 11-pixel box less 2.5 at each
        // side.
        if (button.getToggleState() || shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown)
        {
            g.setColour (boxColour.withMultipliedAlpha (alpha));
            g.fillEllipse (box.reduced (2.5f));
        }
    }
    else
    {
        g.setColour (boxColour.withMultipliedAlpha (alpha));
        g.fillRoundedRectangle (box, 1.5f);
        g.setColour (Palette::outline.withMultipliedAlpha (alpha));
        g.drawRoundedRectangle (box, 1.5f, 1.0f);
    }

    g.setColour (Palette::text.withMultipliedAlpha (alpha));
    g.setFont (getCaptionFont());
    drawFittedTextCached (g, button.getButtonText(), juce::Rectangle<int> (20, 0, juce::jmax (w - 20, 0), h),
                          juce::Justification::centredLeft, 1);
}

//==============================================================================
void ControlLookAndFeel::drawFittedTextCached (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                                               juce::Justification justification, int maximumNumberOfLines,
                                               float minimumHorizontalScale) const
{
    // Text outside the clip region is dropped before the lookup, so a partial repaint neither lays
    // out nor stores texts it will not show.
    if (text.isEmpty() || area.isEmpty() || ! g.clipRegionIntersects (area))
        return;

    // Everything that affects the layout belongs in this key, or a text would come back with the
    // wrong glyphs. The area's position is left out on purpose, so equal texts in equal-sized
    // areas share one entry wherever they stand. The colour is left out too, as it comes from the
    // graphics context when the glyphs are drawn.
    const FittedText key { text, g.getCurrentFont(), area.getWidth(), area.getHeight(), justification.getFlags(),
                           maximumNumberOfLines, minimumHorizontalScale };
    auto found = fittedTextCache.find (key);

    if (found == fittedTextCache.end())
    {
        // Texts that keep changing, such as values, would otherwise make the map grow without end.
        // When 2048 entries are held, the next new text empties the map and becomes its first
        // entry. The iterator from the lookup is set again by emplace below, so it does not matter
        // that clear invalidates it.
        if (fittedTextCache.size() >= 2048)
            fittedTextCache.clear();

        // Laid out at the origin, so that the stored glyphs can be moved to any area by the
        // translation at the end.
        juce::GlyphArrangement arrangement;
        arrangement.addFittedText (key.font, text, 0.0f, 0.0f, (float) area.getWidth(), (float) area.getHeight(),
                                   justification, maximumNumberOfLines, minimumHorizontalScale);
        found = fittedTextCache.emplace (key, std::move (arrangement)).first;
    }

    found->second.draw (g, juce::AffineTransform::translation ((float) area.getX(), (float) area.getY()));
}

void ControlLookAndFeel::preparePopupMenuWindow (juce::Component& window)
{
    // The base class prepares the window first; following it only adds a listener, which comes off
    // again when the menu closes.
    LookAndFeel_V4::preparePopupMenuWindow (window);
    closedWindows.follow (window);
}

juce::AlertWindow* ControlLookAndFeel::createAlertWindow (const juce::String& title, const juce::String& message,
                                                         const juce::String& button1, const juce::String& button2,
                                                         const juce::String& button3, juce::MessageBoxIconType iconType,
                                                         int numButtons, juce::Component* associatedComponent)
{
    auto* window = LookAndFeel_V4::createAlertWindow (title, message, button1, button2, button3, iconType, numButtons, associatedComponent);

    // The caller owns the returned window. The repainter keeps just a weak pointer to it, so
    // deleting the window at any time is allowed and counts as its closing.
    if (window != nullptr)
        closedWindows.follow (*window);

    return window;
}

void ControlLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // While the label is being edited, its text is shown by a text editor inside it, so the cached
    // text must not be drawn underneath.
    if (label.isBeingEdited())
    {
        LookAndFeel_V4::drawLabel (g, label);
        return;
    }

    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
    const auto font = getLabelFont (label);
    const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
    g.setFont (font);
    // As many lines as fit the height are allowed, but at least one: an area 30 high with a
    // 12-point font gives 2.5, cut to 2 lines, and one only 8 high still gets a single line.
    drawFittedTextCached (g, label.getText(), textArea, label.getJustificationType(),
                          juce::jmax (1, (int) ((float) textArea.getHeight() / font.getHeight())), label.getMinimumHorizontalScale());

    const auto outline = label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha);

    if (! outline.isTransparent())
    {
        g.setColour (outline);
        g.drawRect (label.getLocalBounds());
    }
}

void ControlLookAndFeel::drawFittedText (juce::Graphics& g, juce::Component& component, const juce::String& text,
                                         juce::Rectangle<int> area, juce::Justification justification, int maximumNumberOfLines)
{
    if (auto* lookAndFeel = dynamic_cast<ControlLookAndFeel*> (&component.getLookAndFeel()))
        lookAndFeel->drawFittedTextCached (g, text, area, justification, maximumNumberOfLines);
    else
        g.drawFittedText (text, area, justification, maximumNumberOfLines);
}

//==============================================================================
void ControlLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Still needed for a narrow box, as the base class also sets the label's font; only the bounds
    // and border are replaced below.
    LookAndFeel_V4::positionComboBoxText (box, label);

    if (box.getWidth() < 60)
    {
        // Leaves a space about as wide as the box is high for the arrow: in a box of 50 by 20 the
        // label is 30 wide, from 1 to 31, and 19 pixels remain.
        label.setBounds (1, 1, juce::jmax (0, box.getWidth() - box.getHeight()), box.getHeight() - 2);
        label.setBorderSize ({ 1, 2, 1, 1 });
    }
}

void ControlLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const juce::Rectangle<float> area ((float) x + 5.0f, (float) y + 5.0f,
                                       juce::jmax ((float) width - 10.0f, 0.0f),
                                       juce::jmax ((float) height - 10.0f, 0.0f));
    const auto diameter = juce::jmin (area.getWidth(), area.getHeight());
    const auto radius = diameter / 2.0f;
    const auto centre = area.getCentre();
    // The sizes follow from the radius. A 60 by 60 knob has an area of 50 and a radius of 25, so
    // the arc is 8 thick and its centre line lies at 25 - 4 - 1 = 20, covering 16 to 24. Below a
    // radius of about 15.6 the thickness stays at 5, so that a small knob's arc remains readable.
    const auto lineWidth = juce::jmax (0.32f * radius, 5.0f);
    const auto arcRadius = radius - lineWidth / 2.0f - 1.0f;
    const auto enabled = slider.isEnabled();
    const auto enabledFactor = enabled ? 1.0f : disabledAlpha;
    const juce::PathStrokeType stroke (lineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path track;
    track.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId).withAlpha (0.62f * enabledFactor));
    g.strokePath (track, stroke);

    // A bipolar knob (a range around zero, like TUNE) draws its arc from the zero point, so that
    // zero reads as "nothing", not as "half up".
    const auto bipolar = slider.getMinimum() < 0.0 && slider.getMaximum() > 0.0;
    // Asking the slider for the proportion respects a skewed range, where zero need not lie where
    // a straight division would put it. A range that only touches zero, such as 0 to 10 or -24 to
    // 0, is not bipolar and fills from the start.
    const auto fromProportion = bipolar ? (float) slider.valueToProportionOfLength (0.0) : 0.0f;

    // At its starting point the knob gets no arc at all, since the rounded line ends would still
    // leave a dot there. A disabled knob shows just its faded track.
    if (enabled && std::abs (sliderPosProportional - fromProportion) > 0.001f)
    {
        const auto fill = slider.findColour (juce::Slider::rotarySliderFillColourId);
        const auto angleAt = [&] (float proportion) { return rotaryStartAngle + proportion * (rotaryEndAngle - rotaryStartAngle); };
        // The arc must run from the smaller angle to the larger on either side of zero: on a range
        // of -12 to 12 without skew, zero is at 0.5, and a knob at -6 fills from 0.25 to 0.5.
        const auto fromAngle = angleAt (juce::jmin (fromProportion, sliderPosProportional));
        const auto toAngle = angleAt (juce::jmax (fromProportion, sliderPosProportional));

        juce::Path value;
        value.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, fromAngle, toAngle, true);
        g.setColour (fill.darker (0.12f));
        g.strokePath (value, stroke);

        // A thin, lighter line just inside the middle of the arc gives it a rounded look. For an
        // arc 8 thick at radius 20 it lies at 18.56 and is 2.88 wide.
        const auto highlightRadius = arcRadius - 0.18f * lineWidth;
        juce::Path highlight;
        highlight.addCentredArc (centre.x, centre.y, highlightRadius, highlightRadius, 0.0f, fromAngle, toAngle, true);
        g.setColour (fill.brighter (0.28f).withAlpha (0.58f));
        g.strokePath (highlight, juce::PathStrokeType (0.36f * lineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // The body stops 2 pixels short of the line width on every side: for a radius of 25 and a line
    // of 8 it is 30 across, so its edge at 15 leaves a one-pixel gap to the arc's inner edge at
    // 16.
    const auto bodySide = juce::jmax (diameter - 2.0f * (lineWidth + 2.0f), 0.0f);
    g.setColour (Palette::panelFill.withAlpha (0.86f * enabledFactor));
    g.fillEllipse (centre.x - radius + lineWidth + 2.0f, centre.y - radius + lineWidth + 2.0f, bodySide, bodySide);
}

void styleButton (juce::TextButton& button, const juce::String& text, const juce::String& tooltip)
{
    // This property alone selects the tab colours and the bold caption font in the drawing methods
    // above; under another look and feel it has no effect.
    button.getProperties().set (ControlLookAndFeel::sectionTabButtonProperty, true);
    button.setButtonText (text);
    button.setTooltip (tooltip);
}

} // namespace orvane
