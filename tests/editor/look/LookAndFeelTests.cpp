/*
 * Draws widgets into small off-screen images and compares single pixels, or whole images, with
 * expected colours. Most tests attach a ControlLookAndFeel to a component through
 * LookAndFeelScope, set the component's state and properties, call one drawing method directly and
 * then read the image back. Tables of cases hold the states together with the points and colours
 * to check. The last tests concern windows that close: they count how often, and where, a window
 * lying underneath is painted again.
 */
#include "support/EditorFixture.h"

#include "editor/look/ControlLookAndFeel.h"
#include "editor/look/Palette.h"

#include <cmath>

using namespace orvane;

namespace
{
    // The ground most images are filled with, so the expected colour of a translucent layer can be
    // worked out by laying it over black.
    const auto black = juce::Colours::black;

    /** Owns a look and feel and detaches it from the test's components before it goes. */
    struct LookAndFeelScope
    {
        // The pointers are copied into a vector because the initializer list doesn't outlive the
        // constructor call, while the destructor needs them again.
        explicit LookAndFeelScope (std::initializer_list<juce::Component*> components)
            : users (components)
        {
            for (auto* c : users)
                c->setLookAndFeel (&lookAndFeel);
        }

        // Runs before the members are destroyed, so the look and feel still exists while it is
        // detached. The components must outlive the scope, which is why tests declare them before
        // it.
        ~LookAndFeelScope()
        {
            for (auto* c : users)
                c->setLookAndFeel (nullptr);
        }

        // Public, so that tests can call its drawing methods directly without a full component
        // paint.
        ControlLookAndFeel lookAndFeel;
        std::vector<juce::Component*> users;
    };

    // Gives the colour that results when a translucent one, alpha in the top byte, is drawn over a
    // ground. For example, 0x9e575757 over black is 87 * 158 / 255, a grey of about 54.
    juce::Colour over (juce::Colour under, juce::uint32 argb)
    {
        return under.overlaidWith (juce::Colour (argb));
    }
}

//==============================================================================
TEST (ControlLookAndFeel, ColourTableForStandardWidgets)
{
    // Colours are asked of the look and feel itself, with no component in between that could
    // override them.
    ControlLookAndFeel lnf;

    const std::pair<int, juce::uint32> expected[] = {
        { juce::ResizableWindow::backgroundColourId, 0xff242424 },
        { juce::Label::textColourId, 0xffefefef },
        { juce::TextButton::buttonColourId, 0xff3b3b3b },
        { juce::TextButton::buttonOnColourId, 0xffff9f2d },
        { juce::TextButton::textColourOffId, 0xffefefef },
        { juce::TextButton::textColourOnId, 0xffefefef },
        { juce::Slider::thumbColourId, 0xff5b94bd },
        { juce::Slider::trackColourId, 0xffff9f2d },
        { juce::Slider::rotarySliderFillColourId, 0xff5b94bd },
        { juce::Slider::rotarySliderOutlineColourId, 0xff575757 },
        { juce::Slider::textBoxTextColourId, 0xffefefef },
        { juce::Slider::textBoxBackgroundColourId, 0xff1f1f1f },
        { juce::Slider::textBoxOutlineColourId, 0xff5b5b5b },
        { juce::ComboBox::backgroundColourId, 0xff202020 },
        { juce::ComboBox::outlineColourId, 0xff5b5b5b },
        { juce::ComboBox::textColourId, 0xffefefef },
        { juce::ComboBox::arrowColourId, 0xff5b94bd },
        { juce::ToggleButton::textColourId, 0xffefefef },
        { juce::ToggleButton::tickColourId, 0xffff9f2d },
        { juce::ToggleButton::tickDisabledColourId, 0xffb6b6b6 },
    };

    for (const auto& [id, argb] : expected)
        EXPECT_EQ (lnf.findColour (id).getARGB(), argb) << std::hex << id;
}

//==============================================================================
// A 100 x 100 knob: radius 45 around (50, 50), line width 14.4, arc radius 36.8.
struct KnobCase
{
    const char* name;
    bool enabled;
    // A proportion of the sweep from -2.4 to 2.4, so 0.5 points to -2.4 + 0.5 * 4.8 = 0, straight
    // up.
    float position;
    float angle;    // where to look, radians clockwise from 12 o'clock
    float radius;   // distance from the centre
    juce::Colour expected;
};

class KnobDrawingTest : public ::testing::TestWithParam<KnobCase>
{
};

// Draws one knob and samples a single pixel, found from an angle and a distance from the centre.
TEST_P (KnobDrawingTest, ArcsAndBody)
{
    const auto& c = GetParam();
    juce::Slider slider;
    LookAndFeelScope scope { &slider };
    slider.setEnabled (c.enabled);

    juce::Image image (juce::Image::RGB, 100, 100, true);
    {
        // The inner block ends the Graphics object before the image is read, so that all drawing
        // has reached the pixels.
        juce::Graphics g (image);
        g.fillAll (black);
        scope.lookAndFeel.drawRotarySlider (g, 0, 0, 100, 100, c.position, -2.4f, 2.4f, slider);
    }

    // Turns the clockwise angle into image coordinates, where y grows downwards, hence the minus.
    // Angle -1.2 at radius 40.4 gives x = 50 - 37.7 and y = 50 - 14.6, which is pixel (12, 35).
    const auto px = (int) std::floor (50.0f + c.radius * std::sin (c.angle));
    const auto py = (int) std::floor (50.0f - c.radius * std::cos (c.angle));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (px, py), c.expected));
}

// The arc is 14.4 wide around radius 36.8, so it covers 29.6 to 44.0. Radius 40.4 reads the value
// colour beside the highlight, and 34.2 reads the highlight lying over it. A disabled knob shows
// only its fainter track, even at full value. Angle 3.1 lies past the end of the sweep at 2.4, so
// the ground stays black there.
INSTANTIATE_TEST_SUITE_P (Knobs, KnobDrawingTest, ::testing::Values (
                                                      // position 0.5 reaches angle 0: the value arc covers -2.4..0
                                                      KnobCase { "ValueArc", true, 0.5f, -1.2f, 40.4f, juce::Colour (0xff5184a8) }, KnobCase { "HighlightArc", true, 0.5f, -1.2f, 34.2f, over (juce::Colour (0xff5184a8), 0x947eabcb) }, KnobCase { "TrackBeyondValue", true, 0.5f, 1.2f, 36.8f, over (black, 0x9e575757) }, KnobCase { "TrackOnlyAtMinimum", true, 0.0f, -1.2f, 40.4f, over (black, 0x9e575757) }, KnobCase { "FullValueArc", true, 1.0f, 1.2f, 40.4f, juce::Colour (0xff5184a8) }, KnobCase { "DisabledShowsNoValue", false, 0.5f, -1.2f, 40.4f, over (black, 0x47575757) }, KnobCase { "DisabledAtMaximum", false, 1.0f, 1.2f, 36.8f, over (black, 0x47575757) }, KnobCase { "Body", true, 0.5f, 0.0f, 0.0f, over (black, 0xdb242424) }, KnobCase { "DisabledBody", false, 0.5f, 0.0f, 10.0f, over (black, 0x63242424) }, KnobCase { "OutsideTheTrack", true, 0.5f, 3.1f, 36.8f, black }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// The slider's own enabled flag stays true here. A component in a disabled parent counts as
// disabled all the same, and the knob must be drawn that way.
TEST (ControlLookAndFeel, KnobInADisabledParentIsDisabled)
{
    juce::Component parent;
    juce::Slider slider;
    parent.addAndMakeVisible (slider);
    parent.setEnabled (false);
    LookAndFeelScope scope { &slider };

    juce::Image image (juce::Image::RGB, 100, 100, true);
    {
        juce::Graphics g (image);
        g.fillAll (black);
        scope.lookAndFeel.drawRotarySlider (g, 0, 0, 100, 100, 0.5f, -2.4f, 2.4f, slider);
    }

    // The point is 39 left and 15 up from the centre: radius about 41.8 at angle -1.2, inside the
    // arc. An enabled knob at 0.5 would show its value colour there.
    EXPECT_TRUE (coloursMatch (image.getPixelAt (50 - 39, 50 - 15), over (black, 0x47575757)));
}

//==============================================================================
struct ButtonCase
{
    const char* name;
    bool tab;
    bool on;
    bool highlighted;
    bool down;
    bool pulse;
    // Runs from 0 to 1 and is handed to the button only when pulse is set.
    double pulseAmount;
    bool square;
    juce::Colour expected;
};

class ButtonBackgroundTest : public ::testing::TestWithParam<ButtonCase>
{
};

// Checks the fill at one point away from the edges, then the left edge, where the ring or outline
// of the different kinds shows.
TEST_P (ButtonBackgroundTest, FillColour)
{
    const auto& c = GetParam();
    juce::TextButton button;
    LookAndFeelScope scope { &button };
    button.setSize (60, 30);
    button.setToggleState (c.on, juce::dontSendNotification);

    // The look and feel tells the kinds of button apart by these named properties, so an ordinary
    // TextButton can stand for each of them.
    if (c.tab)
        button.getProperties().set ("sectionTabButton", true);
    if (c.pulse)
        button.getProperties().set ("pulseButton", true);
    if (c.pulse)
        button.getProperties().set ("pulseAmount", c.pulseAmount);
    if (c.square)
        button.getProperties().set ("squareButton", true);

    juce::Image image (juce::Image::RGB, 60, 30, true);
    {
        juce::Graphics g (image);
        g.fillAll (black);
        // Green is passed as the background colour although no case expects it: the fill must come
        // from the button's state and properties, not from this argument.
        scope.lookAndFeel.drawButtonBackground (g, button, juce::Colours::green, c.highlighted, c.down);
    }

    EXPECT_TRUE (coloursMatch (image.getPixelAt (30, 8), c.expected, 1));

    // A pulsing button keeps the fill of its state (on or off, hovered, pressed) and pulses in its
    // ring (a square one in its outline). Square buttons fill up to w - 1.
    if (c.square)
    {
        // Column 0 is the outline of a square button. When pulsing it turns orange, so red must
        // exceed blue by a clear margin; the exact shade is left open.
        const auto outline = image.getPixelAt (0, 15);

        if (c.pulse)
            EXPECT_GT (outline.getRed(), outline.getBlue() + 40) << outline.toString();
        else
            EXPECT_TRUE (coloursMatch (outline, Palette::outline, 1));

        EXPECT_TRUE (coloursMatch (image.getPixelAt (2, 15), c.expected, 1));
        // With a width of 60, column 59 lies just beyond the fill and must keep the ground colour
        // exactly.
        EXPECT_TRUE (coloursMatch (image.getPixelAt (59, 15), black, 0));
    }
    else if (c.pulse && c.tab)
    {
        // The ring lies over this pixel, so it must differ from the plain fill by more than the
        // tolerance of 3. A pulsing button that is neither a tab nor square is checked only at
        // (30, 8).
        EXPECT_FALSE (coloursMatch (image.getPixelAt (2, 15), c.expected, 3));
    }
    else if (! c.pulse)
    {
        EXPECT_TRUE (coloursMatch (image.getPixelAt (2, 15), c.expected, 1));
    }
}

// The fill of a button that is off: 0x3a is 58 in each channel.
const auto grey58 = juce::Colour (0xff3a3a3a);

// Hovering brightens the fill by 0.12 and pressing darkens it by 0.18. The pressed rows also have
// highlighted set, so pressing wins over hovering. The pulsing rows expect the same fills as their
// still counterparts, whatever the amount.
INSTANTIATE_TEST_SUITE_P (Buttons, ButtonBackgroundTest, ::testing::Values (ButtonCase { "TabOn", true, true, false, false, false, 0.0, false, Palette::blue }, ButtonCase { "TabOnPressed", true, true, true, true, false, 0.0, false, Palette::blue.darker (0.18f) }, ButtonCase { "TabOff", true, false, false, false, false, 0.0, false, grey58 }, ButtonCase { "TabOffHovered", true, false, true, false, false, 0.0, false, grey58.brighter (0.12f) }, ButtonCase { "PlainOn", false, true, false, false, false, 0.0, false, Palette::orange }, ButtonCase { "PlainOff", false, false, false, false, false, 0.0, false, grey58 }, ButtonCase { "PulseOffLow", true, false, false, false, true, 0.0, false, grey58 }, ButtonCase { "PulseOffHigh", true, false, false, false, true, 1.0, false, grey58 }, ButtonCase { "PulseOffHovered", true, false, true, false, true, 0.5, false, grey58.brighter (0.12f) }, ButtonCase { "PulseOnPressed", true, true, true, true, true, 1.0, false, Palette::blue.darker (0.18f) }, ButtonCase { "PulseOnLow", true, true, false, false, true, 0.0, false, Palette::blue }, ButtonCase { "PulsePlainIsOrange", false, true, false, false, true, 0.0, false, Palette::orange }, ButtonCase { "SquareOff", false, false, false, false, false, 0.0, true, grey58 }, ButtonCase { "SquarePulseKeepsItsFill", true, false, false, false, true, 1.0, true, grey58 }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (ControlLookAndFeel, PulseRingStrengthFollowsTheAmount)
{
    // Draws a tab that is off with the given pulse amount and returns a pixel from its left edge.
    // The transparent background argument adds no colour of its own.
    const auto ringPixel = [] (double amount) {
        juce::TextButton button;
        LookAndFeelScope scope { &button };
        button.setSize (60, 30);
        button.getProperties().set ("sectionTabButton", true);
        button.getProperties().set ("pulseButton", true);
        button.getProperties().set ("pulseAmount", amount);

        juce::Image image (juce::Image::RGB, 60, 30, true);
        juce::Graphics g (image);
        scope.lookAndFeel.drawButtonBackground (g, button, {}, false, false);
        return image.getPixelAt (1, 15);
    };

    // The ring covers pixel column 1, so its red grows with its alpha (0.55 .. 1.0).
    const auto weak = ringPixel (0.0);
    const auto strong = ringPixel (1.0);
    // The grey fill has equal red and green, so the difference between the two comes from the ring
    // alone. It must grow by more than 20 between the weakest and the strongest pulse.
    EXPECT_GT (strong.getRed() - strong.getGreen(), weak.getRed() - weak.getGreen() + 20);
}

//==============================================================================
namespace
{
    // Finds the core of the text: text is lighter than its button, and the softened edges of its
    // letters are darker than their middle. One channel is enough because text and fill are both
    // greys. An empty image gives 0.
    int brightestRed (const juce::Image& image)
    {
        int brightest = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                brightest = juce::jmax (brightest, (int) image.getPixelAt (x, y).getRed());

        return brightest;
    }
}

TEST (ControlLookAndFeel, TabTextIsBoldAndHalfAlphaWhenDisabled)
{
    juce::TextButton tab ("MAIN");
    LookAndFeelScope scope { &tab };
    tab.getProperties().set ("sectionTabButton", true);
    // The tab needs a size before it is rendered, as the image is made from the component.
    tab.setBounds (0, 0, 80, 32);

    const auto font = scope.lookAndFeel.getTextButtonFont (tab, 32);
    EXPECT_FLOAT_EQ (font.getHeight(), 12.0f);
    EXPECT_TRUE (font.isBold());

    // The same tab is rendered before and after it is disabled, so the alpha of the text is the
    // cause of any difference.
    const auto enabled = brightestRed (renderComponent (tab));
    tab.setEnabled (false);
    const auto disabled = brightestRed (renderComponent (tab));

    // Text 0xef at full alpha over grey 58, then at alpha 128.
    EXPECT_GE (enabled, 0xef - 4);
    // Half alpha mixes text and fill: 58 + (239 - 58) * 128 / 255 is 148 in whole numbers. The
    // margin of 6 allows for letters whose strokes don't fully cover a pixel.
    EXPECT_NEAR (disabled, 58 + (0xef - 58) * 128 / 255, 6);

    // Without the sectionTabButton property the same method must return a normal weight. This
    // button isn't in the scope's list, so it is attached and detached by hand.
    juce::TextButton plain ("PLAIN");
    plain.setLookAndFeel (&scope.lookAndFeel);
    EXPECT_FALSE (scope.lookAndFeel.getTextButtonFont (plain, 32).isBold());
    plain.setLookAndFeel (nullptr);
}

struct ToggleCase
{
    const char* name;
    int width;
    bool on;
    bool highlighted;
    // One pixel that must have the box colour and one that must still be the black ground.
    juce::Point<int> inBox;
    juce::Point<int> outsideBox;
    // The default lets the rows for enabled toggles leave this value out.
    bool disabled = false;   // drawn at the disabled alpha over the background
};

class ToggleDrawingTest : public ::testing::TestWithParam<ToggleCase>
{
};

TEST_P (ToggleDrawingTest, BoxIsElevenPixelsInItsColumn)
{
    const auto& c = GetParam();
    juce::ToggleButton toggle ("X");
    LookAndFeelScope scope { &toggle };
    toggle.setSize (c.width, 20);
    toggle.setToggleState (c.on, juce::dontSendNotification);
    toggle.setEnabled (! c.disabled);

    juce::Image image (juce::Image::RGB, c.width, 20, true);
    {
        juce::Graphics g (image);
        g.fillAll (black);
        scope.lookAndFeel.drawToggleButton (g, toggle, c.highlighted, false);
    }

    // The expected colour is built in steps: first on or off, then the hover, then the disabled
    // alpha. A disabled case must fade the final colour, so that step comes last.
    auto boxColour = c.on ? Palette::blue : juce::Colour (85, 85, 85);

    if (c.highlighted)
        boxColour = boxColour.brighter (0.15f);

    // The image is black underneath, so the faded colour is laid over black to get what the pixel
    // really holds.
    if (c.disabled)
        boxColour = black.overlaidWith (boxColour.withMultipliedAlpha (ControlLookAndFeel::disabledAlpha));

    EXPECT_TRUE (coloursMatch (image.getPixelAt (c.inBox.x, c.inBox.y), boxColour, 1));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (c.outsideBox.x, c.outsideBox.y), black, 0));
}

// The 11 pixel box is centred in the height of 20, so it starts at (20 - 11) / 2 = 4.5, and at
// width 14 it starts at (14 - 11) / 2 = 1.5. The half pixels along its border are only partly
// covered, so the points keep clear of them: (13, 7) is inside the wide box and (17, 10) is past
// its right edge.
INSTANTIATE_TEST_SUITE_P (Toggles, ToggleDrawingTest, ::testing::Values (
                                                          // width 100: box at (4.5, 4.5) .. (15.5, 15.5); width 14: the column is 10 wide, box at (1.5, 4.5)
                                                          ToggleCase { "WideOff", 100, false, false, { 10, 10 }, { 10, 2 } }, ToggleCase { "WideOnHover", 100, true, true, { 13, 7 }, { 17, 10 } }, ToggleCase { "NarrowOn", 14, true, false, { 3, 6 }, { 0, 10 } }, ToggleCase { "NarrowOff", 14, false, false, { 11, 14 }, { 7, 2 } }, ToggleCase { "DisabledOn", 100, true, false, { 10, 10 }, { 10, 2 }, true }, ToggleCase { "DisabledOff", 100, false, false, { 10, 10 }, { 10, 2 }, true }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (ControlLookAndFeel, PanelBackgroundIsARoundedOutlinedFill)
{
    juce::Component panel;
    panel.setSize (100, 50);

    juce::Image image (juce::Image::RGB, 100, 50, true);
    {
        juce::Graphics g (image);
        // White is used here instead of black, so that a corner left unpainted by the rounding
        // stands out from the dark panel.
        g.fillAll (juce::Colours::white);
        paintPanelBackground (g, panel);
    }

    // The middle must match exactly, while the edges get a tolerance of 2 for smoothing along the
    // outline.
    EXPECT_TRUE (coloursMatch (image.getPixelAt (50, 25), Palette::panelFill, 0));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (50, 0), Palette::outline, 2));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (0, 25), Palette::outline, 2));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (99, 49 - 25), Palette::outline, 2));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (0, 0), juce::Colours::white, 0));   // rounded corner
}

// The cache may save work but must not change a pixel, so cached and direct drawing are compared
// for equality, not likeness.
TEST (ControlLookAndFeel, CachedFittedTextDrawsExactlyLikeGraphics)
{
    ControlLookAndFeel lookAndFeel;

    // Both ways of drawing use the same image type, font, colour and justification, so the cache
    // is the only thing that differs. The software image type keeps the renderer the same on every
    // platform.
    const auto render = [&lookAndFeel] (bool cached, const juce::String& text, juce::Rectangle<int> area) {
        juce::Image image (juce::Image::ARGB, 120, 40, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.setColour (Palette::text);
        g.setFont (getCaptionFont());

        if (cached)
            lookAndFeel.drawFittedTextCached (g, text, area, juce::Justification::centred, 1);
        else
            g.drawFittedText (text, area, juce::Justification::centred, 1);

        return image;
    };

    // Exact comparison that stops at the first difference. Both images come from render and so
    // have the same size.
    const auto same = [] (const juce::Image& a, const juce::Image& b) {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    };

    // drawn twice from the cache, at two positions: the second comes from the stored glyphs
    for (const auto& area : { juce::Rectangle<int> (3, 1, 60, 30), juce::Rectangle<int> (40, 7, 60, 30) })
        for (const auto* text : { "REQUEST DUMP", "OFF", "a text far too long to fit in sixty pixels" })
        {
            // The two areas are both 60 by 30 and differ only in position, so glyphs stored for
            // the first must be moved correctly for the second. The longest text can't fit into 60
            // pixels, which puts the fitting itself to the test as well.
            EXPECT_TRUE (same (render (true, text, area), render (false, text, area))) << text;
            EXPECT_TRUE (same (render (true, text, area), render (false, text, area))) << text;
        }
}

//==============================================================================
namespace
{
    // A window under the menus that keeps what it painted, as the editor's panels do.
    struct CountingWindow : juce::Component
    {
        int paints = 0;
        // In the window's own coordinates, and it shows how much of the window the last paint was
        // asked to redraw.
        juce::Rectangle<int> lastClip;

        void paint (juce::Graphics& g) override
        {
            ++paints;
            lastClip = g.getClipBounds();
            g.fillAll (juce::Colours::grey);
        }
    };
}

TEST (ClosedWindowRepainter, WhatAClosedMenuOrDialogCoveredIsRepaintedAtOnce)
{
    // The window keeps an image of what it painted, so that each paint shows what was asked to
    // be repainted since; the screen stands for the display it is on.
    juce::Component screen;
    screen.setBounds (0, 0, 1000, 800);
    CountingWindow editor;
    screen.addAndMakeVisible (editor);
    // Placed at (100, 100), so a position on the screen becomes a position in the window by taking
    // 100 from x and y.
    editor.setBounds (100, 100, 400, 300);
    // With a kept image, paint runs only when some part has been invalidated. That makes the count
    // a direct measure of repaint requests.
    editor.setBufferedToImage (true);
    juce::Image image (juce::Image::ARGB, 1000, 800, true);
    const auto paint = [&screen, &image] {
        juce::Graphics g (image);
        screen.paintEntireComponent (g, true);
    };

    paint();
    paint();
    // Confirms the basis of the counting: without a repaint request, painting the screen again
    // doesn't reach the window's paint method.
    ASSERT_EQ (editor.paints, 1) << "the second paint comes from the kept image";

    // Receives a function that returns the windows to repaint, here just the one.
    ClosedWindowRepainter repainter ([&editor] { return juce::Array<juce::Component*> { &editor }; });

    struct Case
    {
        const char* how;
        juce::Rectangle<int> shownAt, movedTo;   // on the screen
        // Takes the owning pointer by reference, so a case can either hide the menu or delete it.
        std::function<void (std::unique_ptr<juce::Component>&)> close;
        juce::Rectangle<int> repainted;          // in the window under it
    };

    // The first row moves its menu before hiding it, and the last position counts: (160, 130)
    // becomes (60, 30). At the edge, (450, 350) becomes (350, 250), and of its 100 by 80 only 50
    // by 50 lies within the 400 by 300 window. The last menu doesn't touch the window, so nothing
    // is to be repainted.
    const Case cases[] {
        { "hidden", { 150, 120, 100, 80 }, { 160, 130, 100, 80 }, [] (auto& w) { w->setVisible (false); }, { 60, 30, 100, 80 } },
        { "deleted", { 150, 120, 100, 80 }, { 150, 120, 100, 80 }, [] (auto& w) { w.reset(); }, { 50, 20, 100, 80 } },
        { "over the window's edge", { 450, 350, 100, 80 }, { 450, 350, 100, 80 }, [] (auto& w) { w.reset(); }, { 350, 250, 50, 50 } },
        { "away from the window", { 600, 500, 100, 80 }, { 600, 500, 100, 80 }, [] (auto& w) { w.reset(); }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        auto menu = std::make_unique<juce::Component>();
        menu->setBounds (c.shownAt);
        menu->setVisible (true);
        // Followed before it is moved, so the repainter has to notice the new position by itself.
        repainter.follow (*menu);
        menu->setBounds (c.movedTo);

        // The count is taken just before closing, so each row measures only the repaint caused by
        // its own menu.
        const auto before = editor.paints;
        c.close (menu);
        paint();

        EXPECT_EQ (editor.paints, before + (c.repainted.isEmpty() ? 0 : 1));

        if (! c.repainted.isEmpty())
        {
            // Only the part that was covered may be redrawn. A repaint of the whole window would
            // give the same count but a larger clip.
            EXPECT_EQ (editor.lastClip, c.repainted);
        }
    }

    // a menu that is still open repaints nothing
    juce::Component open;
    // It lies over the window like the first menus did, so a lack of painting can only mean that
    // it hasn't closed.
    open.setBounds (150, 120, 100, 80);
    open.setVisible (true);
    repainter.follow (open);
    const auto before = editor.paints;
    paint();
    EXPECT_EQ (editor.paints, before);
    EXPECT_EQ (repainter.getNumFollowed(), 1) << "the closed ones are forgotten";
}

TEST (ClosedWindowRepainter, TheEditorsMenusAreFollowed)
{
    ControlLookAndFeel lookAndFeel;
    juce::Component menuWindow;
    // JUCE calls this hook for each popup menu window it makes. Calling it by hand shows that
    // menus are registered without having to open one.
    lookAndFeel.preparePopupMenuWindow (menuWindow);
    EXPECT_EQ (lookAndFeel.getClosedWindows().getNumFollowed(), 1);

    juce::Component dialog;   // (an alert window needs a display: one made by hand is followed alike)
    lookAndFeel.followClosing (dialog);
    // Neither window has been closed, so both are still in the list. They are declared after the
    // look and feel and so are destroyed before it, while the repainter still exists.
    EXPECT_EQ (lookAndFeel.getClosedWindows().getNumFollowed(), 2);
}
