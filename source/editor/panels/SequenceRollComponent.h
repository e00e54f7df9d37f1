#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace orvane
{

/** The piano-roll view of the sixteen sequencer steps: thirteen rows of offsets (-6..+6 at
    first; the mouse wheel scrolls them), each labelled with the note it plays from a held C4,
    over an OFF strip. A step whose note lies above or
    below the rows on show is marked at that edge. Clicks and drags set the step under the
    mouse, each edit wrapped in its parameter's change gesture; the view polls the values and
    repaints 20 times a second.
*/
class SequenceRollComponent : public juce::Component, private juce::Timer
{
public:
    static constexpr int numSteps = 16;

    explicit SequenceRollComponent (juce::AudioProcessorValueTreeState& tree);
    ~SequenceRollComponent() override;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

    /** The offset in the middle row of the view (0 at first: -6..+6 on show). */
    int getViewCentre() const noexcept { return viewCentre; }
    void setViewCentre (int newCentre);

    /** How many semitones the view can scroll away from the middle either way. */
    static constexpr int maxViewCentre = 121;

    /** The step whose change gesture is open, or -1. */
    int getGestureStep() const noexcept { return gestureStep; }

    /** The column under an x position, always counting sixteen columns and limited to 0..15. */
    int getStepAt (float x) const noexcept;

    /** Height of the pitch grid above the OFF strip. */
    float getGridHeight() const noexcept;

    /** The y position of a note offset: the view's top row at the grid top, its bottom row and
        below at the grid bottom. */
    float valueToY (float value) const noexcept;

    /** The note a row's offset plays from a held C4 ("C4" for 0, "D4" for +2). */
    static juce::String getPitchLabel (int offset);

    /** The key the row labels count from. */
    static constexpr int heldNote = 60;

private:
    /** Where the roll's parts go. */
    struct Geometry
    {
        float width = 0.0f, height = 0.0f, strip = 0.0f, grid = 0.0f, stripTop = 0.0f, stepWidth = 0.0f;
    };

    Geometry getGeometry() const noexcept;
    void paintGrid (juce::Graphics& g, const Geometry& geometry, int playedSteps) const;
    void paintPitchLabels (juce::Graphics& g, const Geometry& geometry) const;
    void paintStep (juce::Graphics& g, const Geometry& geometry, int step, int value, float factor) const;
    void timerCallback() override;

    void setStepFromPosition (int step, juce::Point<float> position, juce::ModifierKeys modifiers);
    void switchGestureTo (int step);
    void endGesture();
    juce::RangedAudioParameter* getStepParameter (int step) const noexcept;

    juce::AudioProcessorValueTreeState& tree;
    juce::RangedAudioParameter* lengthParameter = nullptr;
    std::array<juce::String, numSteps> stepIds;
    std::array<juce::RangedAudioParameter*, numSteps> stepParameters {};
    int gestureStep = -1;
    int viewCentre = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequenceRollComponent)
};

} // namespace orvane
