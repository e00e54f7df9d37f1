#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{

/** The logo shown at the left of the editor's top bar, embedded as PNG bytes. */
namespace LogoImage
{
    const void* getData() noexcept;
    size_t getSize() noexcept;

    /** Decodes the PNG bytes; 131 x 36 pixels with alpha. */
    juce::Image createImage();
}

} // namespace orvane
