// Rows 16: the librarian with 10,000 sounds of its own (families of variations, as LibrarySounds
// makes them): the first index, a look with nothing changed, a filter, similar sounds, the map's
// layout and update, and a frame of the map while the mouse drags across it.

#include "BenchRigs.h"
#include "BenchRows.h"

#include "editor/panels/LibraryMapComponent.h"
#include "sounds/LibraryMapLayout.h"
#include "sounds/LibraryMapper.h"
#include "sounds/SoundLibrary.h"
#include "support/LibrarySounds.h"

using namespace orvane;

namespace bench
{
    namespace
    {
        constexpr int librarianSounds = 10000;

        // Owns the folder on disk for the whole run. The folder member is initialised before the
        // constructor's body fills it, and its name is one not yet taken, so the recursive delete
        // at the end removes only what was made here.
        struct LibrarianFolder
        {
            LibrarianFolder() { LibrarySounds::fillLibrary (folder, librarianSounds, 31); }
            ~LibrarianFolder() { folder.deleteRecursively(); }

            juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("orvane-bench-librarian", {});
        };

        // Made by registerLibrarianBenchmarks and released by removeLibrarianFolder. The
        // benchmarks use it without a check, so they may run only between those two calls.
        std::unique_ptr<LibrarianFolder> librarianFolder;
        // Set by firstIndex for the label of row 16a; zero means that benchmark did not run.
        size_t indexedSounds = 0;

        /** A library of the folder, indexed, with tags on every tenth sound. */
        std::unique_ptr<SoundLibrary> openLibrary()
        {
            auto library = std::make_unique<SoundLibrary>();
            library->setFolder (librarianFolder->folder);
            library->refresh();
            return library;
        }

        void firstIndex (benchmark::State& state)
        {
            for (auto _ : state)
            {
                // Without its index file the library has to read every sound again, so each
                // iteration is a first index. The library of the iteration before has been
                // destroyed by now.
                librarianFolder->folder.getChildFile (LibraryIndex::fileName).deleteFile();
                const auto start = Clock::now();
                const auto library = openLibrary();
                state.SetIterationTime (secondsBetween (start, Clock::now()));
                // Read after the clock, so the count costs the figure nothing.
                indexedSounds = library->getEntries().size();
            }
        }

        void rescanUnchanged (benchmark::State& state)
        {
            // Opening does the indexing outside the loop, so each timed refresh() finds a folder
            // that has not changed.
            const auto library = openLibrary();

            for (auto _ : state)
            {
                const auto start = Clock::now();
                benchmark::DoNotOptimize (library->refresh());
                state.SetIterationTime (secondsBetween (start, Clock::now()));
            }
        }

        void filteredByTagAndText (benchmark::State& state)
        {
            const auto library = openLibrary();

            // Every tenth sound is tagged "live", and these alternate between "mine" and
            // "factory": sounds 0 and 20 get "mine", 10 and 30 get "factory". Of 10,000 sounds
            // 1,000 are "live". The tagging is not timed.
            for (size_t i = 0; i < library->getEntries().size(); i += 10)
                library->setTags (library->getEntries()[i].id, { "live", i % 20 == 0 ? "mine" : "factory" });

            SoundLibrary::Filter filter;
            filter.tags = { "live" };
            const juce::String texts[] = { "bass", "deep" };
            size_t which = 0;

            for (auto _ : state)
            {
                // The text changes with every search, "deep" first and then "bass", so no search
                // repeats the one before it.
                filter.text = texts[which ^= 1];
                const auto start = Clock::now();
                benchmark::DoNotOptimize (library->find (filter));
                state.SetIterationTime (secondsBetween (start, Clock::now()));
            }
        }

        void similarShown (benchmark::State& state)
        {
            const auto library = openLibrary();
            size_t which = 0;

            for (auto _ : state)
            {
                // Steps through the library in strides, so neighbouring entries are not asked for
                // in turn. As 997 shares no factor with 10,000, a library of that size is visited
                // whole before a sound comes round again: 997, 1994, up to 9970, then 967.
                const auto& entry = library->getEntries()[(which += 997) % library->getEntries().size()];
                const auto start = Clock::now();
                benchmark::DoNotOptimize (library->findSimilar (entry.features, 24, entry.id));
                state.SetIterationTime (secondsBetween (start, Clock::now()));
            }
        }

        // Copies out what the layout needs, so that mapLaidOut can do this before its clock
        // starts.
        std::vector<LibraryMapLayout::Sound> soundsOf (const SoundLibrary& library)
        {
            std::vector<LibraryMapLayout::Sound> sounds;

            for (const auto& entry : library.getEntries())
                sounds.push_back ({ entry.id, entry.hash, entry.features });

            return sounds;
        }

        /** The projection made and every sound placed: what the mapper's thread does for a
            library without a map. */
        void mapLaidOut (benchmark::State& state)
        {
            const auto library = openLibrary();
            const auto sounds = soundsOf (*library);

            for (auto _ : state)
            {
                const auto start = Clock::now();
                // Both parts are timed: making the layout from all the sounds, then placing each
                // one. The places are thrown away, so DoNotOptimize keeps the compiler from
                // dropping the work.
                const auto layout = LibraryMapLayout::makeFor (sounds);

                for (const auto& sound : sounds)
                    benchmark::DoNotOptimize (layout.place (sound.features));

                state.SetIterationTime (secondsBetween (start, Clock::now()));
            }
        }

        /** A sound stored into a mapped library: the library looks again, the mapper places the
            new sound alone and writes its point. */
        void mapUpdatedAfterOneAdded (benchmark::State& state)
        {
            const auto library = openLibrary();
            LibraryMapper mapper;
            // Places all the existing sounds before the loop, which leaves only the added one for
            // each timed update.
            mapper.update (*library);
            mapper.waitUntilDone (600000);
            juce::Random random (3);
            const auto added = librarianFolder->folder.getChildFile ("Added now.syx");

            for (auto _ : state)
            {
                // Writing the file is not timed. The generator runs on from one iteration to the
                // next, so the sound added is a new one each time although the file name stays the
                // same.
                LibrarySounds::write (added, { LibrarySounds::dumpOf (LibrarySounds::randomValues (random)) });
                const auto start = Clock::now();
                library->refresh();
                mapper.update (*library);
                // The mapper works on its own thread, so without this wait the figure would cover
                // only the handing over of the work.
                mapper.waitUntilDone (60000);
                state.SetIterationTime (secondsBetween (start, Clock::now()));
                // Takes the sound away again and lets the library notice, off the clock, so that
                // the next iteration adds to the same library.
                added.deleteFile();
                library->refresh();
            }
        }

        /** The map of the folder's library, laid out, and an image to paint frames into. */
        struct MapOnScreen
        {
            // All members exist by the time this body runs, so the map can take its size from the
            // frame although that is declared last. The wait makes sure that frames are painted
            // from a finished map.
            MapOnScreen()
            {
                map.setSize (frame.getWidth(), frame.getHeight());
                map.getMapper().waitUntilDone (600000);
            }

            // Runs while the map member is being initialised, so that the processor already has
            // its library when the component is built. It is static and takes the rig as an
            // argument because the object around it is not complete yet.
            static OrvaneControlAudioProcessor& withLibrary (Rig& rig)
            {
                rig.processor->getSoundKeeper().setLibraryFolder (librarianFolder->folder);
                rig.processor->getSoundKeeper().getLibrary().refresh();
                return *rig.processor;
            }

            // The order matters: the map is built from the rig's processor, so the rig must be
            // made before it and destroyed after it.
            Rig rig;
            LibraryMapComponent map { withLibrary (rig) };
            juce::Image frame { juce::Image::RGB, 900, 640, true };
        };

        /** One frame of the map while the mouse drags across it: the pointer moves to the next
            sound, which is named, and the map is painted. */
        void mapFrameWhileDragging (benchmark::State& state)
        {
            MapOnScreen screen;
            auto& map = screen.map;
            auto& frame = screen.frame;
            auto& rig = screen.rig;
            const auto& entries = rig.processor->getSoundKeeper().getLibrary().getEntries();
            const auto source = juce::Desktop::getInstance().getMainMouseSource();
            size_t which = 0;

            {
                juce::Graphics g (frame);
                map.paintEntireComponent (g, true);   // the dots drawn once for the view
            }

            for (auto _ : state)
            {
                // A stride of 101 sends the pointer to a different sound each frame. A sound that
                // has no position on the map falls back to the point 100, 100.
                const auto at = map.getPositionOf (entries[(which += 101) % entries.size()].id).value_or (juce::Point<float> (100.0f, 100.0f));
                const auto now = juce::Time::getCurrentTime();
                // The event is made before the clock starts. It carries no modifiers or buttons,
                // no clicks and no drag flag, so it is a plain pointer move, handed straight to
                // the component without going through the desktop.
                const juce::MouseEvent move (source, at, {}, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                             juce::MouseInputSource::defaultTiltY, &map, &map, now, at, now, 0, false);
                // Handling the move and painting the whole map are timed together, as both must
                // fit into one frame.
                const auto start = Clock::now();
                map.mouseMove (move);
                juce::Graphics g (frame);
                map.paintEntireComponent (g, true);
                state.SetIterationTime (secondsBetween (start, Clock::now()));
            }
        }

        /** One frame after the wheel zoomed: every dot drawn again. */
        void mapFrameAfterZoom (benchmark::State& state)
        {
            MapOnScreen screen;
            auto& map = screen.map;
            auto& frame = screen.frame;
            float factor = 1.25f;

            for (auto _ : state)
            {
                const auto start = Clock::now();
                // The factor is inverted before each use, giving 0.8, then 1.25, then 0.8 again,
                // so two frames cancel out and the zoom does not drift however many iterations
                // run.
                map.zoomAbout ({ 400.0f, 300.0f }, factor = 1.0f / factor);
                juce::Graphics g (frame);
                map.paintEntireComponent (g, true);
                state.SetIterationTime (secondsBetween (start, Clock::now()));
            }
        }
    }

    void registerLibrarianBenchmarks()
    {
        // The sounds are written here, at registration, so that the folder is there before the
        // first benchmark starts; this time is in none of the figures.
        librarianFolder = std::make_unique<LibrarianFolder>();
        // The costly benchmarks have fixed iteration counts, since the library would otherwise
        // pick its own and repeat work that takes long even once.
        registerRepeated ("librarian_first_index", firstIndex)->UseManualTime()->Iterations (2);
        registerRepeated ("librarian_rescan", rescanUnchanged)->UseManualTime()->Iterations (10);
        registerRepeated ("librarian_filtered", filteredByTagAndText)->UseManualTime();
        registerRepeated ("librarian_similar", similarShown)->UseManualTime();
        registerRepeated ("librarian_map_layout", mapLaidOut)->UseManualTime()->Iterations (2);
        registerRepeated ("librarian_map_one_added", mapUpdatedAfterOneAdded)->UseManualTime()->Iterations (5);
        registerRepeated ("librarian_map_drag_frame", mapFrameWhileDragging)->UseManualTime()->Iterations (200);
        registerRepeated ("librarian_map_zoom_frame", mapFrameAfterZoom)->UseManualTime()->Iterations (40);
    }

    void removeLibrarianFolder()
    {
        // Deletes the sounds from disk, so call it only when the benchmarks are done. The rows can
        // still be made afterwards, as they need only the results and the count.
        librarianFolder.reset();
    }

    void addLibrarianRows (std::vector<Row>& rows, const Results& results)
    {
        // Falls back to the intended 10,000 when the first index did not run, so the label never
        // claims zero sounds.
        const auto sounds = std::to_string (indexedSounds > 0 ? indexedSounds : (size_t) librarianSounds);
        // For rows judged by a plain time limit in nanoseconds, with floor and ratio left empty:
        // 20.0e9 is 20 s and 200.0e6 is 200 ms.
        const auto timed = [&rows, &results] (const std::string& figure, const char* name, double limitNs, const std::string& target) {
            if (const auto t = results.median (name))
                rows.push_back ({ figure, formatTime (*t), "", "", target, verdictFor (*t <= limitNs) });
            else
                rows.push_back (notMeasured (figure, target));
        };

        timed ("16a first index of " + sounds + " sound files (read, hashed, written to the database)", "librarian_first_index", 20.0e9, "<= 20 s");
        timed ("16b the folder looked at again, nothing changed", "librarian_rescan", 200.0e6, "<= 200 ms");
        // What the user waits for on screen is judged against a 60 Hz frame instead of a fixed
        // time.
        rows.push_back (againstFrame (results, "16c filtered by a tag and a text", "librarian_filtered", 1.0, "<= 1 frame"));
        rows.push_back (againstFrame (results, "16d SIMILAR: the 24 nearest of all", "librarian_similar", 1.0, "<= 1 frame"));
        timed ("16e the map's first layout (its own thread)", "librarian_map_layout", 10.0e9, "<= 10 s");
        timed ("16f the map after one sound added: looked at, placed, written", "librarian_map_one_added", 500.0e6, "<= 500 ms");
        rows.push_back (againstFrame (results, "16g a frame of the map while dragging across it", "librarian_map_drag_frame", 1.0, "<= 1 frame (16.7 ms)"));
        rows.push_back (againstFrame (results, "16h a frame of the map after a zoom (every dot drawn)", "librarian_map_zoom_frame", 1.0, "<= 1 frame"));
    }
}
