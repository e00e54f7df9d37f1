// orvane_bench: the performance figures of Orvane Control, each set against a floor that is
// measured (or fixed by physics) in the same run, and printed as one table at the end.
//
//   orvane_bench [--startup-ms T --startup-rss-kb K --startup-floor-ms T --startup-floor-rss-kb K
//                 --application-idle-share S]
//                [--vst3-instantiate-ms T --vst3-editor-open-ms T --vst3-sixteen-idle-share S
//                 --vst3-sixteen-threads N --bare-vst3-sixteen-idle-share S --bare-vst3-sixteen-threads N
//                 and the same for lv2]
//                [google benchmark flags]
//
// The figures of the running application (start-up, memory, idle CPU) are measured by
// scripts/bench outside this program and handed in, and so are those of the plug-ins in a
// host (measured by orvane_plugin_host --measure, which loads the built bundles).

#include "BenchRigs.h"
#include "BenchRows.h"

#include <cstdio>

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    const bench::Options options (argc, argv);

    juce::ScopedJuceInitialiser_GUI gui;

    if (const auto& dumps = bench::getDumps();
        dumps.size() != 2 || dumps[0].getRawDataSize() != bench::dumpBytes || dumps[1].getRawDataSize() != bench::dumpBytes)
    {
        std::fprintf (stderr, "orvane_bench: expected two patch dumps of %d bytes, got %d\n", bench::dumpBytes, (int) dumps.size());
        return 1;
    }

    bench::registerAudioCallbackBenchmarks();
    bench::registerDumpBenchmarks();
    bench::registerEditorBenchmarks();
    bench::registerLibraryBenchmarks();
    bench::registerLibrarianBenchmarks();
    bench::registerNoteBenchmarks();
    bench::registerExploreBenchmarks();
    bench::registerLinkToolsBenchmarks();
    bench::registerControllerBenchmarks();

    bench::Results results;
    benchmark::RunSpecifiedBenchmarks (&results);
    benchmark::Shutdown();
    bench::removeLibraryFolder();
    bench::removeLibrarianFolder();

    std::vector<bench::Row> rows;
    bench::addAudioCallbackRows (rows, results);
    bench::addDumpRows (rows, results);
    bench::addEditorRows (rows, results);
    bench::addLibraryRows (rows, results);
    bench::addPacingRows (rows);
    bench::addNoteRows (rows, results);
    bench::addExploreRows (rows, results);
    bench::addLinkToolsRows (rows, results);
    bench::addControllerRows (rows);
    bench::addLibrarianRows (rows, results);
    bench::addApplicationRows (rows, options);
    bench::addHostRows (rows, options);
    bench::addPackageRows (rows, options);
    bench::printTable (rows);
    return 0;
}
