#pragma once

#include "editor/OrvaneControlAudioProcessorEditor.h"

/** Keeps the editor within the sizes its display allows: at least the narrowest width whose
    height still fits (850 at the least), no wider than the screen, with the height tied to the
    width; dragging the top edge keeps the bottom edge in place.
*/
class OrvaneControlAudioProcessorEditor::EditorBoundsConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    explicit EditorBoundsConstrainer (OrvaneControlAudioProcessorEditor& editorToConstrain);

    void updateLimits (int requestedWidth);

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

private:
    OrvaneControlAudioProcessorEditor* editor = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorBoundsConstrainer)
};
