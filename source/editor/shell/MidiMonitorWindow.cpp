/*
 * Wraps the MIDI monitor in a desktop window and hands its close button to the callback given at
 * construction.
 */
#include "editor/shell/MidiMonitorWindow.h"

#include "editor/look/Palette.h"

namespace orvane
{

namespace
{
    bool hasDisplay() { return ! juce::Desktop::getInstance().getDisplays().displays.isEmpty(); }
}

MidiMonitorWindow::MidiMonitorWindow (OrvaneControlAudioProcessor& processor, std::function<void()> onClose)
    : juce::DocumentWindow ("MIDI MONITOR", Palette::background, juce::DocumentWindow::closeButton, hasDisplay()),
      monitor (processor),
      closed (std::move (onClose))
{
    setUsingNativeTitleBar (true);
    // The monitor is a member, so the window must not delete it; true makes the window follow its
    // size.
    setContentNonOwned (&monitor, true);
    setResizable (true, false);
    setResizeLimits (520, 200, 4000, 3000);

    if (isOnDesktop())
    {
        centreWithSize (getWidth(), getHeight());
        setVisible (true);
    }
}

void MidiMonitorWindow::closeButtonPressed()
{
    // Nothing here hides or deletes the window; that is left to the callback.
    if (closed)
        closed();
}

} // namespace orvane
