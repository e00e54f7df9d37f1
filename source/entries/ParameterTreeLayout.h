#pragma once

#include "parameters/ParameterCatalogue.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace orvane
{

/** One host parameter per catalogue entry, in catalogue order. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterTreeLayout (const ParameterCatalogue& catalogue);

} // namespace orvane
