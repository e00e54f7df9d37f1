#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace orvane
{

/** Repaints, at once, what a menu or a dialog covered in the windows under it when it closes
    (is hidden or deleted), so that nothing it drew stays behind until the window system gets
    round to asking for it. Message thread.
*/
class ClosedWindowRepainter
{
public:
    /** The windows that may lie under a closing one: by default every window on the desktop. */
    using WindowFinder = std::function<juce::Array<juce::Component*>()>;

    explicit ClosedWindowRepainter (WindowFinder findWindows = {});
    ~ClosedWindowRepainter();

    /** Follows a menu or dialog window until it closes. */
    void follow (juce::Component& window);

    /** Repaints the part of each window (but the one given) that lies under an area of the screen. */
    static void repaintUnder (juce::Rectangle<int> screenArea, const juce::Array<juce::Component*>& windows,
                              const juce::Component* except);

    /** How many windows are followed now. */
    int getNumFollowed() const noexcept { return (int) followers.size(); }

private:
    class Follower;

    void closed (juce::Rectangle<int> screenArea, const juce::Component* window);
    void forgetClosed();

    WindowFinder findWindows;
    std::vector<std::unique_ptr<Follower>> followers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClosedWindowRepainter)
};

} // namespace orvane
