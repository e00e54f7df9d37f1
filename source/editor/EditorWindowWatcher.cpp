/*
 * Keeps the editor's layout and its surrounding window in step. The editor passes its top-level
 * window to watch(), which holds at most one listener registration at a time and drops it when the
 * watcher is destroyed.
 */
#include "editor/EditorWindowWatcher.h"

OrvaneControlAudioProcessorEditor::WindowWatcher::WindowWatcher (OrvaneControlAudioProcessorEditor& editorToRelayout)
    : editor (editorToRelayout)
{
}

OrvaneControlAudioProcessorEditor::WindowWatcher::~WindowWatcher()
{
    watch (nullptr);
}

void OrvaneControlAudioProcessorEditor::WindowWatcher::watch (juce::Component* window)
{
    if (window == watched.getComponent())
        return;

    if (auto* previous = watched.getComponent())
        previous->removeComponentListener (this);

    watched = window;

    if (window != nullptr)
        window->addComponentListener (this);
}

void OrvaneControlAudioProcessorEditor::WindowWatcher::componentMovedOrResized (juce::Component& window, bool, bool wasResized)
{
    if (! wasResized || keepingOnScreen)
        return;

    editor.resized();

    const auto bounds = window.getBounds();
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (bounds);

    if (display == nullptr || ! window.isOnDesktop())
        return;

    const auto onScreen = bounds.constrainedWithin (display->userArea);

    if (onScreen != bounds)
    {
        // Moving the window calls this method again before setBounds() returns. The flag ends that
        // nested call at the top, so one correction cannot set off another.
        const juce::ScopedValueSetter<bool> moving (keepingOnScreen, true);
        window.setBounds (onScreen);
    }
}
