#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{

/** Options → About: the application's name and version, the JUCE it was built with, and the
    licence. */
namespace AboutBox
{
    juce::String getText();
    void show (juce::Component* parent);
}

} // namespace orvane
