#pragma once

#include "sounds/LibraryMapper.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace orvane
{

class OrvaneControlAudioProcessor;

/** The library's map: every sound as a dot, laid out by how the sounds are made (LibraryMapper),
    coloured by category, favourites ringed. Hovering names a sound; a click plays it on the
    instrument (an audition: a second click or Escape goes back to the sound being edited), and
    a drag plays what it passes; a double-click loads it. The wheel zooms about the pointer, a
    right- or middle-button drag (or the arrow keys) moves the map, 0 fits it to the window. The
    current sound is drawn where it would lie.

    The dots are drawn once into an image for the view (again when the view or the library
    changes), so hovering and dragging only draw what moves. */
class LibraryMapComponent : public juce::Component, private juce::Timer
{
public:
    explicit LibraryMapComponent (OrvaneControlAudioProcessor& processor);
    ~LibraryMapComponent() override;

    /** The library changed (or was looked at again): new dots, and new sounds placed. */
    void libraryChanged();

    LibraryMapper& getMapper() noexcept { return mapper; }

    /** Where a library sound lies in this component, if it has a place. */
    std::optional<juce::Point<float>> getPositionOf (juce::int64 soundId) const;

    /** The sound under the pointer (named on the map), 0 for none. */
    juce::int64 getHoveredSound() const noexcept;

    /** Where the current sound would lie, once there is a layout. */
    std::optional<juce::Point<float>> getCurrentSoundPosition() const;

    /** The view: 1 shows the whole library; larger zooms in. */
    float getZoom() const noexcept { return zoom; }
    void zoomAbout (juce::Point<float> position, float factor);
    void moveBy (juce::Point<float> offset);
    void fitToWindow();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;

    /** How long a drag waits between two auditions (each sends a whole sound). */
    static constexpr double auditionIntervalMs = 120.0;

private:
    struct Dot
    {
        juce::int64 id;
        MapPoint point;
        juce::Colour colour;
        bool favourite;
    };

    void timerCallback() override;
    void rebuildDots();
    void followCurrentSound();
    juce::Rectangle<float> getMapArea() const;
    juce::Point<float> toScreen (MapPoint p) const;
    int findDotAt (juce::Point<float> position) const;
    void setHovered (int dot);
    void audition (int dot, bool secondClickGoesBack);
    void drawDots();

    OrvaneControlAudioProcessor& processor;
    LibraryMapper mapper;
    std::vector<Dot> dots;
    juce::Rectangle<float> extent;   // of the dots, in map units
    float zoom = 1.0f;
    juce::Point<float> centre;   // of the view, in map units
    juce::Image dotsImage;
    bool dotsImageValid = false;
    int hovered = -1;
    bool panning = false, dragging = false;
    juce::Point<float> panStart, centreAtPanStart;
    int lastDragDot = -1;
    double lastAuditionMs = -1.0e9;
    std::optional<MapPoint> current;
    juce::uint32 currentAtCount = 0;
    bool currentKnown = false;
    bool updateWanted = false;   // the library changed while the mapper was busy

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibraryMapComponent)
};

} // namespace orvane
