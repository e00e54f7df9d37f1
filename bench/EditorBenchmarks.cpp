// Rows 5: the editor built and painted.

#include "BenchRigs.h"
#include "BenchRows.h"

namespace bench
{
    namespace
    {
        // Times openEditor() alone. The editor is closed after the clock has been read, so the
        // next iteration builds a new one without the teardown being counted.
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

        // Written by editorPainted and read by addEditorRows for the label of row 5b, so the rows
        // must be made after the run; if that benchmark did not run, the label says 0x0.
        int paintedWidth = 0, paintedHeight = 0;
        constexpr int paintsBeforeTiming = 3;

        // Every panel drawn afresh, as after a zoom or a resize, when no panel's image is kept.
        void editorRedrawn (benchmark::State& state)
        {
            Rig rig;
            auto& editor = rig.openEditor();
            juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());

            // Each call makes a new Graphics on the same image, so no clip or transform carries
            // over from one paint to the next.
            const auto paint = [&editor, &image] {
                juce::Graphics g (image);
                editor.paintEntireComponent (g, true);
            };

            // Fills the text and glyph caches first, so that the loop measures the drawing of the
            // panels and not the shaping counted in row 5c.
            for (int i = 0; i < paintsBeforeTiming; ++i)
                paint();

            for (auto _ : state)
            {
                // repaint() marks each panel's kept image as out of date, so the paint below has
                // to draw it again. A section without a panel is skipped.
                for (const auto& info : Sections::table())
                    if (auto* panel = editor.getSectionPanel (info.section))
                        panel->repaint();

                paint();
            }
        }

        void editorFirstPainted (benchmark::State& state)
        {
            Rig rig;

            for (auto _ : state)
            {
                // Only an editor's first paint is wanted, so every iteration needs a new editor;
                // opening it, making the image and closing it again are kept off the clock.
                state.PauseTiming();
                auto& editor = rig.openEditor();
                juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
                state.ResumeTiming();

                {
                    // The inner scope ends the Graphics while the clock still runs and before the
                    // editor is closed.
                    juce::Graphics g (image);
                    editor.paintEntireComponent (g, true);
                }

                state.PauseTiming();
                rig.closeEditor();
                state.ResumeTiming();
            }
        }

        void editorPainted (benchmark::State& state)
        {
            Rig rig;
            auto& editor = rig.openEditor();
            paintedWidth = editor.getWidth();
            paintedHeight = editor.getHeight();
            // A software image keeps the drawing on the CPU, which is what the row's label states.
            juce::Image image (juce::Image::ARGB, paintedWidth, paintedHeight, true, juce::SoftwareImageType());

            // The first paints after opening shape and cache every text and glyph (row 5c); the
            // row is the repaint of an editor that is open, as every later frame is: the panels
            // draw from the images they keep (row 5d draws every one afresh).
            for (int i = 0; i < paintsBeforeTiming; ++i)
            {
                juce::Graphics g (image);
                editor.paintEntireComponent (g, true);
            }

            for (auto _ : state)
            {
                juce::Graphics g (image);
                editor.paintEntireComponent (g, true);
            }
        }
    }

    void registerEditorBenchmarks()
    {
        // Only this one hands in its own times; the other three are timed by the library around
        // the loop body, less any paused stretches.
        registerRepeated ("editor_built", editorBuilt)->UseManualTime();
        registerRepeated ("editor_painted", editorPainted);
        registerRepeated ("editor_first_painted", editorFirstPainted);
        registerRepeated ("editor_redrawn", editorRedrawn);
    }

    void addEditorRows (std::vector<Row>& rows, const Results& results)
    {
        // The limits are in 60 Hz frames of about 16.67 ms: 3.0 allows 50 ms and 0.5 allows about
        // 8.3 ms.
        rows.push_back (againstFrame (results, "5a editor with all nine sections built", "editor_built", 3.0, "<= 3 frames"));
        rows.push_back (againstFrame (results,
                                      "5b editor painted whole at " + std::to_string (paintedWidth) + "x" + std::to_string (paintedHeight) + ", software",
                                      "editor_painted", 0.5, "<= 1/2 frame"));
        rows.push_back (againstFrame (results, "5c editor's first paint after opening (texts shaped, glyphs cached)", "editor_first_painted", 3.0,
                                      "<= 3 frames"));
        rows.push_back (againstFrame (results, "5d editor painted whole, every panel drawn afresh (as after a zoom)", "editor_redrawn", 1.0,
                                      "<= 1 frame"));
    }
}
