#pragma once

#include "sounds/SoundContent.h"
#include "sounds/SoundRecord.h"

#include <array>
#include <optional>
#include <vector>

namespace orvane
{

/** Lays sounds out in two dimensions so that sounds near each other by SoundContent's distance
    lie near each other on the map (landmark multidimensional scaling).

    A layout picks up to maxLandmarks sounds spread across the library (the first the one of the
    lowest hash, each next the one farthest from those picked), scales them classically, and
    then places every sound by its distances to them alone. So the same sounds give the same
    map whatever their order or names, equal sounds share a point, and a sound added later is
    placed without moving the others (place()). The projection is kept with the library
    (toBlock / fromBlock).

    Pure values; any thread. A layout of 10,000 sounds takes a fraction of a second: it belongs
    on a thread of its own. */
class LibraryMapLayout
{
public:
    static constexpr size_t maxLandmarks = 48;

    struct Sound
    {
        juce::int64 id = 0;
        juce::String hash;
        SoundContent::Features features;
    };

    /** Makes the projection from these sounds; an empty layout for none. */
    static LibraryMapLayout makeFor (const std::vector<Sound>& sounds, const SoundContent& content = SoundContent::get());

    /** Where a sound lies; the centre for an empty layout. */
    MapPoint place (const SoundContent::Features& features) const;

    bool isEmpty() const noexcept { return landmarks.empty(); }
    size_t getNumLandmarks() const noexcept { return landmarks.size(); }

    /** Whether a library of this many different sounds deserves a layout of its own: this one
        was made from far fewer (it grew from a handful to many). */
    bool isOutgrownBy (size_t differentSounds) const noexcept;

    juce::MemoryBlock toBlock() const;
    static std::optional<LibraryMapLayout> fromBlock (const juce::MemoryBlock& block, size_t featureSize);

private:
    const SoundContent* content = &SoundContent::get();
    std::vector<SoundContent::Features> landmarks;
    std::vector<float> meanSquared;           // per landmark: the mean of its squared distances to the others
    std::array<std::vector<float>, 2> axes;   // per landmark: its share of each coordinate
};

} // namespace orvane
