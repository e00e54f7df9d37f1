/*
 * Follows one window at a time as a component listener: a resize is first passed to the callback,
 * then the window is brought back within its display's user area if it sticks out.
 */
#include "editor/shell/EditorWindowWatcher.h"

namespace orvane
{

EditorWindowWatcher::EditorWindowWatcher (std::function<void()> windowResized)
    : onWindowResized (std::move (windowResized))
{
}

EditorWindowWatcher::~EditorWindowWatcher()
{
    watch (nullptr);
}

void EditorWindowWatcher::watch (juce::Component* window)
{
    if (window == watched.getComponent())
        return;

    // The SafePointer gives null once the old window has been deleted, so a dead component is not
    // touched here.
    if (auto* previous = watched.getComponent())
        previous->removeComponentListener (this);

    watched = window;

    if (window != nullptr)
        window->addComponentListener (this);
}

void EditorWindowWatcher::componentMovedOrResized (juce::Component& window, bool, bool wasResized)
{
    if (! wasResized || keepingOnScreen)
        return;

    onWindowResized();

    const auto bounds = window.getBounds();
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (bounds);

    if (display == nullptr || ! window.isOnDesktop())
        return;

    const auto onScreen = bounds.constrainedWithin (display->userArea);

    if (onScreen != bounds)
    {
        // setBounds() can call back into this method; the flag ends that nested call early.
        const juce::ScopedValueSetter<bool> moving (keepingOnScreen, true);
        window.setBounds (onScreen);
    }
}

} // namespace orvane
