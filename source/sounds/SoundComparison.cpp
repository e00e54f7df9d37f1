/*
 * Swaps the held values and the flag that says which side they are together, so exchanging twice,
 * passing back what was returned, restores the start.
 */
#include "sounds/SoundComparison.h"

#include <utility>

namespace orvane
{

void SoundComparison::holdReference (std::vector<float> values)
{
    held = std::move (values);
    showingReference = false;
}

void SoundComparison::holdEditedSound (std::vector<float> values)
{
    held = std::move (values);
    showingReference = true;
}

std::vector<float> SoundComparison::exchange (std::vector<float> shown)
{
    std::swap (held, shown);
    showingReference = ! showingReference;
    return shown;
}

} // namespace orvane
