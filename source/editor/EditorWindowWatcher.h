#pragma once

#include "editor/OrvaneControlAudioProcessorEditor.h"

/** Watches a window that wraps the editor (the standalone application's): when the window
    follows a new editor size, the editor lays itself out again for the width the window now
    has, and a window that would reach past its display is moved back onto it, only as far as
    it has to, so that its top-left corner otherwise stays where the user put it.
*/
class OrvaneControlAudioProcessorEditor::WindowWatcher final : private juce::ComponentListener
{
public:
    explicit WindowWatcher (OrvaneControlAudioProcessorEditor& editorToRelayout);
    ~WindowWatcher() override;

    void watch (juce::Component* window);

private:
    void componentMovedOrResized (juce::Component& window, bool wasMoved, bool wasResized) override;

    OrvaneControlAudioProcessorEditor& editor;
    juce::Component::SafePointer<juce::Component> watched;
    bool keepingOnScreen = false;
};
