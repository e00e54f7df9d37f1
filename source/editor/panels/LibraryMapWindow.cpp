/*
 * Builds the map's window around a map component it holds as a member. Closing does not destroy or
 * hide the window here: the callback given at construction does what is needed, so the owner
 * decides when it goes.
 */
#include "editor/panels/LibraryMapWindow.h"

#include "editor/look/Palette.h"

namespace orvane
{

namespace
{
    bool hasDisplay() { return ! juce::Desktop::getInstance().getDisplays().displays.isEmpty(); }
}

LibraryMapWindow::LibraryMapWindow (OrvaneControlAudioProcessor& processor, std::function<void()> onClose)
    : juce::DocumentWindow ("LIBRARY MAP", Palette::background, juce::DocumentWindow::closeButton, hasDisplay()),
      map (processor),
      closed (std::move (onClose))
{
    setUsingNativeTitleBar (true);
    map.setSize (720, 560);
    // The map is sized first because the window takes its size from it.
    setContentNonOwned (&map, true);
    setResizable (true, false);
    setResizeLimits (320, 240, 4000, 3000);

    if (isOnDesktop())
    {
        centreWithSize (getWidth(), getHeight());
        setVisible (true);
        map.grabKeyboardFocus();
    }
}

void LibraryMapWindow::closeButtonPressed()
{
    if (closed)
        closed();
}

} // namespace orvane
