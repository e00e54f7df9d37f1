#pragma once

#include "sounds/SoundContent.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace orvane
{

/** Where the library's map puts a sound, in the projection's own units. */
struct MapPoint
{
    float x = 0.0f;
    float y = 0.0f;
};

/** What the library knows of one of its sounds: where it is (a file of the folder and which of
    its dumps), what it is (its content's hash and features) and what the musician said of it. */
struct SoundRecord
{
    juce::int64 id = 0;    // the index's own number for it
    juce::String path;     // the file, relative to the library's folder
    int indexInFile = 0;   // which dump of the file
    int dumpsInFile = 1;
    juce::String name;   // the file's name; a bank's sounds are numbered after it
    juce::int64 fileSize = 0;
    juce::int64 fileModified = 0;   // in the file system's own ticks
    juce::String hash;
    SoundContent::Features features;
    juce::String category;    // one of SoundCategories, or empty
    juce::StringArray tags;   // free tags, in lower case, sorted
    bool favourite = false;
    int rating = 0;   // 0 (none) .. 5
    bool hidden = false;
    juce::int64 added = 0;              // milliseconds since 1970
    juce::int64 played = 0;             // 0 for never
    juce::String source;                // "file", "bank" or "received"
    std::optional<MapPoint> mapPoint;   // where the map put it, once it did
};

} // namespace orvane
