#pragma once

#include "editor/panels/LibraryMapComponent.h"

#include <functional>

namespace orvane
{

/** The library map's own window, opened from LIBRARY's MAP button and closed by its close button.
    Without a display it is made but never shown. */
class LibraryMapWindow final : public juce::DocumentWindow
{
public:
    LibraryMapWindow (OrvaneControlAudioProcessor& processor, std::function<void()> onClose);

    LibraryMapComponent& getMap() noexcept { return map; }

    void closeButtonPressed() override;

private:
    LibraryMapComponent map;
    std::function<void()> closed;
};

} // namespace orvane
