/*
 * Watches menu and dialog windows and, when one is hidden or deleted, repaints the parts of other
 * windows it lay over. Each followed window gets a Follower, a component listener that notes its
 * screen bounds as it moves and reports the last ones once to the owner. The owner asks its window
 * finder for the windows of that moment and repaints the overlap in each. A follower that has
 * reported stays in the list, marked closed, until the next call to follow or the owner's end.
 */
#include "editor/look/ClosedWindowRepainter.h"

namespace orvane
{

class ClosedWindowRepainter::Follower : private juce::ComponentListener
{
public:
    Follower (ClosedWindowRepainter& ownerToUse, juce::Component& windowToFollow)
        : owner (ownerToUse),
          window (&windowToFollow),
          lastScreenBounds (windowToFollow.getScreenBounds())
    {
        windowToFollow.addComponentListener (this);
    }

    ~Follower() override
    {
        // The safe pointer is null if the window went first, so a dead window is not touched.
        if (auto* followed = window.getComponent())
            followed->removeComponentListener (this);
    }

    bool isClosed() const noexcept { return closed; }

private:
    void componentMovedOrResized (juce::Component& c, bool, bool) override { lastScreenBounds = c.getScreenBounds(); }

    void componentVisibilityChanged (juce::Component& c) override
    {
        // A window can be followed before it is shown, so its bounds are taken again when it
        // appears.
        if (c.isVisible())
            lastScreenBounds = c.getScreenBounds();
        else
            close (c);
    }

    void componentBeingDeleted (juce::Component& c) override { close (c); }

    void close (juce::Component& c)
    {
        // Hiding and then deleting a window counts as one closing, so the area is repainted once.
        if (closed)
            return;

        closed = true;
        c.removeComponentListener (this);
        owner.closed (lastScreenBounds, &c);
    }

    ClosedWindowRepainter& owner;
    juce::Component::SafePointer<juce::Component> window;
    juce::Rectangle<int> lastScreenBounds;
    bool closed = false;
};

namespace
{
    juce::Array<juce::Component*> findDesktopWindows()
    {
        juce::Array<juce::Component*> windows;
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            windows.add (desktop.getComponent (i));

        return windows;
    }
}

ClosedWindowRepainter::ClosedWindowRepainter (WindowFinder finder)
    : findWindows (finder != nullptr ? std::move (finder) : WindowFinder (findDesktopWindows))
{
}

ClosedWindowRepainter::~ClosedWindowRepainter() = default;

void ClosedWindowRepainter::follow (juce::Component& window)
{
    // Clearing out closed followers here keeps the list from growing with each menu opened.
    forgetClosed();
    followers.push_back (std::make_unique<Follower> (*this, window));
}

void ClosedWindowRepainter::repaintUnder (juce::Rectangle<int> screenArea, const juce::Array<juce::Component*>& windows,
                                          const juce::Component* except)
{
    if (screenArea.isEmpty())
        return;

    for (auto* window : windows)
    {
        if (window == nullptr || window == except || ! window->isVisible())
            continue;

        // The screen area is turned into the window's own coordinates and clipped to it. For a 400
        // by 300 window at (100, 100) and a closed area of 200 by 200 at (450, 350), the local
        // area starts at (350, 250) and 50 by 50 pixels of it are repainted.
        const auto covered = window->getLocalArea (nullptr, screenArea).getIntersection (window->getLocalBounds());

        if (! covered.isEmpty())
            window->repaint (covered);
    }
}

void ClosedWindowRepainter::closed (juce::Rectangle<int> screenArea, const juce::Component* window)
{
    // (the follower is forgotten on the next follow or with the repainter; it may be the caller)
    repaintUnder (screenArea, findWindows(), window);
}

void ClosedWindowRepainter::forgetClosed()
{
    followers.erase (std::remove_if (followers.begin(), followers.end(), [] (const auto& f) { return f->isClosed(); }), followers.end());
}

} // namespace orvane
