// Rows 8: the sound library with 5,000 sounds, and a sound file loaded.

#include "BenchRigs.h"
#include "BenchRows.h"

#include "editor/panels/LibraryPanelComponent.h"
#include "sounds/SoundFile.h"

#include <malloc.h>

#include <thread>

using namespace orvane;

namespace bench
{
    namespace
    {
        // Sets how many files the LibraryFolder constructor writes. The text of row 8a for an
        // unmeasured library spells the number out and has to follow any change here.
        constexpr int librarySounds = 5000;

        /** A folder of 5,000 sound files named as a collection would be, made once for the run. */
        class LibraryFolder
        {
        public:
            // Reads the dumps while constructing, so they have to exist before
            // registerLibraryBenchmarks() makes the folder; the index into them is a remainder by
            // their number, which must not be zero.
            LibraryFolder()
            {
                const char* words[] = { "Bass", "Pad", "Lead", "Bell", "Organ", "Brass", "Pluck", "Keys", "Drone", "Sweep" };
                const char* moods[] = { "Warm", "Deep", "Glass", "Dark", "Bright", "Soft", "Metal", "Wide" };
                const auto& dumps = getDumps();
                folder.createDirectory();

                for (int i = 0; i < librarySounds; ++i)
                {
                    const auto& dump = dumps[(size_t) i % dumps.size()];
                    // The mood changes with each file and the word with each eighth one, so number
                    // 83 takes moods[3] and words[10 % 10] and becomes "Dark Bass 0083". The 80
                    // pairs of words repeat; the padded number is what keeps the names apart.
                    const auto name = juce::String (moods[i % 8]) + " " + words[(i / 8) % 10] + " " + juce::String (i).paddedLeft ('0', 4);
                    folder.getChildFile (SoundFile::fileNameFor (name)).replaceWithData (dump.getRawData(), (size_t) dump.getRawDataSize());
                }
            }

            ~LibraryFolder() { folder.deleteRecursively(); }

            juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("orvane-bench-library", {});
        };

        // Held by pointer so that the folder appears at registration and goes in
        // removeLibraryFolder(). The benchmarks dereference it without a check, so they may run
        // only between the two.
        std::unique_ptr<LibraryFolder> libraryFolder;
        // Both are written by each pass of libraryIndexed() and keep the last pass's figures for
        // addLibraryRows(). An entry count of 0 there means that no index was made.
        double libraryIndexBytes = 0.0;
        size_t libraryEntries = 0;

        void libraryIndexed (benchmark::State& state)
        {
            for (auto _ : state)
            {
                // The first heap reading is taken before the clock starts and the second after it
                // stops, while the library is still alive, so the difference is what the index
                // holds. A new library in each pass means that none starts with a filled index.
                const auto before = mallinfo2().uordblks;
                const auto start = Clock::now();
                SoundLibrary library;
                library.setFolder (libraryFolder->folder);
                library.refresh();
                state.SetIterationTime (secondsBetween (start, Clock::now()));

                libraryIndexBytes = (double) (mallinfo2().uordblks - before);
                libraryEntries = library.getEntries().size();
            }
        }

        /** What the LIBRARY section's look every second costs when nothing changed. */
        void libraryLookedAgain (benchmark::State& state)
        {
            SoundLibrary library;
            library.setFolder (libraryFolder->folder);
            library.refresh();

            // As it runs while shown: a second after the index was opened (which made its log
            // in the folder), the folder's time is one the look can trust.
            std::this_thread::sleep_for (std::chrono::milliseconds (1100));
            // Brings the library up to date after the wait, so that the timed calls below start
            // with no change left to pick up.
            library.refresh();

            for (auto _ : state)
            {
                const auto start = Clock::now();
                benchmark::DoNotOptimize (library.refreshIfFolderChanged());
                state.SetIterationTime (secondsBetween (start, Clock::now()));
            }
        }

        void libraryFiltered (benchmark::State& state)
        {
            Rig rig;
            rig.processor->getSoundKeeper().setLibraryFolder (libraryFolder->folder);
            LibraryPanelComponent panel (*rig.processor);
            panel.setSize (460, 212);
            const juce::String letters[] = { "p", "b" };
            size_t which = 0;

            for (auto _ : state)
            {
                // The text toggles between "b" and "p", starting with "b", so each pass has a
                // different filter to apply. Passing false keeps the box from announcing the
                // change, which leaves the work to showMatches() inside the timed span.
                panel.getSearchBox().setText (letters[which ^= 1], false);
                const auto start = Clock::now();
                panel.showMatches();
                state.SetIterationTime (secondsBetween (start, Clock::now()));
            }
        }

        void soundFileLoaded (benchmark::State& state)
        {
            Rig rig;
            rig.openEditor();
            auto& keeper = rig.processor->getSoundKeeper();
            // Files 0 and 1 as the LibraryFolder constructor names them; a change to its word
            // lists or its padding has to be repeated here.
            const juce::File files[] = { libraryFolder->folder.getChildFile ("Warm Bass 0000.syx"),
                                         libraryFolder->folder.getChildFile ("Deep Bass 0001.syx") };
            size_t which = 0;

            for (auto _ : state)
            {
                const auto start = Clock::now();
                const auto loaded = keeper.loadFile (files[which ^= 1]);
                state.SetIterationTime (secondsBetween (start, Clock::now()));

                if (loaded.failed())
                    state.SkipWithError (loaded.getErrorMessage().toRawUTF8());

                rig.runBlock();   // the dump leaves, so that the queue never fills
                rig.waitUntilWritten();
            }
        }
    }

    void registerLibraryBenchmarks()
    {
        libraryFolder = std::make_unique<LibraryFolder>();
        registerRepeated ("library_indexed", libraryIndexed)->UseManualTime()->Iterations (5);
        registerRepeated ("library_looked_again", libraryLookedAgain)->UseManualTime()->Iterations (20);
        registerRepeated ("library_filtered", libraryFiltered)->UseManualTime();
        registerRepeated ("sound_loaded", soundFileLoaded)->UseManualTime();
    }

    void removeLibraryFolder()
    {
        libraryFolder.reset();
    }

    void addLibraryRows (std::vector<Row>& rows, const Results& results)
    {
        if (const auto t = results.median ("library_indexed"))
            rows.push_back ({ "8a library of " + std::to_string (libraryEntries) + " sound files listed and indexed", formatTime (*t), "", "",
                              "<= 200 ms", verdictFor (*t <= 200.0e6) });
        else
            rows.push_back (notMeasured ("8a library of 5000 sound files listed and indexed", "<= 200 ms"));

        // libraryIndexed() need not have run, for instance under a benchmark filter. The bytes are
        // then still 0, which would pass the limit, so the entry count decides whether there is a
        // verdict.
        rows.push_back ({ "8b memory of that index (heap in use)", formatNumber ("%.2f MB", libraryIndexBytes / (1024.0 * 1024.0)), "", "",
                          "<= 10 MB", libraryEntries > 0 ? verdictFor (libraryIndexBytes <= 10.0 * 1024 * 1024) : "not measured" });
        rows.push_back (againstFrame (results, "8c library filtered by a typed letter, list updated", "library_filtered", 1.0, "<= 1 frame"));
        rows.push_back (againstFrame (results, "8d .syx file loaded: read, applied (editor open), dump queued", "sound_loaded", 1.0, "<= 1 frame"));

        // The median is in nanoseconds and one look falls in each second, so its share of a core
        // is the time over nsPerSecond: 2 ms gives 0.20 %, and the 1 % limit is reached at 10 ms.
        if (const auto t = results.median ("library_looked_again"))
            rows.push_back ({ "8e the section's look at that folder every second, nothing changed", formatTime (*t), "one second",
                              formatNumber ("%.2f %% of a core", *t / nsPerSecond * 100.0), "< 1 % of a core",
                              verdictFor (*t / nsPerSecond < 0.01) });
        else
            rows.push_back (notMeasured ("8e the section's look at that folder every second, nothing changed", "< 1 % of a core"));
    }
}
