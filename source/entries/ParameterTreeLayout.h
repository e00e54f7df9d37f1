#pragma once

#include "parameters/ParameterCatalogue.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** One host parameter per catalogue entry, in catalogue order. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterTreeLayout (const ParameterCatalogue& catalogue);
