/*
 * Shows the library's sounds as dots that can be zoomed, moved, auditioned and loaded. The mapper
 * gives library entries their map points; when it reports an update, the dots and their extent are
 * rebuilt, and toScreen() turns map points into pixels using the extent, the zoom and the centre
 * of the view. Drawing and hit-testing both go through toScreen(), so they agree on where a dot
 * lies. Dots are painted from a cached image, so a change to the view or the dots has to clear
 * dotsImageValid as well as repaint. A timer separately keeps the place of the current sound up to
 * date.
 */
#include "editor/panels/LibraryMapComponent.h"

#include "editor/look/ControlLookAndFeel.h"
#include "editor/look/Palette.h"
#include "processor/OrvaneControlAudioProcessor.h"
#include "sounds/SoundCategories.h"

#include <cmath>

namespace orvane
{

namespace
{
    constexpr float dotSize = 5.0f;
    constexpr float hitRadius = 8.0f;
    constexpr float maxZoom = 200.0f;
    constexpr int legendWidth = 92;
    constexpr int hintHeight = 18;
    const juce::String hint { juce::CharPointer_UTF8 ("click: hear it \xc2\xb7 drag: hear what you pass \xc2\xb7 double-click: load \xc2\xb7 "
                                                      "Esc: back to your sound \xc2\xb7 wheel: zoom \xc2\xb7 right-drag: move \xc2\xb7 0: fit") };
}

LibraryMapComponent::LibraryMapComponent (OrvaneControlAudioProcessor& processorToUse)
    : processor (processorToUse)
{
    // An opaque component has to fill its whole area; paint() does so by drawing the cached image,
    // which is as large as the component.
    setOpaque (true);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);
    // Set before libraryChanged() below, which may start the first update. The flag is cleared
    // before the next update starts, so a change that comes during that one can set it again;
    // several changes during one update lead to a single further one.
    mapper.onUpdated = [this] {
        rebuildDots();

        if (std::exchange (updateWanted, false))
            mapper.update (processor.getSoundKeeper().getLibrary());
    };
    libraryChanged();
    startTimerHz (10);
}

// The timer is stopped before the members its callback reads are destroyed.
LibraryMapComponent::~LibraryMapComponent() { stopTimer(); }

void LibraryMapComponent::libraryChanged()
{
    // Dots are rebuilt at once from the points already known, so removed or hidden sounds and new
    // colours show without waiting for the mapper.
    rebuildDots();

    // A look under way took the library as it was: another follows it.
    if (mapper.isBusy())
        updateWanted = true;
    else
        mapper.update (processor.getSoundKeeper().getLibrary());
}

void LibraryMapComponent::rebuildDots()
{
    // Remembered by id, because the index in hovered means nothing once the list is rebuilt. The
    // id is looked up again below, and nothing is hovered if its dot is gone.
    const auto hoveredId = getHoveredSound();
    dots.clear();
    hovered = -1;
    auto& library = processor.getSoundKeeper().getLibrary();

    // Entries without a map point yet are left out until an update gives them one. The OR sets the
    // alpha byte, making the category colour opaque.
    for (const auto& entry : library.getEntries())
        if (entry.mapPoint.has_value() && ! entry.hidden)
            dots.push_back ({ entry.id, *entry.mapPoint, juce::Colour (0xff000000 | SoundCategories::colourOf (entry.category)), entry.favourite });

    // The extent is of the dots, so that the whole library fits at zoom 1.
    extent = {};

    if (! dots.empty())
    {
        auto lowX = dots.front().point.x, highX = lowX, lowY = dots.front().point.y, highY = lowY;

        for (const auto& dot : dots)
        {
            lowX = juce::jmin (lowX, dot.point.x);
            highX = juce::jmax (highX, dot.point.x);
            lowY = juce::jmin (lowY, dot.point.y);
            highY = juce::jmax (highY, dot.point.y);
        }

        extent = juce::Rectangle<float>::leftTopRightBottom (lowX, lowY, highX, highY);

        // A single dot, or dots all in one line, would give an extent of zero width or height, and
        // the scale is found by dividing by both. Such a side is widened to 1 about its centre.
        if (extent.getWidth() < 1.0e-6f)
            extent = extent.withSizeKeepingCentre (1.0f, extent.getHeight());

        if (extent.getHeight() < 1.0e-6f)
            extent = extent.withSizeKeepingCentre (extent.getWidth(), 1.0f);

        // A view that shows everything follows the new extent; a zoomed-in view stays where the
        // user put it.
        if (zoom <= 1.0f)
            centre = extent.getCentre();
    }

    for (size_t i = 0; i < dots.size(); ++i)
        if (dots[i].id == hoveredId)
            hovered = (int) i;

    // Makes the next timer tick place the current sound again even if no value has changed, since
    // the layout may have.
    currentKnown = false;
    dotsImageValid = false;
    repaint();
}

// The margin of 14 leaves room for dots and rings at the edge of the extent, whose centres lie on
// the border of this area.
juce::Rectangle<float> LibraryMapComponent::getMapArea() const
{
    return getLocalBounds().withTrimmedRight (legendWidth).withTrimmedBottom (hintHeight).reduced (14).toFloat();
}

juce::Point<float> LibraryMapComponent::toScreen (MapPoint p) const
{
    const auto area = getMapArea();
    // The smaller ratio lets both sides fit: an area of 400 x 300 and an extent of 2 x 1 give min
    // (200, 300) = 200 pixels per map unit. Map y grows upwards and screen y downwards, hence the
    // reversed difference in y below.
    const auto fit = juce::jmin (area.getWidth() / extent.getWidth(), area.getHeight() / extent.getHeight());
    const auto scale = fit * zoom;
    return area.getCentre() + juce::Point<float> ((p.x - centre.x) * scale, (centre.y - p.y) * scale);
}

std::optional<juce::Point<float>> LibraryMapComponent::getPositionOf (juce::int64 soundId) const
{
    for (const auto& dot : dots)
        if (dot.id == soundId)
            return toScreen (dot.point);

    return std::nullopt;
}

juce::int64 LibraryMapComponent::getHoveredSound() const noexcept
{
    return juce::isPositiveAndBelow (hovered, (int) dots.size()) ? dots[(size_t) hovered].id : 0;
}

std::optional<juce::Point<float>> LibraryMapComponent::getCurrentSoundPosition() const
{
    // Without dots the extent is empty and toScreen() would divide by zero.
    return current.has_value() && ! dots.empty() ? std::optional (toScreen (*current)) : std::nullopt;
}

// Gives the index of the nearest dot within hitRadius, or -1. Distances are in pixels, so the
// reach is the same at every zoom, and are compared squared: an offset of (6, 5) gives 61, within
// 64, while (6, 6) gives 72 and misses. At equal distance the later dot wins, which is also the
// one drawn on top.
int LibraryMapComponent::findDotAt (juce::Point<float> position) const
{
    auto best = -1;
    auto bestDistance = hitRadius * hitRadius;

    for (size_t i = 0; i < dots.size(); ++i)
    {
        const auto d = toScreen (dots[i].point) - position;
        const auto squared = d.x * d.x + d.y * d.y;

        if (squared <= bestDistance)
        {
            bestDistance = squared;
            best = (int) i;
        }
    }

    return best;
}

//==============================================================================
void LibraryMapComponent::zoomAbout (juce::Point<float> position, float factor)
{
    if (dots.empty())
        return;

    const auto area = getMapArea();
    const auto fit = juce::jmin (area.getWidth() / extent.getWidth(), area.getHeight() / extent.getHeight());
    const auto newZoom = juce::jlimit (1.0f, maxZoom, zoom * factor);

    // The map point under the pointer stays under it.
    const auto offset = position - area.getCentre();
    // The inverse of toScreen(). With fit 100, zoom going from 1 to 2, centre x 0 and the pointer
    // 50 pixels to the right, the point under it is 0.5; the new centre is 0.5 - 50 / 200 = 0.25,
    // which puts 0.5 at 50 pixels again.
    const auto under = juce::Point<float> (centre.x + offset.x / (fit * zoom), centre.y - offset.y / (fit * zoom));
    centre = { under.x - offset.x / (fit * newZoom), under.y + offset.y / (fit * newZoom) };
    zoom = newZoom;

    // Fully zoomed out, the view returns to the middle, whatever point it was zoomed about.
    if (juce::approximatelyEqual (zoom, 1.0f))
        centre = extent.getCentre();

    dotsImageValid = false;
    repaint();
}

// The offset is in pixels and says how far the dots move, so the centre goes the opposite way in
// x: at 100 pixels per unit, an offset of 40 to the right takes 0.4 from centre.x. In y the
// flipped axis turns the sign round.
void LibraryMapComponent::moveBy (juce::Point<float> offset)
{
    if (dots.empty())
        return;

    const auto area = getMapArea();
    const auto scale = juce::jmin (area.getWidth() / extent.getWidth(), area.getHeight() / extent.getHeight()) * zoom;
    centre += juce::Point<float> (-offset.x / scale, offset.y / scale);
    dotsImageValid = false;
    repaint();
}

void LibraryMapComponent::fitToWindow()
{
    zoom = 1.0f;
    centre = extent.getCentre();
    dotsImageValid = false;
    repaint();
}

//==============================================================================
void LibraryMapComponent::drawDots()
{
    // At least 1 x 1, as an image cannot be made with an empty size.
    dotsImage = juce::Image (juce::Image::RGB, juce::jmax (1, getWidth()), juce::jmax (1, getHeight()), true);
    juce::Graphics g (dotsImage);
    g.fillAll (Palette::trackFill);

    const auto area = getMapArea();
    g.setColour (Palette::outline);
    g.drawRect (area.expanded (13.0f), 1.0f);
    // Zoomed in, many dots fall outside the map area; the clip keeps them off the frame, the
    // legend and the hint.
    g.reduceClipRegion (area.expanded (12.0f).toNearestInt());

    // Plain dots first, favourites over them.
    for (const auto& dot : dots)
    {
        const auto p = toScreen (dot.point);
        g.setColour (dot.colour);
        g.fillRect (p.x - dotSize * 0.5f, p.y - dotSize * 0.5f, dotSize, dotSize);
    }

    g.setColour (Palette::text);

    for (const auto& dot : dots)
        if (dot.favourite)
            g.drawEllipse (juce::Rectangle<float> (dotSize + 5.0f, dotSize + 5.0f).withCentre (toScreen (dot.point)), 1.2f);

    dotsImageValid = true;
}

void LibraryMapComponent::paint (juce::Graphics& g)
{
    // The size is compared as well as the flag, so an image of another size is never shown.
    if (! dotsImageValid || dotsImage.getWidth() != getWidth() || dotsImage.getHeight() != getHeight())
        drawDots();

    g.drawImageAt (dotsImage, 0, 0);

    const auto area = getMapArea();
    g.setFont (getStatusFont());

    if (dots.empty())
    {
        g.setColour (Palette::textDim);
        g.drawFittedText (mapper.isBusy() ? "Laying the library out..." : "No sounds in the library yet: STORE or IMPORT some",
                          area.toNearestInt(), juce::Justification::centred, 2);
    }

    // The sound on audition, and where the current sound would lie.
    if (const auto auditioned = getPositionOf (processor.getAuditionedSound()))
    {
        g.setColour (Palette::orange);
        g.drawEllipse (juce::Rectangle<float> (14.0f, 14.0f).withCentre (*auditioned), 2.0f);
    }

    if (const auto here = getCurrentSoundPosition())
    {
        g.setColour (Palette::text);
        g.drawLine (here->x - 9.0f, here->y, here->x + 9.0f, here->y, 1.5f);
        g.drawLine (here->x, here->y - 9.0f, here->x, here->y + 9.0f, 1.5f);
        g.drawEllipse (juce::Rectangle<float> (10.0f, 10.0f).withCentre (*here), 1.2f);
    }

    if (juce::isPositiveAndBelow (hovered, (int) dots.size()))
    {
        const auto& dot = dots[(size_t) hovered];
        const auto p = toScreen (dot.point);
        const auto* entry = processor.getSoundKeeper().getLibrary().findById (dot.id);
        const auto name = entry != nullptr ? entry->name + (entry->category.isNotEmpty() ? "  (" + entry->category + ")" : juce::String()) : juce::String();
        g.setColour (Palette::text);
        g.drawEllipse (juce::Rectangle<float> (dotSize + 6.0f, dotSize + 6.0f).withCentre (p), 1.5f);

        const auto width = (float) juce::GlyphArrangement::getStringWidthInt (getStatusFont(), name) + 12.0f;
        auto box = juce::Rectangle<float> (width, 18.0f).withPosition (p.x + 10.0f, p.y - 24.0f);
        // The name sits above and to the right of the dot, and is pushed back inside near an edge.
        box = box.constrainedWithin (getLocalBounds().toFloat());
        g.setColour (Palette::boxFill.withAlpha (0.92f));
        g.fillRoundedRectangle (box, 3.0f);
        g.setColour (Palette::text);
        g.drawText (name, box.reduced (6.0f, 0.0f), juce::Justification::centredLeft, true);
    }

    // The legend: the categories' colours; and what the mouse does.
    auto legend = getLocalBounds().removeFromRight (legendWidth).reduced (6, 14);
    g.setFont (getStatusFont());

    for (const auto& category : SoundCategories::getAll())
    {
        auto row = legend.removeFromTop (15);
        g.setColour (juce::Colour (0xff000000 | SoundCategories::colourOf (category)));
        g.fillRect (row.removeFromLeft (8).withSizeKeepingCentre (7, 7));
        g.setColour (Palette::textDim);
        g.drawText (category, row.withTrimmedLeft (5), juce::Justification::centredLeft, true);
    }

    auto none = legend.removeFromTop (15);
    g.setColour (juce::Colour (0xff000000 | SoundCategories::colourOf ({})));
    g.fillRect (none.removeFromLeft (8).withSizeKeepingCentre (7, 7));
    g.setColour (Palette::textDim);
    g.drawText ("none", none.withTrimmedLeft (5), juce::Justification::centredLeft, true);
    legend.removeFromTop (8);
    g.drawFittedText (juce::CharPointer_UTF8 ("ring: favourite\n+: the current sound"), legend.removeFromTop (32), juce::Justification::topLeft, 2);

    g.drawFittedText (hint, getLocalBounds().removeFromBottom (hintHeight).reduced (8, 0), juce::Justification::centredLeft, 1, 0.7f);
}

void LibraryMapComponent::resized()
{
    dotsImageValid = false;
}

//==============================================================================
void LibraryMapComponent::setHovered (int dot)
{
    if (dot != hovered)
    {
        hovered = dot;
        repaint();
    }
}

// Clicks pass true, so a click on the sound already playing ends its audition. Drags pass false,
// so passing over that sound again does not stop it. An index of -1, for a click on empty ground,
// does nothing.
void LibraryMapComponent::audition (int dot, bool secondClickGoesBack)
{
    if (! juce::isPositiveAndBelow (dot, (int) dots.size()))
        return;

    const auto id = dots[(size_t) dot].id;

    if (secondClickGoesBack && processor.getAuditionedSound() == id)
    {
        processor.endAudition();
    }
    else if (const auto* entry = processor.getSoundKeeper().getLibrary().findById (id))
    {
        // A copy, so that the call does not depend on a pointer into the library's entries.
        const auto chosen = *entry;
        processor.auditionLibrarySound (chosen);
    }

    lastAuditionMs = processor.getClock().getMillisecondCounter();
    repaint();
}

void LibraryMapComponent::mouseMove (const juce::MouseEvent& e) { setHovered (findDotAt (e.position)); }

void LibraryMapComponent::mouseExit (const juce::MouseEvent&) { setHovered (-1); }

void LibraryMapComponent::mouseDown (const juce::MouseEvent& e)
{
    // The button pressed decides for the whole gesture whether it pans or plays; nothing is
    // auditioned until the drag or the release.
    panning = e.mods.isRightButtonDown() || e.mods.isMiddleButtonDown();
    dragging = false;
    panStart = e.position;
    centreAtPanStart = centre;
    lastDragDot = -1;   // a drag that starts on a sound plays it too
}

void LibraryMapComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (panning)
    {
        const auto area = getMapArea();
        const auto scale = juce::jmin (area.getWidth() / extent.getWidth(), area.getHeight() / extent.getHeight()) * zoom;
        const auto offset = e.position - panStart;
        // Measured from the start of the gesture rather than from the last event, so rounding
        // errors do not add up.
        centre = centreAtPanStart + juce::Point<float> (-offset.x / scale, offset.y / scale);
        dotsImageValid = false;
        repaint();
        return;
    }

    if (! dragging && ! e.mouseWasDraggedSinceMouseDown())
        return;

    // Each sound passed is heard, but no faster than a whole sound can be sent and heard.
    dragging = true;
    const auto dot = findDotAt (e.position);
    setHovered (dot);

    // lastDragDot changes only when a sound is really auditioned. One passed within the 120 ms is
    // therefore still open to a later drag event, or to mouseUp() if the drag ends on it.
    if (dot >= 0 && dot != lastDragDot && processor.getClock().getMillisecondCounter() - lastAuditionMs >= auditionIntervalMs)
    {
        lastDragDot = dot;
        audition (dot, false);
    }
}

void LibraryMapComponent::mouseUp (const juce::MouseEvent& e)
{
    if (panning)
    {
        panning = false;
        return;
    }

    const auto dot = findDotAt (e.position);

    if (dragging)
    {
        // The sound the drag ended on is heard, even if it came too soon after the last.
        if (dot >= 0 && dot != lastDragDot)
            audition (dot, false);
    }
    else if (e.getNumberOfClicks() < 2)
    {
        // The second release of a double-click is left out here, so it does not toggle the
        // audition that the first one began; mouseDoubleClick() deals with it.
        audition (dot, true);
    }

    dragging = false;
}

void LibraryMapComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto dot = findDotAt (e.position);

    if (dot < 0)
    {
        fitToWindow();
        return;
    }

    if (const auto* entry = processor.getSoundKeeper().getLibrary().findById (dots[(size_t) dot].id))
    {
        const auto chosen = *entry;

        // Ending an audition goes back to the edited sound, so it has to come before the load and
        // not after it.
        if (processor.isAuditioning())
            processor.endAudition();

        processor.getSoundKeeper().loadFromLibrary (chosen);
        processor.getSoundKeeper().getLibrary().markPlayed (chosen.id);
    }
}

void LibraryMapComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // An exponential makes equal turns equal ratios: deltaY 0.5 doubles the zoom and -0.5 halves
    // it, so they cancel out unless a limit is reached.
    zoomAbout (e.position, std::pow (2.0f, wheel.deltaY * 2.0f));
}

bool LibraryMapComponent::keyPressed (const juce::KeyPress& key)
{
    const auto step = 40.0f;

    // Escape counts as used only if endAudition() returns true; otherwise the key is passed on, as
    // are keys not handled below.
    if (key == juce::KeyPress::escapeKey)
        return processor.endAudition();

    // The arrows move the view, so the dots go the other way: left shifts them 40 pixels to the
    // right and shows what lies to the left.
    if (key == juce::KeyPress::leftKey)
        moveBy ({ step, 0.0f });
    else if (key == juce::KeyPress::rightKey)
        moveBy ({ -step, 0.0f });
    else if (key == juce::KeyPress::upKey)
        moveBy ({ 0.0f, step });
    else if (key == juce::KeyPress::downKey)
        moveBy ({ 0.0f, -step });
    else if (key.getTextCharacter() == '+' || key.getTextCharacter() == '=')
        zoomAbout (getMapArea().getCentre(), 1.5f);
    else if (key.getTextCharacter() == '-')
        zoomAbout (getMapArea().getCentre(), 1.0f / 1.5f);
    else if (key.getTextCharacter() == '0')
        fitToWindow();
    else
        return false;

    return true;
}

//==============================================================================
void LibraryMapComponent::timerCallback()
{
    followCurrentSound();
}

// Runs on each timer tick, but parses and places the sound only when the value change count
// differs or rebuildDots() has asked for it. With an empty layout there is no place to show, and
// the next attempt waits for one of those two. If the bytes do not parse as a dump, the last place
// is kept.
void LibraryMapComponent::followCurrentSound()
{
    const auto count = processor.getValueChangeCount();

    if (currentKnown && count == currentAtCount)
        return;

    currentKnown = true;
    currentAtCount = count;
    const auto& layout = mapper.getLayout();

    if (layout.isEmpty())
    {
        current.reset();
        return;
    }

    const auto bytes = processor.getCurrentSoundBytes();

    if (const auto dump = InstrumentDump::parse (bytes.data(), (int) bytes.size()))
        current = layout.place (SoundContent::get().featuresOf (*dump));

    repaint();
}

} // namespace orvane
