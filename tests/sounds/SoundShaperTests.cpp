// INIT, mutation, copy/paste/swap, morph and taking single values: each one undo step that
// leaves the instrument equal to the screen and the setup as it was.

#include "support/ProcessorFixture.h"

#include <functional>

namespace
{
    using Part = SoundShaper::Part;

    // The tests share this start: an open instrument, two setup entries with chosen values, and a
    // sound that has moved away from the one held for comparison, so morphing and taking values
    // have something to work on.
    class SoundShaping : public ProcessorFixture
    {
    public:
        void SetUp() override
        {
            openInstrument();
            // The channel is moved off 0, the value a reset gives it, so an action that reset the
            // setup by mistake would show up when setup() is compared.
            set ("local_midi_channel", 4.0f);
            set ("midi_thru", 1.0f);
            settle();

            // B: a sound held for A/B compare; A: the same, edited in several sections
            processor->keepSoundForComparison();

            // These edits must come after keepSoundForComparison(): made before it, they would be
            // in both A and B, and the two sides would not differ.
            for (const auto& [id, value] : std::vector<std::pair<const char*, float>> {
                     { "op0_level", 40.0f }, { "op0_multiplier", 3.0f }, { "op2_level", 12.0f }, { "lfo0_depth", 50.0f },
                     { "lfo1_shape", 3.0f }, { "feedback", 5.0f }, { "tune", -7.5f }, { "link_lfo0_op1_level", 1.0f } })
                set (id, value);

            settle();
            // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs from a
            // screen and instrument that already disagree.
            ASSERT_TRUE (screenEqualsInstrument (*this));
        }

        SoundShaper& shaper() { return processor->getSoundShaper(); }

        // Reads the values in the order of setupEntryIds, so two results can be compared element
        // by element with a plain ==.
        std::vector<float> setup()
        {
            std::vector<float> values;
            for (const auto* id : setupEntryIds)
                values.push_back (get (id));
            return values;
        }
    };
}

TEST_F (SoundShaping, EachActionIsOneUndoStepAndTheInstrumentFollows)
{
    struct Case
    {
        const char* what;
        std::function<void (SoundShaper&)> act;
        // Also picks the checks: true expects one new undo step, false expects the history to be
        // left alone.
        bool changes;
    };

    // The cases share one fixture. Each that changes the sound is undone at the end of its round,
    // so the next starts from the same sound. An empty section set passed to mutate() stands for
    // all sections rather than none.
    const Case cases[] {
        { "init", [] (SoundShaper& s) { s.initSound(); }, true },
        { "mutate all", [] (SoundShaper& s) { s.mutate ({}, 0.5f, 17); }, true },
        { "mutate a locked section", [] (SoundShaper& s) {
              // This lock stays on for the later cases. They can still change the sound because
              // they reach beyond op2, the section of operator 1 counted from zero; the paste, for
              // instance, goes onto operator 3.
              s.setLocked (SoundSection::op2, true);
              SoundSections::Set op2;
              op2.set ((size_t) SoundSections::indexOf (SoundSection::op2));
              s.mutate (op2, 1.0f, 3);
          }, false },
        { "paste an operator", [] (SoundShaper& s) { s.copy (Part::operatorPart, 0); s.paste (Part::operatorPart, 3); }, true },
        { "swap two LFOs", [] (SoundShaper& s) { s.swap (Part::lfoPart, 0, 1); }, true },
        { "morph to B", [] (SoundShaper& s) {
              s.beginMorph();
              // Twenty positions, 0.05, 0.10 and so on up to 1.0, all inside one begin/end pair:
              // the single undo below must take back the whole drag.
              for (int k = 1; k <= 20; ++k)
                  s.setMorphPosition ((float) k / 20.0f);
              s.endMorph();
          }, true },
        { "take one value from B", [] (SoundShaper& s) { s.takeFromOtherSide (ProcessorRig::indexOf ("op0_level")); }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto before = shaper().getSound();
        const auto setupBefore = setup();
        const auto undoBefore = processor->getEditHistory().getUndoDescription();

        c.act (shaper());
        settle();

        EXPECT_TRUE (screenEqualsInstrument (*this));
        EXPECT_EQ (setup(), setupBefore);
        EXPECT_EQ (shaper().getSound() != before, c.changes);

        if (! c.changes)
        {
            // No undo is tried here, because it would take back an older step and the sound would
            // no longer equal before.
            EXPECT_EQ (processor->getEditHistory().getUndoDescription(), undoBefore);
            continue;
        }

        // One call has to be enough. Had the action made two steps, the sound would still differ
        // from before after this undo.
        ASSERT_TRUE (processor->getEditHistory().undo());
        settle();
        EXPECT_EQ (shaper().getSound(), before);
        EXPECT_TRUE (screenEqualsInstrument (*this));
    }
}

TEST_F (SoundShaping, CopyPasteSwapAndMorphDoWhatTheySay)
{
    auto& s = shaper();
    const auto& variation = s.getVariation();
    // The lists pair up by position: entry k of one operator or LFO is the counterpart of entry k
    // of the other. The loops below rely on that and on equal lengths.
    const auto op0 = variation.entriesOfOperator (0);
    const auto op3 = variation.entriesOfOperator (3);
    const auto lfo0 = variation.entriesOfLfo (0);
    const auto lfo1 = variation.entriesOfLfo (1);

    // paste: the operator's values and its link column, and nothing else
    EXPECT_FALSE (s.canPaste (Part::operatorPart));
    s.copy (Part::operatorPart, 0);
    EXPECT_TRUE (s.canPaste (Part::operatorPart));
    // What was copied fits only its own kind of part, so an operator on the clipboard does not
    // enable paste for an LFO.
    EXPECT_FALSE (s.canPaste (Part::lfoPart));
    const auto before = s.getSound();
    s.paste (Part::operatorPart, 3);
    auto after = s.getSound();

    for (size_t k = 0; k < op0.size(); ++k)
        EXPECT_FLOAT_EQ (after[op3[k]], before[op0[k]]) << getParameterCatalogue()[op3[k]].id;

    for (size_t i = 0; i < after.size(); ++i)
    {
        // op3 includes the link column, so the values left for this check are those the paste must
        // not touch.
        if (std::find (op3.begin(), op3.end(), i) == op3.end())
        {
            EXPECT_FLOAT_EQ (after[i], before[i]) << getParameterCatalogue()[i].id;
        }
    }

    // swap: each LFO takes the other's values
    const auto beforeSwap = s.getSound();
    s.swap (Part::lfoPart, 0, 1);
    after = s.getSound();

    for (size_t k = 0; k < lfo0.size(); ++k)
    {
        // Both directions are checked against the sound before the swap. Writing one LFO before
        // reading the other would leave both with the same values and fail here wherever they
        // differed.
        EXPECT_FLOAT_EQ (after[lfo0[k]], beforeSwap[lfo1[k]]);
        EXPECT_FLOAT_EQ (after[lfo1[k]], beforeSwap[lfo0[k]]);
    }

    // morph: the differences list A and B; at the middle continuous values lie between, and
    // at the end the screen is B
    const auto differences = s.findDifferences();
    // Without this, the loops over the differences would pass on an empty list without checking
    // anything.
    ASSERT_FALSE (differences.empty());
    const auto a = s.getSound();
    s.beginMorph();
    s.setMorphPosition (0.5f);
    const auto middle = s.getSound();

    // B may be lower than A, hence jmin and jmax: with A at 40 and B at 10 the middle must lie in
    // 10 to 40. The ends count too, so an entry that jumps from one value to the other also
    // passes.
    for (const auto& d : differences)
        EXPECT_TRUE (juce::jmin (d.a, d.b) <= middle[d.entry] && middle[d.entry] <= juce::jmax (d.a, d.b)) << getParameterCatalogue()[d.entry].id;

    s.setMorphPosition (1.0f);
    s.endMorph();

    for (const auto& d : differences)
        EXPECT_FLOAT_EQ (s.getSound()[d.entry], d.b) << getParameterCatalogue()[d.entry].id;

    EXPECT_TRUE (s.findDifferences().empty());
    // The drag went through 0.5 and 1.0, yet one undo returns to a, the sound just before
    // beginMorph().
    ASSERT_TRUE (processor->getEditHistory().undo());
    EXPECT_EQ (s.getSound(), a);

    // a drag from half-way after the sound changed otherwise morphs from that sound, not from
    // the A of the drag before
    s.beginMorph();
    s.setMorphPosition (0.5f);
    s.endMorph();
    set ("feedback", 7.0f);
    const auto edited = s.getSound();
    s.beginMorph();
    // Position 0 is the A of this new drag, so feedback must stay at the 7 just set and not fall
    // back to the value the earlier drag began with.
    s.setMorphPosition (0.0f);
    s.endMorph();
    EXPECT_EQ (s.getSound(), edited);
}

TEST_F (SoundShaping, LocksAreKeptInTheState)
{
    shaper().setLocked (SoundSection::lfo3, true);
    shaper().setLocked (SoundSection::links, true);
    juce::MemoryBlock state;
    processor->getStateInformation (state);

    // A second processor starts without these locks, so finding them there shows that they
    // travelled in the saved state.
    ProcessorRig other;
    other.processor->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_TRUE (other.processor->getSoundShaper().isLocked (SoundSection::lfo3));
    EXPECT_TRUE (other.processor->getSoundShaper().isLocked (SoundSection::links));
    EXPECT_FALSE (other.processor->getSoundShaper().isLocked (SoundSection::main));

    // a damaged value locks nothing it does not name
    other.processor->getParameters().state.setProperty (SoundShaper::lockedProperty, -5, nullptr);
    // In two's complement -5 has nearly all its bits set, so taken as a bit mask it would lock
    // almost everything. The property is written straight into the state here, past setLocked().
    EXPECT_TRUE (other.processor->getSoundShaper().getLocked().none());
}

TEST_F (SoundShaping, ExploreBreedsReproducibleGenerationsFromParentsAndKeepsTwentyBack)
{
    auto& s = shaper();
    auto& breeder = s.getBreeder();
    const auto& variation = s.getVariation();
    s.setLocked (SoundSection::op1, true);
    const auto current = s.getSound();

    const auto first = s.breed (0.3f, 1234);
    ASSERT_EQ (first.candidates.size(), (size_t) SoundBreeder::numCandidates);
    // The same inputs give the same candidates, so breed() adds nothing of its own to the result.
    // The next line changes only the seed, from 1234 to 1235, and must get others.
    EXPECT_EQ (first.candidates, SoundBreeder::makeCandidates (variation, current, {}, 0.3f, s.getLocked(), 1234));
    EXPECT_NE (first.candidates, SoundBreeder::makeCandidates (variation, current, {}, 0.3f, s.getLocked(), 1235));

    // two parents: at amount 0 every candidate is a crossover of them (sections whole), and the
    // locked section is the current sound's
    breeder.setParent (2, true);
    breeder.setParent (5, true);
    // A copy taken before breeding, so the candidates are compared with the parents that went into
    // them.
    const auto parents = breeder.getParents();
    ASSERT_EQ (parents.size(), 2u);
    const auto second = s.breed (0.0f, 99);

    for (const auto& candidate : second.candidates)
    {
        for (size_t i = 0; i < candidate.size(); ++i)
        {
            // Entries outside the sound, like the locked section, are not inherited: they come
            // from the current sound whichever parents are chosen.
            if (variation.getSection (i) == SoundSection::op1 || ! variation.isInSound (i))
            {
                EXPECT_FLOAT_EQ (candidate[i], current[i]) << getParameterCatalogue()[i].id;
            }
            else
            {
                // Exact equality, because at amount 0 a value is handed down unchanged; a blend of
                // the two parents would fail.
                EXPECT_TRUE (juce::exactlyEqual (candidate[i], parents[0][i]) || juce::exactlyEqual (candidate[i], parents[1][i]))
                    << getParameterCatalogue()[i].id;
            }
        }
    }

    EXPECT_EQ (second.candidates, SoundBreeder::makeCandidates (variation, current, parents, 0.0f, s.getLocked(), 99));

    // a candidate chosen: on the instrument as one dump, the test note played after it
    const auto dumps = instrument->getNumDumpsReceived();
    // Both counts are read before the choice, so the checks see only the traffic it causes.
    const auto notes = instrument->getNumNotesPlayed();
    processor->chooseCandidate (4);
    settle();
    EXPECT_EQ (s.getSound(), second.candidates[4]);
    EXPECT_EQ (instrument->getNumDumpsReceived(), dumps + 1);
    EXPECT_TRUE (screenEqualsInstrument (*this));
    // The note may come after settle() has returned, so the test waits for it instead of checking
    // once.
    EXPECT_TRUE (dispatchUntil ([&] { return instrument->getNumNotesPlayed() > notes; }));

    // BACK: twenty generations and more are kept
    for (int g = 0; g < 25; ++g)
        s.breed (0.2f, (juce::uint32) g);

    auto back = 0;
    // goBack() returns false once nothing is left. The 25 rounds come on top of the two
    // generations bred earlier, so the count also shows that the oldest are dropped.
    while (breeder.goBack())
        ++back;

    EXPECT_EQ (back, SoundBreeder::generationsKept);
}

TEST_F (SoundShaping, MutatingALockedSectionAloneSaysSoWhateverItsDrawWouldHaveChanged)
{
    // at no amount nothing would move anyway: the lock is still what kept MUTATE from OP1
    shaper().setLocked (SoundSection::op1, true);
    SoundSections::Set op1;
    op1.set ((size_t) SoundSections::indexOf (SoundSection::op1));
    const auto before = shaper().getSound();

    // Amount 0 would leave the sound as it is even without the lock, and 0.6 would not; the
    // message must be the same for both.
    for (const auto amount : { 0.0f, 0.6f })
    {
        shaper().mutate (op1, amount, 11);
        EXPECT_EQ (shaper().getSound(), before);
        EXPECT_EQ (processor->getLinkStatusText(), "MUTATE changed nothing: OP1 is locked (unlock it with LOCK on EXPLORE)") << amount;
    }
}
