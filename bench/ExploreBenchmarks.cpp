// Row 12: how long EXPLORE takes to build a generation of eight candidates, from the current
// sound by mutation and from two parents by crossover and mutation.

#include "BenchRows.h"

#include "parameters/SoundVariation.h"
#include "sounds/SoundBreeder.h"

using namespace orvane;

namespace bench
{
    namespace
    {
        constexpr double targetNs = 1.0e6;   // 1 ms

        // One value for each catalogue entry, in catalogue order, which is the order of the
        // catalogue the SoundVariation below is made from.
        SoundVariation::Values defaults()
        {
            SoundVariation::Values values;

            for (const auto& spec : getParameterCatalogue())
                values.push_back (spec.defaultValue);

            return values;
        }

        // With no parents the candidates come from the current sound by mutation; with two they
        // come from crossover and mutation. Everything but makeCandidates is prepared before the
        // loop.
        void buildGeneration (benchmark::State& state, int numParents)
        {
            const SoundVariation variation (getParameterCatalogue());
            const auto current = defaults();
            std::vector<SoundVariation::Values> parents;

            // The seeds are 1 and 2, so the parents differ from each other yet are the same in
            // every run.
            for (int p = 0; p < numParents; ++p)
                parents.push_back (variation.mutate (current, 0.8f, SoundSections::all(), {}, (juce::uint32) p + 1));

            juce::uint32 seed = 0;

            // A new seed for each iteration gives a different generation each time, while the
            // sequence, starting at 1 on every call, stays repeatable.
            for (auto _ : state)
                benchmark::DoNotOptimize (SoundBreeder::makeCandidates (variation, current, parents, 0.3f, {}, ++seed));
        }

        void generationFromSound (benchmark::State& state) { buildGeneration (state, 0); }
        void generationFromParents (benchmark::State& state) { buildGeneration (state, 2); }

        // There is no floor to compare with, so that column tells the size of the work and the
        // ratio column repeats the time in milliseconds: a median of 250,000 ns shows as 0.250 ms
        // and passes.
        Row generationRow (const Results& results, const std::string& figure, const char* name)
        {
            const auto t = results.median (name);

            if (! t)
                return notMeasured (figure, "<= 1 ms");

            return { figure, formatTime (*t), "8 candidates of " + std::to_string (getParameterCatalogue().size()) + " entries",
                     formatNumber ("%.3f ms", *t / 1.0e6), "<= 1 ms", verdictFor (*t <= targetNs) };
        }
    }

    void registerExploreBenchmarks()
    {
        registerRepeated ("generation_from_sound", generationFromSound);
        registerRepeated ("generation_from_parents", generationFromParents);
    }

    void addExploreRows (std::vector<Row>& rows, const Results& results)
    {
        rows.push_back (generationRow (results, "12a EXPLORE generation by mutation", "generation_from_sound"));
        rows.push_back (generationRow (results, "12b EXPLORE generation by crossover of two parents", "generation_from_parents"));
    }
}
