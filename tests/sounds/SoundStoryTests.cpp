// Where features meet: a sound the user opens wins over the connect rule's answer, edits that a
// new sound replaces stay one undo away and the status line says so, undo and redo tell the
// whole story (name, edited mark, A/B, morph position), the setup has no history, and the
// locked sections stay as they are.

#include "support/ProcessorFixture.h"

#include <functional>
#include <optional>

namespace
{
    using ConnectAction = LinkSettings::ConnectAction;
    using Part = SoundShaper::Part;

    // The file name without its extension is the name the keeper is expected to show after
    // loading, so renaming the fixture breaks those checks.
    const juce::File fixtureSound { juce::String (ORVANE_TEST_FIXTURES) + "/Glass Bells.syx" };

    // Tests use keeper(), history() and edit() to act as a user would, and compare whole sounds
    // through sound(), which leaves the setup out.
    class SoundStory : public ProcessorFixture
    {
    public:
        void SetUp() override
        {
            // Set before anything is stored, so the sounds these tests write go into the scratch
            // folder.
            keeper().setLibraryFolder (scratch.folder);
            openInstrument();
            settle();
        }

        SoundKeeper& keeper() { return processor->getSoundKeeper(); }
        EditHistory& history() { return processor->getEditHistory(); }

        /** A change as a control makes it: one gesture. */
        void edit (const juce::String& id, float value)
        {
            auto& p = parameter (id);
            // The gesture brackets make each call an undo step of its own: after two edits, one
            // undo takes back only the second.
            p.beginChangeGesture();
            // JUCE expects a normalised value from 0 to 1 here, so the plain value is converted
            // with the parameter's own range.
            p.setValueNotifyingHost (p.convertTo0to1 (value));
            p.endChangeGesture();
        }

        std::vector<float> sound()
        {
            std::vector<float> values;

            // Setup entries are skipped because a load or an undo is judged by the sound alone.
            // Catalogue order keeps two results comparable.
            for (const auto& spec : getParameterCatalogue())
                if (! isSetupEntry (spec.id))
                    values.push_back (get (spec.id));

            return values;
        }

        /** Writes a sound into the library: the current one with one entry changed. */
        SoundLibrary::Entry addToLibrary (const juce::String& name, const juce::String& id, float value)
        {
            // The file is written by a separate processor, so making it leaves the tested
            // processor's sound, name and undo history alone.
            ProcessorRig author;

            for (const auto& spec : getParameterCatalogue())
                author.set (spec.id, get (spec.id));

            author.set (id, value);
            const auto file = scratch.folder.getChildFile (name + ".syx");
            EXPECT_TRUE (SoundFile::write (file, author.processor->getCurrentSoundBytes()).wasOk());
            // The file was written behind the library's back, so the list must be read again
            // before the new entry can be found.
            keeper().getLibrary().refresh();

            for (const auto& entry : keeper().getLibrary().getEntries())
                if (entry.name == name)
                    return entry;

            // An ASSERT macro cannot be used in a function that returns a value. The failure is
            // recorded and the test goes on with an empty entry.
            ADD_FAILURE() << name << " is not in the library";
            return {};
        }

        /** Saves the state with the devices and RECEIVE, closes the link and restores the state:
            the link is made again as at a start-up, and the connect rule asks for the sound. */
        void startUpWithReceive()
        {
            // Set before the state is taken, so that the restored state carries the rule to
            // receive.
            processor->setConnectAction (ConnectAction::receive);
            juce::MemoryBlock saved;
            processor->getStateInformation (saved);
            // The devices are closed only after saving; closed earlier, they would be missing from
            // the state and the restore could not open them again.
            processor->setDirectMidiInput ({});
            processor->setDirectMidiOutput ({});
            processor->setStateInformation (saved.getData(), (int) saved.getSize());
        }

        ScratchFolder scratch;
    };
}

//==============================================================================
TEST_F (SoundStory, ASoundTheUserOpensWinsOverTheConnectRulesAnswer)
{
    struct Case
    {
        const char* what;
        // Runs between the start-up and the load, and so decides how far the request has got when
        // the user opens a sound.
        std::function<void (SoundStory&)> beforeOpening;
    };

    const Case cases[] {
        { "the request has not left yet", [] (SoundStory&) {} },
        { "the answer is on its way", [] (SoundStory& t) {
              // Lets the request go out and be answered, but leaves the answer unapplied; it is
              // still waiting when the file is loaded.
              t.runBlocks();
              t.instrument->waitUntilReceived();   // the instrument has answered
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // the instrument holds a sound of its own
        const auto volume = indexOf ("volume");
        // Volume 17 marks the instrument's own sound. The instrument stores device values, so the
        // plain value is converted first.
        instrument->setEntryValue (volume, findParameterSpec ("volume")->toDeviceValue (17.0f));

        startUpWithReceive();
        c.beforeOpening (*this);
        ASSERT_TRUE (keeper().loadFile (fixtureSound).wasOk());
        // Taken before settling, while the late answer has had no chance to change anything.
        const auto opened = sound();
        settle();
        // Gives the answer its chance to be applied. Without this the checks could pass simply
        // because it had not been handled yet.
        applyIncoming();
        settle();

        EXPECT_EQ (keeper().getName(), "Glass Bells");
        EXPECT_FALSE (keeper().isEdited());
        EXPECT_EQ (sound(), opened) << "the instrument's answer replaced the opened sound";
        EXPECT_TRUE (screenEqualsInstrument (*this));
        // A received sound that got through would have put its own step, "Sound received", on top
        // of the load.
        EXPECT_EQ (history().getUndoDescription(), "Load Glass Bells");

        // With the rule off again, the dump received after the loop can only be the one the user
        // asks for there.
        processor->setConnectAction (ConnectAction::nothing);
    }

    // a request the user makes afterwards is answered as ever
    instrument->setEntryValue (indexOf ("volume"), findParameterSpec ("volume")->toDeviceValue (40.0f));
    processor->requestPatchDump();
    settle();
    EXPECT_EQ (get ("volume"), 40.0f);
    // A dump the user requests does replace the sound, and its name with it: the opened sound is
    // protected from the connect rule's answer only.
    EXPECT_EQ (keeper().getName(), SoundKeeper::receivedName);
}

//==============================================================================
TEST_F (SoundStory, EditsThatANewSoundReplacesAreOneUndoAwayAndTheStatusLineSaysSo)
{
    struct Case
    {
        const char* what;
        std::function<void (SoundStory&)> replace;
        const char* stepName;
    };

    const Case cases[] {
        { "a library sound loaded", [] (SoundStory& t) {
              // The library file is the current edited sound with only glide changed to 3, so that
              // entry is what tells the two apart.
              t.keeper().loadFromLibrary (t.addToLibrary ("Other", "glide", 3.0f));
          }, "Load Other" },
        { "a sound received", [] (SoundStory& t) {
              t.instrument->setEntryValue (indexOf ("glide"), findParameterSpec ("glide")->toDeviceValue (6.0f));
              // The instrument sends this dump unasked, unlike the next case, where the connect
              // rule requests it.
              t.instrument->sendPatchDump();
              t.settle();
          }, "Sound received" },
        { "the start-up receive of a restored, edited sound", [] (SoundStory& t) {
              t.instrument->setEntryValue (indexOf ("glide"), findParameterSpec ("glide")->toDeviceValue (5.0f));
              t.startUpWithReceive();
              t.settle();
          }, "Sound received" },
    };

    // Rises by one each round, giving 1, 2 and 3. A round ends by undoing back to its edited
    // values, so repeating a value would change nothing and the sound would not count as edited.
    auto editedValue = 1.0f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (keeper().storeInLibrary ("Mine", true).wasOk());
        edit ("algorithm", editedValue);
        edit ("feedback", editedValue++);
        settle();
        ASSERT_EQ (keeper().getDisplayName(), "Mine *");
        // Kept to compare with both sides of the replacement: the new sound must differ from it,
        // and the undo must restore it exactly.
        const auto edited = sound();

        c.replace (*this);
        EXPECT_NE (sound(), edited);
        EXPECT_EQ (history().getUndoDescription(), c.stepName);
        EXPECT_TRUE (processor->getLinkStatusText().contains ("Undo (Ctrl+Z) brings back the edited Mine *"))
            << processor->getLinkStatusText();

        // The values, the name and the edited mark must come back together in this one step.
        ASSERT_TRUE (history().undo());
        settle();
        EXPECT_EQ (sound(), edited);
        EXPECT_EQ (keeper().getDisplayName(), "Mine *");
        EXPECT_TRUE (screenEqualsInstrument (*this));
        processor->setConnectAction (ConnectAction::nothing);
    }
}

//==============================================================================
TEST_F (SoundStory, UndoAndRedoTellTheWholeStory)
{
    // Both files are made before the first load. They differ in algorithm, 2 against 6, so loading
    // one after the other really changes the sound.
    const auto firstEntry = addToLibrary ("First", "algorithm", 2.0f);
    const auto secondEntry = addToLibrary ("Second", "algorithm", 6.0f);

    keeper().loadFromLibrary (firstEntry);
    // The history now grows to three steps: load First, edit feedback, load Second. The undos and
    // redos below walk back over two of them and forward again.
    edit ("feedback", 4.0f);
    const auto firstEdited = sound();
    keeper().loadFromLibrary (secondEntry);
    const auto secondSound = sound();
    ASSERT_TRUE (processor->isShowingEditedSound());

    // each step back brings the name, the edited mark and the file of its moment
    ASSERT_TRUE (history().undo());
    EXPECT_EQ (sound(), firstEdited);
    EXPECT_EQ (keeper().getDisplayName(), "First *");
    // The file has to follow as well as the name; otherwise the keeper would show First while
    // still pointing at the file of Second.
    EXPECT_EQ (keeper().getFile(), firstEntry.file);

    ASSERT_TRUE (history().undo());
    EXPECT_EQ (keeper().getDisplayName(), "First");

    ASSERT_TRUE (history().redo());
    EXPECT_EQ (keeper().getDisplayName(), "First *");
    ASSERT_TRUE (history().redo());
    EXPECT_EQ (sound(), secondSound);
    EXPECT_EQ (keeper().getDisplayName(), "Second");
    EXPECT_EQ (keeper().getFile(), secondEntry.file);

    // A/B: B is the sound of the load undone to; the morph slider goes back with its step
    ASSERT_TRUE (history().undo());
    auto& shaper = processor->getSoundShaper();
    // The number of differences is noted before the drag, because the morph changes the sound and
    // with it the distance to B.
    const auto heldBeforeMorph = shaper.findDifferences().size();
    shaper.beginMorph();
    shaper.setMorphPosition (0.6f);
    shaper.endMorph();
    ASSERT_TRUE (history().undo());
    // The slider position belongs to the step: undo takes it back to 0 and redo puts it at 0.6
    // again, in line with the sound.
    EXPECT_EQ (shaper.getMorphPosition(), 0.0f);
    EXPECT_EQ (shaper.findDifferences().size(), heldBeforeMorph);
    ASSERT_TRUE (history().redo());
    EXPECT_FLOAT_EQ (shaper.getMorphPosition(), 0.6f);

    settle();
    EXPECT_TRUE (screenEqualsInstrument (*this));
}

//==============================================================================
TEST_F (SoundStory, TheSetupHasNoHistory)
{
    edit ("algorithm", 3.0f);
    edit ("feedback", 6.0f);
    // Takes back the feedback edit only, leaving Algorithm as the next undo and feedback 6 waiting
    // as the redo.
    ASSERT_TRUE (history().undo());
    ASSERT_TRUE (history().canRedo());

    // a change of channel (or any setup entry) is no step and keeps the sound's redo
    edit ("local_midi_channel", 8.0f);
    edit ("midi_thru", 1.0f);
    EXPECT_TRUE (history().canRedo());
    EXPECT_EQ (history().getUndoDescription(), "Algorithm");
    ASSERT_TRUE (history().redo());
    EXPECT_EQ (get ("feedback"), 6.0f);
    // The redo restores feedback but leaves the channel at 8, though it was changed after the step
    // being redone was first made.
    EXPECT_EQ (get ("local_midi_channel"), 8.0f);

    // a reset sets the setup too, but its undo brings back the sound only
    processor->resetToDefaults();
    EXPECT_EQ (get ("local_midi_channel"), 0.0f);
    ASSERT_TRUE (history().undo());
    EXPECT_EQ (get ("feedback"), 6.0f);
    // The channel stays at the reset's 0 and does not go back to 8, while feedback returns to 6 in
    // the same undo.
    EXPECT_EQ (get ("local_midi_channel"), 0.0f);
    settle();
    EXPECT_TRUE (screenEqualsInstrument (*this));
}

//==============================================================================
TEST_F (SoundStory, LockedSectionsStayAsTheyAreAndTheStatusLineSaysWhatTheyKept)
{
    struct Case
    {
        const char* what;
        std::function<void (SoundStory&)> act;
        // Three answers: true and false are checked, while an empty value skips that check and
        // leaves only the lock and the status line to be tested.
        std::optional<bool> changesTheRest;   // whether what is not locked changes, where that is sure
    };

    auto& shaper = processor->getSoundShaper();
    // The op1_ entries belong to section OP2, since operators count from 0 and sections from 1. B
    // gets op1_level 33 and A gets 90, so a morph or a take would move the value if the lock did
    // not hold it.
    edit ("op1_level", 33.0f);
    edit ("lfo0_depth", 70.0f);
    processor->keepSoundForComparison();
    edit ("op0_level", 12.0f);
    edit ("op1_level", 90.0f);
    edit ("op1_multiplier", 7.0f);

    // There is no undo between these cases: each acts on the sound the one before left behind.
    const Case cases[] {
        { "INIT", [] (SoundStory& t) { t.processor->getSoundShaper().initSound(); }, true },
        { "MUTATE of every section", [] (SoundStory& t) { t.processor->getSoundShaper().mutate ({}, 0.8f, 11); }, true },
        { "MUTATE of the locked section", [] (SoundStory& t) {
              SoundSections::Set op2;
              op2.set ((size_t) SoundSections::indexOf (SoundSection::op2));
              t.processor->getSoundShaper().mutate (op2, 0.8f, 11);
          }, false },
        { "PASTE onto it (its link column is LINKS', which is not locked)", [] (SoundStory& t) {
              t.processor->getSoundShaper().copy (Part::operatorPart, 0);
              t.processor->getSoundShaper().paste (Part::operatorPart, 1);
          }, std::nullopt },
        { "SWAP with it", [] (SoundStory& t) { t.processor->getSoundShaper().swap (Part::operatorPart, 1, 2); }, false },
        { "a MORPH drag", [] (SoundStory& t) {
              auto& s = t.processor->getSoundShaper();
              s.beginMorph();
              s.setMorphPosition (1.0f);
              s.endMorph();
          }, true },
        { "taking its value from the other side", [] (SoundStory& t) {
              t.processor->getSoundShaper().takeFromOtherSide (indexOf ("op1_level"));
          }, false },
        { "a candidate bred before the lock", [] (SoundStory& t) {
              auto& s = t.processor->getSoundShaper();
              // Bred unlocked, the candidates may carry other OP2 values. Locking again before the
              // choice shows that the lock in force when choosing is the one that counts.
              s.setLocked (SoundSection::op2, false);
              s.breed (0.9f, 5);
              s.setLocked (SoundSection::op2, true);
              t.processor->chooseCandidate (3);
          }, true },
    };

    // The case functions run only in the loop below, so this lock is in place for all of them
    // although the table was built first.
    shaper.setLocked (SoundSection::op2, true);
    std::vector<juce::String> op2;

    for (const auto i : shaper.getVariation().entriesOfOperator (1))
        if (shaper.getVariation().getSection (i) == SoundSection::op2)
            op2.push_back (getParameterCatalogue()[i].id);

    // Reads the values afresh on each call, so the same helper serves before and after an action.
    const auto lockedValues = [&] {
        std::vector<float> values;

        for (const auto& id : op2)
            values.push_back (get (id));

        return values;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Clears the message left by the previous case, so the text about OP2 has to come from
        // this one.
        processor->showNote ({});
        const auto lockedBefore = lockedValues();
        const auto before = sound();
        c.act (*this);

        EXPECT_EQ (lockedValues(), lockedBefore);
        if (c.changesTheRest.has_value())
        {
            // Compares the whole sound. The locked values were just shown to be unchanged, so a
            // difference here comes from the sections that are free.
            EXPECT_EQ (sound() != before, *c.changesTheRest);
        }
        EXPECT_TRUE (processor->getLinkStatusText().contains ("OP2 is locked")) << processor->getLinkStatusText();
    }

    // a load replaces the locked section like the rest
    keeper().loadFile (fixtureSound);
    settle();
    EXPECT_NE (lockedValues(), std::vector<float> ());
    EXPECT_TRUE (screenEqualsInstrument (*this));
}
