#pragma once

#include "parameters/ParameterCatalogue.h"

namespace orvane
{

/** Describes every broken catalogue rule (unique names, kinds, shared NRPNs ...); empty when all hold. */
juce::StringArray findCatalogueProblems (const ParameterCatalogue& catalogue);

} // namespace orvane
