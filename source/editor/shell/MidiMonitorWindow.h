#pragma once

#include "editor/panels/MidiMonitorComponent.h"

#include <functional>

namespace orvane
{

/** The MIDI monitor's own window: opened by a click on the status line (or the standalone's
    Options menu), closed by its close button. Without a display it is made but never shown. */
class MidiMonitorWindow final : public juce::DocumentWindow
{
public:
    MidiMonitorWindow (OrvaneControlAudioProcessor& processor, std::function<void()> onClose);

    MidiMonitorComponent& getMonitor() noexcept { return monitor; }

    void closeButtonPressed() override;

private:
    MidiMonitorComponent monitor;
    std::function<void()> closed;
};

} // namespace orvane
