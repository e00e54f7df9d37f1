#pragma once

#include "editor/look/ClosedWindowRepainter.h"
#include "parameters/ParameterCatalogue.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <tuple>

namespace orvane
{

/** Draws every control of the editor: rotary knobs as arcs, text buttons as rounded
    (or square) tabs that may pulse, and toggle buttons as a small box with a caption.

    Text buttons read these component properties:
    - "sectionTabButton" (bool): tab style, blue when on, 12-point bold centred text;
    - "squareButton" (bool): square corners and no pulse ring;
    - "pulseButton" (bool) and "pulseAmount" (double 0..1): the red attention pulse.
*/
class ControlLookAndFeel : public juce::LookAndFeel_V4
{
public:
    static const juce::Identifier sectionTabButtonProperty;
    static const juce::Identifier squareButtonProperty;
    static const juce::Identifier pulseButtonProperty;
    static const juce::Identifier pulseAmountProperty;

    /** How opaque a disabled control is drawn. */
    static constexpr float disabledAlpha = 0.45f;

    ControlLookAndFeel();
    ~ControlLookAndFeel() override = default;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** A narrow list (under 60 pixels) keeps room for its text beside a smaller arrow. */
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    /** Draws text as Graphics::drawFittedText does, in the graphics context's current font,
        keeping the shaped glyphs of every text it has drawn. JUCE's own cache holds 128
        texts, fewer than one paint of the full editor draws, so it misses on every paint. */
    void drawFittedTextCached (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                               juce::Justification justification, int maximumNumberOfLines,
                               float minimumHorizontalScale = 0.0f) const;

    /** A label as LookAndFeel_V2 draws it, its text through the cache above. */
    void drawLabel (juce::Graphics& g, juce::Label& label) override;

    /** Menus and dialogs shown with this look and feel repaint what they covered when they close. */
    void preparePopupMenuWindow (juce::Component& window) override;
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message, const juce::String& button1,
                                          const juce::String& button2, const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;

    /** Follows a dialog made without the look and feel's help, as the two above do. */
    void followClosing (juce::Component& window) { closedWindows.follow (window); }
    const ClosedWindowRepainter& getClosedWindows() const noexcept { return closedWindows; }

    /** Draws through the component's look and feel when that is a ControlLookAndFeel,
        otherwise with Graphics::drawFittedText. */
    static void drawFittedText (juce::Graphics& g, juce::Component& component, const juce::String& text,
                                juce::Rectangle<int> area, juce::Justification justification, int maximumNumberOfLines);

private:
    struct FittedText
    {
        juce::String text;
        juce::Font font;
        int width, height, justification, maximumNumberOfLines;
        float minimumHorizontalScale;

        auto tie() const
        {
            return std::make_tuple (text, font.getTypefaceName(), font.getTypefaceStyle(), font.getHeight(), font.getHorizontalScale(),
                                    font.getExtraKerningFactor(), font.getStyleFlags(), width, height, justification, maximumNumberOfLines,
                                    minimumHorizontalScale);
        }

        bool operator< (const FittedText& other) const { return tie() < other.tie(); }
    };

    mutable std::map<FittedText, juce::GlyphArrangement> fittedTextCache;
    ClosedWindowRepainter closedWindows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlLookAndFeel)
};

/** Fills a panel with the rounded panel background and its outline. */
void paintPanelBackground (juce::Graphics& g, const juce::Component& component);

/** The 12-point bold font of captions and button texts. */
juce::Font getCaptionFont();

/** The 9-point font of the values under the faders. */
juce::Font getValueFont();

/** A 9-point bold caption, for a caption in a narrow column. */
juce::Font getSmallCaptionFont();

/** The 11-point font of the status line. */
juce::Font getStatusFont();

/** Sets a label up as a caption: its text, placement, colour and font, and mouse clicks passing
    through to what lies under it. */
void setUpCaption (juce::Label& label, const juce::String& text, juce::Justification justification,
                   juce::Colour colour, const juce::Font& font);


/** The height of a panel's title row ("LFO 1", "MAIN"), at the panel's top left. */
constexpr int panelTitleHeight = 14;

/** Sets a label up as a panel's title, in the caption font, and adds it to the panel. */
void setUpPanelTitle (juce::Component& panel, juce::Label& title, const juce::String& text);

/** Sets a button up as one of a panel's action buttons (drawn as the section tabs are). */
void styleButton (juce::TextButton& button, const juce::String& text, const juce::String& tooltip);

/** The caption font, made smaller (down to 9 points) until the text fits the width. */
juce::Font getCaptionFontToFit (const juce::String& text, float width);

} // namespace orvane
