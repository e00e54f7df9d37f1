// Rows 5: the editor built and painted.

#include "BenchRigs.h"
#include "BenchRows.h"

namespace bench
{
    namespace
    {
        void editorBuilt (benchmark::State& state)
        {
            Rig rig;

            for (auto _ : state)
            {
                const auto start = Clock::now();
                auto& editor = rig.openEditor();
                benchmark::DoNotOptimize (&editor);
                state.SetIterationTime (secondsBetween (start, Clock::now()));

                rig.closeEditor();
            }
        }

        int paintedWidth = 0, paintedHeight = 0;

        void editorPainted (benchmark::State& state)
        {
            Rig rig;
            auto& editor = rig.openEditor();
            paintedWidth = editor.getWidth();
            paintedHeight = editor.getHeight();
            juce::Image image (juce::Image::ARGB, paintedWidth, paintedHeight, true, juce::SoftwareImageType());

            for (auto _ : state)
            {
                juce::Graphics g (image);
                editor.paintEntireComponent (g, true);
            }
        }
    }

    void registerEditorBenchmarks()
    {
        registerRepeated ("editor_built", editorBuilt)->UseManualTime();
        registerRepeated ("editor_painted", editorPainted);
    }

    void addEditorRows (std::vector<Row>& rows, const Results& results)
    {
        rows.push_back (againstFrame (results, "5a editor with all nine sections built", "editor_built", 3.0, "<= 3 frames"));
        rows.push_back (againstFrame (results,
                                      "5b editor painted whole at " + std::to_string (paintedWidth) + "x" + std::to_string (paintedHeight) + ", software",
                                      "editor_painted", 0.5, "<= 1/2 frame"));
    }
}
