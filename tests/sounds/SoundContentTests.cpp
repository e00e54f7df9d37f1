/*
 * Checks how a dump becomes features, how far apart two sounds are, and how features become points
 * on the library's map. Random values are made into a dump, SoundContent turns the dump into
 * features, hashOf() marks equal content, and LibraryMapLayout::place() gives the point;
 * LibraryMapper does this for a whole SoundLibrary. The generators have fixed seeds, so a run
 * repeats the one before it. Many floats are compared with EXPECT_EQ, which asks that equal
 * content gives equal results to the last bit.
 */
#include "support/LibrarySounds.h"
#include "support/ProcessorFixture.h"

#include "sounds/LibraryMapLayout.h"
#include "sounds/LibraryMapper.h"
#include "sounds/SoundContent.h"
#include "sounds/SoundLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace orvane;

namespace
{
const SoundContent& content() { return SoundContent::get(); }

// Goes by way of a dump, so the values have become its whole numbers before they become features,
// as those of a file have.
SoundContent::Features featuresOf (const LibrarySounds::Values& values) { return content().featuresOf (LibrarySounds::dumpOf (values)); }

float mapDistance (MapPoint a, MapPoint b) { return std::hypot (a.x - b.x, a.y - b.y); }

std::vector<LibraryMapLayout::Sound> randomSounds (int count, int seed)
{
    juce::Random random (seed);
    std::vector<LibraryMapLayout::Sound> sounds;

    for (int i = 0; i < count; ++i)
    {
        auto features = featuresOf (LibrarySounds::randomValues (random));
        // Worked out before features is moved away in the next line.
        auto hash = SoundContent::hashOf (features);
        sounds.push_back ({ i + 1, std::move (hash), std::move (features) });
    }

    return sounds;
}
}

TEST (SoundContent, DistanceIsZeroForEqualSoundsSymmetricAndBlindToTheSetup)
{
    juce::Random random (3);

    for (int round = 0; round < 40; ++round)
    {
        const auto a = LibrarySounds::randomValues (random);
        const auto b = LibrarySounds::randomValues (random);
        // The three entries changed here belong to the setup, so the copy must have the same
        // features, and with them distance 0 and the same hash.
        auto aWithOtherSetup = a;
        aWithOtherSetup["midi_thru"] = 1.0f;
        aWithOtherSetup["mpe_mode"] = 1.0f;
        aWithOtherSetup["led_brightness"] = 2.0f;

        const auto fa = featuresOf (a), fb = featuresOf (b);
        // The features have one fixed length whatever the sound, which is what lets two sets be
        // compared place by place.
        ASSERT_EQ (fa.size(), content().size());
        EXPECT_EQ (content().distance (fa, fa), 0.0f);
        EXPECT_EQ (featuresOf (aWithOtherSetup), fa);
        EXPECT_EQ (content().distance (fa, featuresOf (aWithOtherSetup)), 0.0f);
        EXPECT_EQ (SoundContent::hashOf (featuresOf (aWithOtherSetup)), SoundContent::hashOf (fa));
        // Exact equality: the order of the two sounds may not change even the rounding.
        EXPECT_EQ (content().distance (fa, fb), content().distance (fb, fa));
        EXPECT_GT (content().distance (fa, fb), 0.0f);
        // Different sounds lie above 0 and at most at 1, the top of the scale.
        EXPECT_LE (content().distance (fa, fb), 1.0f);
        EXPECT_NE (SoundContent::hashOf (fa), SoundContent::hashOf (fb));

        // A sound a little changed is nearer than another sound.
        EXPECT_LT (content().distance (fa, featuresOf (LibrarySounds::nudged (a, random))), content().distance (fa, fb));
    }
}

TEST (SoundContent, ADumpIsReadAsTheInstrumentReadsIt)
{
    juce::Random random (5);
    const auto values = LibrarySounds::randomValues (random);
    auto dump = LibrarySounds::dumpOf (values);
    const auto features = content().featuresOf (dump);

    // The order of the entries does not matter, and the last value of a number counts.
    auto shuffled = dump;
    // Turning the list round is harmless while each number is in it once; with a repeat, another
    // value would become the last and would count.
    std::reverse (shuffled.entries.begin(), shuffled.entries.end());
    EXPECT_EQ (content().featuresOf (shuffled), features);

    auto overwritten = dump;
    // A false value for the last entry's number goes in at the front, so the true one comes later
    // and wins. Adding 5 makes it differ, and the mask keeps it within 14 bits: 16383 + 5 becomes
    // 4. Both parts are read from dump, as the insert moves the entries of overwritten.
    overwritten.entries.insert (overwritten.entries.begin(), { dump.entries.back().number, (dump.entries.back().value + 5) & 0x3fff });
    EXPECT_EQ (content().featuresOf (overwritten), features);

    // An entry left out is at its default: as a dump that gives the default.
    auto withDefault = values;
    // The expected side is the dump of withDefault; leftOut is that dump with the entry for
    // algorithm taken out as well.
    withDefault.erase ("algorithm");
    auto leftOut = LibrarySounds::dumpOf (withDefault);
    // Entries are known by NRPN number, so the id is looked up in the catalogue first. The id must
    // be there: at the end of the search the index would be one past the last.
    const auto algorithm = getParameterCatalogue()[(size_t) std::distance (getParameterCatalogue().begin(),
                                                                           std::find_if (getParameterCatalogue().begin(), getParameterCatalogue().end(), [] (const ParameterSpec& s) { return s.id == "algorithm"; }))];
    leftOut.entries.erase (std::remove_if (leftOut.entries.begin(), leftOut.entries.end(),
                                           [&algorithm] (const InstrumentProtocol::Nrpn& n) { return n.number == algorithm.nrpn; }),
                           leftOut.entries.end());
    EXPECT_EQ (content().featuresOf (leftOut), featuresOf (withDefault));

    // Garbage numbers change nothing; a step dump is a sound of defaults with its steps.
    auto withJunk = dump;
    withJunk.entries.push_back ({ 16000, 3 });
    EXPECT_EQ (content().featuresOf (withJunk), features);
    // Even a dump with no entries gives the full number of features.
    EXPECT_EQ (content().featuresOf (InstrumentDump {}).size(), content().size());
}

TEST (LibraryMap, TheSameLibraryGivesTheSameMapAndEqualSoundsShareAPoint)
{
    // The layout is expected to reach maxLandmarks, so the count here must not fall below that
    // limit.
    auto sounds = randomSounds (150, 11);
    // An id outside the 1 to 150 of randomSounds(), with the content of the first sound.
    const auto copyOfFirst = LibraryMapLayout::Sound { 999, sounds.front().hash, sounds.front().features };
    sounds.push_back (copyOfFirst);

    const auto layout = LibraryMapLayout::makeFor (sounds);
    ASSERT_EQ (layout.getNumLandmarks(), LibraryMapLayout::maxLandmarks);

    // Shuffled and renumbered: the same points.
    auto shuffled = sounds;
    // Order and ids are both changed and the content is not, so a layout that let either of them
    // into its choice of landmarks would give other points.
    std::reverse (shuffled.begin(), shuffled.end());
    for (auto& s : shuffled)
        s.id += 5000;
    const auto again = LibraryMapLayout::makeFor (shuffled);

    for (const auto& sound : sounds)
    {
        const auto p = layout.place (sound.features), q = again.place (sound.features);
        EXPECT_EQ (p.x, q.x);
        EXPECT_EQ (p.y, q.y);
        EXPECT_TRUE (std::isfinite (p.x) && std::isfinite (p.y));
    }

    const auto first = layout.place (sounds.front().features), copy = layout.place (copyOfFirst.features);
    EXPECT_EQ (first.x, copy.x);
    EXPECT_EQ (first.y, copy.y);

    // Kept and read back: the same places.
    const auto kept = LibraryMapLayout::fromBlock (layout.toBlock(), content().size());
    ASSERT_TRUE (kept.has_value());
    EXPECT_EQ (kept->place (sounds[7].features).x, layout.place (sounds[7].features).x);
    // A block made for another number of features is refused, even if it is one off, since its
    // values would not fit the features given to place(). Junk is refused too; both give an empty
    // optional.
    EXPECT_FALSE (LibraryMapLayout::fromBlock (layout.toBlock(), content().size() + 1).has_value());
    EXPECT_FALSE (LibraryMapLayout::fromBlock (juce::MemoryBlock ("junk", 4), content().size()).has_value());

    // Near sounds lie nearer on the map than sounds picked at random, on the whole.
    juce::Random random (12);
    double nearSum = 0.0, farSum = 0.0;

    for (int i = 0; i < 40; ++i)
    {
        // A new sound, so the layout is tried on sounds it was not made from.
        auto values = LibrarySounds::randomValues (random);
        const auto p = layout.place (featuresOf (values));
        nearSum += mapDistance (p, layout.place (featuresOf (LibrarySounds::nudged (values, random))));
        farSum += mapDistance (p, layout.place (sounds[(size_t) i].features));
    }

    // Sums are compared because a single pair may lie the wrong way round on a flat map. Nudged
    // sounds must be less than a third as far away as the others.
    EXPECT_LT (nearSum * 3.0, farSum);

    // Degenerate libraries: none, one sound, one sound many times.
    EXPECT_TRUE (LibraryMapLayout::makeFor ({}).isEmpty());
    // Two entries with one content make one landmark. That leaves no distances to spread a map
    // over, so a finite point is asked for and no particular place.
    const auto single = LibraryMapLayout::makeFor ({ sounds[0], copyOfFirst });
    EXPECT_EQ (single.getNumLandmarks(), 1u);
    EXPECT_TRUE (std::isfinite (single.place (sounds[3].features).x));
}

TEST (LibraryMap, IsKeptInTheIndexAndPlacesNewSoundsWithoutMovingTheOthers)
{
    const ScratchFolder scratch;
    juce::Random random (21);

    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE (LibrarySounds::write (scratch.folder.getChildFile ("Sound " + juce::String (i) + ".syx"),
                                           { LibrarySounds::dumpOf (LibrarySounds::randomValues (random)) }));

    // Kept by id, which works across the restart because a sound has the same id in the second
    // library.
    std::map<juce::int64, std::pair<float, float>> before;
    {
        // The block ends this library, so the next one has to start from the folder. The mapper is
        // declared later and so goes before the library it was given.
        SoundLibrary library;
        library.setFolder (scratch.folder);
        library.refresh();
        LibraryMapper mapper;
        mapper.update (library);
        // update() starts the work, and the points can be looked at when the wait has ended with
        // true.
        ASSERT_TRUE (mapper.waitUntilDone (30000));

        for (const auto& entry : library.getEntries())
        {
            ASSERT_TRUE (entry.mapPoint.has_value()) << entry.name;
            before[entry.id] = { entry.mapPoint->x, entry.mapPoint->y };
        }
    }

    // The next start has the points and the projection already; a sound added is placed alone.
    ASSERT_TRUE (LibrarySounds::write (scratch.folder.getChildFile ("New.syx"), { LibrarySounds::dumpOf (LibrarySounds::randomValues (random)) }));
    SoundLibrary library;
    library.setFolder (scratch.folder);
    library.refresh();
    LibraryMapper mapper;
    int updates = 0;
    // Set before update(), so that no report is missed.
    mapper.onUpdated = [&updates] { ++updates; };
    mapper.update (library);
    ASSERT_TRUE (mapper.waitUntilDone (30000));
    // One report for the whole update, not one for each of the 61 sounds.
    EXPECT_EQ (updates, 1);

    for (const auto& entry : library.getEntries())
    {
        ASSERT_TRUE (entry.mapPoint.has_value()) << entry.name;

        if (entry.name != "New")
        {
            // Equal to the last bit: a layout made anew from 61 sounds could move the old points.
            EXPECT_EQ (entry.mapPoint->x, before.at (entry.id).first) << entry.name;
            EXPECT_EQ (entry.mapPoint->y, before.at (entry.id).second) << entry.name;
        }
        else
        {
            // The new sound must lie where the kept layout puts it.
            const auto placed = mapper.getLayout().place (entry.features);
            EXPECT_EQ (entry.mapPoint->x, placed.x);
        }
    }

    // Nothing new: nothing to do.
    mapper.update (library);
    // Looked at right after update(), so no work may even have been started.
    EXPECT_FALSE (mapper.isBusy());
}
