#pragma once

// The rows of the table, by area: each file registers its benchmarks, then adds its rows from
// the results (and from the figures handed in from outside).

#include "BenchTable.h"

namespace bench
{
    void registerAudioCallbackBenchmarks();
    void addAudioCallbackRows (std::vector<Row>& rows, const Results& results);

    void registerDumpBenchmarks();
    void addDumpRows (std::vector<Row>& rows, const Results& results);

    void registerEditorBenchmarks();
    void addEditorRows (std::vector<Row>& rows, const Results& results);

    void registerLibraryBenchmarks();
    void addLibraryRows (std::vector<Row>& rows, const Results& results);
    void removeLibraryFolder();

    void registerLibrarianBenchmarks();
    void addLibrarianRows (std::vector<Row>& rows, const Results& results);
    void removeLibrarianFolder();

    void addPacingRows (std::vector<Row>& rows);

    void registerNoteBenchmarks();
    void addNoteRows (std::vector<Row>& rows, const Results& results);

    void registerExploreBenchmarks();
    void addExploreRows (std::vector<Row>& rows, const Results& results);

    void registerLinkToolsBenchmarks();
    void addLinkToolsRows (std::vector<Row>& rows, const Results& results);

    void registerControllerBenchmarks();
    void addControllerRows (std::vector<Row>& rows);

    void addApplicationRows (std::vector<Row>& rows, const Options& options);

    /** A start-to-first-window figure (handed in as `option`, in ms) against the xmessage floor;
        without it, the row named `figureWhenMissing` (if given) says what would measure it. */
    Row firstWindowRow (const std::string& figure, const std::string& option, const Options& options,
                        const std::string& figureWhenMissing = {});

    void addHostRows (std::vector<Row>& rows, const Options& options);

    void addPackageRows (std::vector<Row>& rows, const Options& options);
}
