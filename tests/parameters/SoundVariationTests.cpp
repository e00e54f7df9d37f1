// New sounds from old: init, mutation, morph, crossover and differences, as properties over
// seeds, sections and amounts.

#include "parameters/SoundVariation.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

using namespace orvane;

namespace
{
    // The index into this catalogue is also the index into a Values vector and the one that
    // getSection, isInSound and isRanged take.
    const ParameterCatalogue& catalogue() { return getParameterCatalogue(); }

    /** A sound with every entry somewhere inside its range, from a seed. */
    SoundVariation::Values randomSound (const SoundVariation& variation, juce::uint32 seed)
    {
        // A fixed seed gives the same sound on each run, so a failure can be repeated.
        juce::Random random ((juce::int64) seed);
        SoundVariation::Values values;

        for (size_t i = 0; i < catalogue().size(); ++i)
        {
            const auto& spec = catalogue()[i];
            // A random point in the range is seldom a value the entry can take, so it is snapped
            // to the entry's step.
            values.push_back (variation.snap (i, spec.minValue + random.nextFloat() * (spec.maxValue - spec.minValue)));
        }

        return values;
    }

    // Being on a step is tested through snap itself: a value that is already on one must come back
    // unchanged.
    void expectInRangeAndOnStep (const SoundVariation& variation, const SoundVariation::Values& values)
    {
        for (size_t i = 0; i < values.size(); ++i)
        {
            EXPECT_GE (values[i], catalogue()[i].minValue) << catalogue()[i].id;
            EXPECT_LE (values[i], catalogue()[i].maxValue) << catalogue()[i].id;
            EXPECT_FLOAT_EQ (variation.snap (i, values[i]), values[i]) << catalogue()[i].id;
        }
    }

    // A set with a single section, used both as the choice and as the lock of a mutation.
    SoundSections::Set only (SoundSection section)
    {
        SoundSections::Set set;
        set.set ((size_t) SoundSections::indexOf (section));
        return set;
    }
}

TEST (SoundSectionsTable, EveryEntryOfTheSoundHasOneSectionAndTheSetupNone)
{
    std::array<int, SoundSections::count> counts {};

    for (const auto& spec : catalogue())
    {
        const auto section = SoundSections::of (spec);
        // An equality of two conditions, so it fails both for a setup entry that has a section and
        // for a sound entry that has none.
        EXPECT_EQ (section == SoundSection::none, isSetupEntry (spec.id)) << spec.id;

        if (section != SoundSection::none)
            ++counts[(size_t) SoundSections::indexOf (section)];
    }

    // An empty section would let the tests that loop over sections pass without checking anything.
    for (int s = 0; s < SoundSections::count; ++s)
        EXPECT_GT (counts[(size_t) s], 0) << SoundSections::getName (SoundSections::fromIndex (s));

    // The operators are built alike, so the first and the last must own equally many entries.
    EXPECT_EQ (counts[(size_t) SoundSections::indexOf (SoundSection::op1)], counts[(size_t) SoundSections::indexOf (SoundSection::op4)]);
    EXPECT_EQ (counts[(size_t) SoundSections::indexOf (SoundSection::seq)], 17);   // sixteen steps and their count
    // Ids count operators and LFOs from 0 and sections count from 1, so op2_level belongs to op3
    // and lfo1_midi_sync to lfo2.
    EXPECT_EQ (SoundSections::of (*findParameterSpec ("op2_level")), SoundSection::op3);
    EXPECT_EQ (SoundSections::of (*findParameterSpec ("lfo1_midi_sync")), SoundSection::lfo2);
    // A link names both an LFO and an operator in its id, yet belongs to neither of their
    // sections.
    EXPECT_EQ (SoundSections::of (*findParameterSpec ("link_lfo2_op0_level")), SoundSection::links);
}

TEST (SoundVariationProperties, MutationKeepsRangesStepsLocksAndTheSetup)
{
    const SoundVariation variation (catalogue());

    // Amount 0 is included because it must return the sound unchanged, even in the chosen section.
    for (const auto amount : { 0.0f, 0.05f, 0.3f, 1.0f })
    {
        for (int s = 0; s < SoundSections::count; ++s)
        {
            const auto section = SoundSections::fromIndex (s);
            SCOPED_TRACE (SoundSections::getName (section) + " at " + juce::String (amount));

            for (juce::uint32 seed = 1; seed <= 5; ++seed)
            {
                const auto before = randomSound (variation, seed * 31);
                auto locked = only (section);
                // Two mirrored calls: here all sections are chosen and one is locked, so the lock
                // has to win over the choice; in the next, one section is chosen and nothing is
                // locked.
                const auto lockedResult = variation.mutate (before, amount, SoundSections::all(), locked, seed);
                const auto chosenResult = variation.mutate (before, amount, only (section), {}, seed);
                expectInRangeAndOnStep (variation, chosenResult);

                for (size_t i = 0; i < before.size(); ++i)
                {
                    // getSection is compared for setup entries too. They match no section of the
                    // loop, so isInSound is asked separately below.
                    const auto inSection = variation.getSection (i) == section;

                    // a locked section, the setup and the sections not chosen never change
                    if (inSection || ! variation.isInSound (i))
                    {
                        EXPECT_FLOAT_EQ (lockedResult[i], before[i]) << catalogue()[i].id;
                    }

                    if (! inSection || amount <= 0.0f)
                    {
                        EXPECT_FLOAT_EQ (chosenResult[i], before[i]) << catalogue()[i].id;
                    }
                }
            }
        }
    }
}

TEST (SoundVariationProperties, MutationIsReproducibleMovesWithTheAmountAndReachesBothEnds)
{
    const SoundVariation variation (catalogue());
    const auto before = randomSound (variation, 7);

    // The seed is the one source of chance: the same seed repeats the result exactly, and the next
    // one gives a different sound.
    EXPECT_EQ (variation.mutate (before, 0.4f, SoundSections::all(), {}, 99), variation.mutate (before, 0.4f, SoundSections::all(), {}, 99));
    EXPECT_NE (variation.mutate (before, 0.4f, SoundSections::all(), {}, 99), variation.mutate (before, 0.4f, SoundSections::all(), {}, 100));

    // more amount, more change (on average over seeds)
    const auto changed = [&] (float amount) {
        // Adds up how many entries differ from the start over 40 seeds. A single seed could by
        // luck change more at the small amount than at the large one.
        auto total = 0;
        for (juce::uint32 seed = 0; seed < 40; ++seed)
            total += (int) variation.findDifferences (before, variation.mutate (before, amount, SoundSections::all(), {}, seed)).size();
        return total;
    };
    EXPECT_LT (changed (0.05f), changed (0.5f));

    // at 100 % every ranged entry reaches both ends over many seeds (the steps, moved by
    // musical intervals, are held to the next test)
    std::vector<bool> reachedMin (before.size()), reachedMax (before.size());

    // The flags gather over all 400 seeds, since one mutation can't bring an entry to both of its
    // ends.
    for (juce::uint32 seed = 0; seed < 400; ++seed)
    {
        const auto after = variation.mutate (before, 1.0f, SoundSections::all(), {}, seed);

        for (size_t i = 0; i < after.size(); ++i)
        {
            reachedMin[i] = reachedMin[i] || juce::exactlyEqual (after[i], catalogue()[i].minValue);
            reachedMax[i] = reachedMax[i] || juce::exactlyEqual (after[i], catalogue()[i].maxValue);
        }
    }

    for (size_t i = 0; i < before.size(); ++i)
    {
        // Left out are the setup, which doesn't change, entries that are not ranged, and the
        // steps, which move by limited intervals and need not get to their ends.
        if (variation.isInSound (i) && variation.isRanged (i) && catalogue()[i].encoding != DeviceEncoding::Step)
        {
            EXPECT_TRUE (reachedMin[i] && reachedMax[i]) << catalogue()[i].id;
        }
    }
}

TEST (SoundVariationProperties, AStepsPitchMovesByMusicalIntervalsScaledByTheAmount)
{
    const SoundVariation variation (catalogue());
    // The distances in semitones a step may move, in either direction. 0 is listed, although
    // unchanged steps are skipped before the lookup.
    const std::set<int> musical { 0, 1, 2, 3, 4, 5, 7, 12, 19, 24 };

    struct Case
    {
        float amount;
        int largestMove;   // semitones
    };

    // The reach grows with the amount, from 2 semitones at 0.1 to 24 at full amount.
    for (const auto& c : { Case { 0.1f, 2 }, Case { 0.2f, 5 }, Case { 0.5f, 12 }, Case { 1.0f, 24 } })
    {
        SCOPED_TRACE (c.amount);
        auto largestSeen = 0;

        for (juce::uint32 seed = 0; seed < 200; ++seed)
        {
            auto before = randomSound (variation, seed);

            // The pitches run from -4 to 4, so seed 0 gives -4 and seed 8 gives 4. The cast to int
            // comes before the subtraction because the seed is unsigned, and 0 - 4 would wrap to a
            // huge number.
            for (size_t i = 0; i < before.size(); ++i)   // notes near the held key, and one rest
                if (catalogue()[i].encoding == DeviceEncoding::Step)
                    before[i] = catalogue()[i].stepIndex == 3 ? (float) stepRest : (float) ((int) (seed % 9) - 4);

            const auto after = variation.mutate (before, c.amount, SoundSections::all(), {}, seed);

            for (size_t i = 0; i < after.size(); ++i)
            {
                // Entries other than steps follow different rules, and an unmoved step has no
                // interval to check.
                if (catalogue()[i].encoding != DeviceEncoding::Step || juce::exactlyEqual (after[i], before[i]))
                    continue;

                const auto from = juce::roundToInt (before[i]), to = juce::roundToInt (after[i]);

                // The rest is a marker and not a pitch, so a distance to or from it means nothing.
                if (from == stepRest || to == stepRest)
                    continue;   // a rest that plays, or a note that rests

                EXPECT_LE (std::abs (to), SoundVariation::stepPitchReach) << catalogue()[i].id << " " << from << " -> " << to;
                EXPECT_LE (std::abs (to - from), c.largestMove) << catalogue()[i].id;
                // A step stopped at stepPitchReach may have moved by an odd remainder of its
                // interval, so any distance within the limit is accepted there.
                EXPECT_TRUE (musical.count (std::abs (to - from)) > 0 || std::abs (to) == SoundVariation::stepPitchReach)
                    << from << " -> " << to;
                largestSeen = juce::jmax (largestSeen, std::abs (to - from));
            }
        }

        // The checks above are upper limits, which a mutation that moves nothing would pass. At
        // 0.1 some step must move by the full 2 semitones, at the other amounts by at least 5.
        EXPECT_GE (largestSeen, juce::jmin (c.largestMove, 5)) << "the amount still moves them";
    }
}

TEST (SoundVariationProperties, MorphEqualsItsEndsAndMovesOneWay)
{
    const SoundVariation variation (catalogue());
    const auto a = randomSound (variation, 3);
    const auto b = randomSound (variation, 4);

    // at the ends exactly A or B; the setup is always what it is (A's)
    EXPECT_EQ (variation.morph (a, b, 0.0f), a);
    // Kept in a variable because this end is compared entry by entry: the sound must be B's, while
    // the setup stays A's, so the result need not equal B as a whole.
    const auto atOne = variation.morph (a, b, 1.0f);

    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_TRUE (juce::exactlyEqual (atOne[i], variation.isInSound (i) ? b[i] : a[i])) << catalogue()[i].id;

    auto previous = a;

    // Forty positions from 0.025 to 1. Each is compared with the one before it, so a value that
    // turns back on the way is caught even if it arrives at B.
    for (int k = 1; k <= 40; ++k)
    {
        const auto t = (float) k / 40.0f;
        const auto now = variation.morph (a, b, t);
        expectInRangeAndOnStep (variation, { now.begin(), now.end() });

        for (size_t i = 0; i < now.size(); ++i)
        {
            if (! variation.isInSound (i))
                continue;

            // The product is negative only if the value moved away from B. Going from 10 to 4, a
            // move from 8 to 7 gives (-1) * (-6) = 6, while 7 to 8 gives -6. Entries that are not
            // ranged have nothing between the ends and switch at t = 0.5, which k = 20 hits
            // exactly.
            if (variation.isRanged (i))
                EXPECT_GE ((now[i] - previous[i]) * (b[i] - a[i]), 0.0f) << catalogue()[i].id << " at " << t;
            else
                EXPECT_FLOAT_EQ (now[i], t < 0.5f ? a[i] : b[i]) << catalogue()[i].id;
        }

        previous = now;
    }
}

TEST (SoundVariationProperties, CrossoverTakesEachSectionWholeFromOneParent)
{
    const SoundVariation variation (catalogue());
    // Three parents, so that the choice can't pass as a plain swap between two sounds.
    const std::vector<SoundVariation::Values> parents { randomSound (variation, 11), randomSound (variation, 12), randomSound (variation, 13) };
    std::set<size_t> parentsUsed;

    for (juce::uint32 seed = 0; seed < 30; ++seed)
    {
        const auto child = variation.crossover (parents, seed);
        EXPECT_EQ (child, variation.crossover (parents, seed));

        for (int s = 0; s < SoundSections::count; ++s)
        {
            // every entry of the section from the same parent
            std::optional<size_t> from;

            for (size_t i = 0; i < child.size(); ++i)
            {
                // An entry tells its origin only if all three parents differ in it, so entries
                // with a shared value are skipped.
                if (variation.getSection (i) != SoundSections::fromIndex (s) 
                    || juce::exactlyEqual (parents[0][i], parents[1][i]) || juce::exactlyEqual (parents[1][i], parents[2][i])
                    || juce::exactlyEqual (parents[0][i], parents[2][i]))
                    continue;

                size_t p = 0;
                // Finds the parent with exactly this value. If p runs to the end, the child holds
                // a value from none of them, and the ASSERT below stops the test before p is
                // recorded.
                while (p < parents.size() && ! juce::exactlyEqual (parents[p][i], child[i]))
                    ++p;

                ASSERT_LT (p, parents.size()) << catalogue()[i].id;

                if (from.has_value())
                    EXPECT_EQ (*from, p) << catalogue()[i].id;
                else
                    from = p;
            }

            // Stays empty if no entry of the section could be told apart; such a section says
            // nothing about the parents.
            if (from.has_value())
                parentsUsed.insert (*from);
        }

        // The setup isn't mixed: it comes from the first parent, whichever parents supply the
        // sections.
        for (size_t i = 0; i < child.size(); ++i)
        {
            if (! variation.isInSound (i))
            {
                EXPECT_FLOAT_EQ (child[i], parents[0][i]);
            }
        }
    }

    // Over the 30 seeds every parent must have supplied some section, or a crossover that copies
    // one parent would pass.
    EXPECT_EQ (parentsUsed.size(), parents.size());
}

TEST (SoundVariationProperties, InitKeepsTheSetupAndDifferencesListTheSoundOnly)
{
    const SoundVariation variation (catalogue());
    const auto sound = randomSound (variation, 21);
    const auto init = variation.makeInit (sound);
    // Lists the indices at which the two sounds differ. Init copies the setup from the sound it is
    // given, so no setup entry may appear here.
    const auto differences = variation.findDifferences (sound, init);

    for (size_t i = 0; i < sound.size(); ++i)
    {
        EXPECT_FLOAT_EQ (init[i], variation.isInSound (i) ? catalogue()[i].defaultValue : sound[i]) << catalogue()[i].id;

        // Checked in both directions: a changed sound entry must be listed, and an unchanged one
        // must not.
        const auto listed = std::find (differences.begin(), differences.end(), i) != differences.end();
        EXPECT_EQ (listed, variation.isInSound (i) && ! juce::exactlyEqual (sound[i], init[i])) << catalogue()[i].id;
    }

    // an operator carries its column of the link matrix; an LFO only its own entries
    const auto op2 = variation.entriesOfOperator (1);
    // The operator index counts from 0, so 1 is op2. Its links come in threes, one for each link
    // source.
    const auto links = std::count_if (op2.begin(), op2.end(), [&] (size_t i) { return variation.getSection (i) == SoundSection::links; });
    EXPECT_EQ (links % 3, 0);
    EXPECT_GT (links, 0);
    // Operators are 0 to 3; an index past them gives an empty list.
    EXPECT_TRUE (variation.entriesOfOperator (4).empty());
    EXPECT_EQ (variation.entriesOfLfo (0).size(), 8u);   // rate, division, depth, shape, three switches, sync
}
