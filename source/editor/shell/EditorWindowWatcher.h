#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace orvane
{

/** Watches a window that wraps the editor (the standalone application's): when the window
    follows a new editor size, the editor lays itself out again for the size the window now
    has, and a window that would reach past its display is moved back onto it, only as far as
    it has to, so that its top-left corner otherwise stays where the user put it.
*/
class EditorWindowWatcher final : private juce::ComponentListener
{
public:
    explicit EditorWindowWatcher (std::function<void()> windowResized);
    ~EditorWindowWatcher() override;

    void watch (juce::Component* window);

private:
    void componentMovedOrResized (juce::Component& window, bool wasMoved, bool wasResized) override;

    std::function<void()> onWindowResized;
    juce::Component::SafePointer<juce::Component> watched;
    bool keepingOnScreen = false;
};

} // namespace orvane
