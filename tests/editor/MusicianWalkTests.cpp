// The musician's walk: a seeded walk through everything a musician does with the editor and the
// instrument (edits, the setup, test notes from the mouse and from held and repeating keys, the
// keys strip, a keyboard with its pedal, files, the library, receiving, A/B, undo, EXPLORE, mute
// and solo, devices coming and going, states, Reset), with the promises checked after every step:
//   a. the instrument equals the screen on every active entry (silenced operators at level 0);
//   b. no note sounds that nothing holds, and no pedal is down, no bend off centre that nothing
//      holds;
//   c. the name and "*" say where the sound came from and whether it was edited since;
//   d. the setup changes only by a setup edit, the instrument's word (a dump, an NRPN, an
//      answer), a restored state or Reset;
//   e. a locked section changes under none of EXPLORE's actions;
//   f. undo and redo bring back exactly the sound, the name and the morph position of their step;
//   g. an edited sound that something replaced is one undo away;
//   h. an audition (a library sound heard from LIBRARY, the map or EXPLORE) goes back to exactly
//      the sound, name and mark it left.
//
// ORVANE_WALK_SEEDS and ORVANE_WALK_STEPS make it longer (scripts/soak runs it 50 x 200).

#include "support/EditorFixture.h"

#include "editor/shell/HeldKeys.h"
#include "editor/shell/KeyboardStrip.h"
#include "sounds/SoundFile.h"

#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>

using namespace orvane;

namespace
{
    using ConnectAction = LinkSettings::ConnectAction;
    using Part = SoundShaper::Part;

    // The fallback is used only when the variable is unset. Text that is not a number, or a number
    // below 1, gives 1: atoi turns "abc" into 0 and jmax lifts it.
    int fromEnvironment (const char* name, int fallback)
    {
        const auto* text = std::getenv (name);
        return text != nullptr ? juce::jmax (1, std::atoi (text)) : fallback;
    }

    /** What the screen shows of the sound's story. */
    struct Observed
    {
        // Holds the sound entries in catalogue order with the setup entries left out, as sound()
        // builds it. An index into this vector is therefore not a catalogue index.
        std::vector<float> sound;
        juce::String name;   // with "*" when edited
        float morph = 0.0f;

        bool operator== (const Observed& other) const
        {
            // Compares the floats exactly, without a tolerance, because undo and redo promise the
            // very same values and not merely close ones.
            return sound == other.sound && name == other.name && juce::exactlyEqual (morph, other.morph);
        }
    };

    /** What differs between two observations, in words. */
    juce::String describeDifference (const Observed& shown, const Observed& expected)
    {
        juce::StringArray differences;

        if (shown.name != expected.name)
            differences.add ("the name is \"" + shown.name + "\", not \"" + expected.name + "\"");

        if (! juce::exactlyEqual (shown.morph, expected.morph))
            differences.add ("the morph is at " + juce::String (shown.morph) + ", not " + juce::String (expected.morph));

        // Two indexes run side by side: i over the whole catalogue, k over the sound alone. If
        // entry 1 of the catalogue is a setup entry, sound value 1 belongs to catalogue entry 2.
        for (size_t i = 0, k = 0; i < getParameterCatalogue().size() && k < shown.sound.size() && k < expected.sound.size(); ++i)
        {
            // Leaves k where it is, since a setup entry has no value in the sound. Advancing it
            // here would report every later value under the wrong id.
            if (isSetupEntry (getParameterCatalogue()[i].id))
                continue;

            if (! juce::exactlyEqual (shown.sound[k], expected.sound[k]))
                differences.add (getParameterCatalogue()[i].id + " is " + juce::String (shown.sound[k]) + ", not " + juce::String (expected.sound[k]));

            ++k;
        }

        return differences.joinIntoString ("; ");
    }

    /** The walk's own idea of the name: where the sound came from, and the sound as it was
        then (empty when a restored state was already edited). */
    struct NameModel
    {
        juce::String name;
        std::vector<float> keptSound;
        // When true there is no kept sound to compare with, so the check of the edited mark is
        // skipped until a later step gives the sound a name and a kept sound again.
        bool editedWhateverItIs = false;
    };

    /** A step the product made, as the walk saw it before and after, and which of the sound's
        values it changed. */
    struct ShadowStep
    {
        Observed before, after;
        NameModel nameBefore, nameAfter;
        // Holds indexes into Observed::sound. expectedAcross puts back only these values, so a
        // value the instrument changed after the step is not expected to return.
        std::vector<size_t> changed;
    };

    // The values are bits, so an action can carry several at once, as Reset does with changesSetup
    // | givesName. takeStep and checkInvariants read them to decide which changes are allowed.
    enum Flags
    {
        none = 0,
        changesSetup = 1,       // may change the setup (a setup edit, the instrument's word, a restore, Reset)
        explore = 2,            // EXPLORE's actions: the locked sections stay
        givesName = 4,          // names the sound as the walk says (load, store, reset...)
        // takeStep does no recording of its own for these actions: undo() and redo() move the
        // steps between the two shadow stacks themselves.
        undoOrRedo = 8,
        restore = 16
    };

    // The walk keeps a model beside the product: who holds which note, what the sound should be
    // called, and the steps undo should know. An action changes the product and its part of the
    // model, takeStep lets everything settle and compares the two. An action that changes one
    // without the other shows up as a failure, so a new action needs its model update and the
    // right flags.
    class MusicianWalk : public EditorFixture
    {
    public:
        void SetUp() override
        {
            // Points the library at the scratch folder before the editor exists, so that the
            // sounds stored, imported and removed during the walk are files of the test's own.
            keeper().setLibraryFolder (scratch.folder.getChildFile ("Library"));
            state().setProperty (Sections::property, 0x7ff, nullptr);   // every section
            state().setProperty (KeyboardStrip::shownProperty, true, nullptr);
            createEditor();
            ASSERT_TRUE (flushMessageQueue());
            // Runs before walk() seeds the generator, so the random values in these files come
            // from its default seed and do not depend on the seed being walked.
            writeSoundFiles();
            buildActions();
        }

        void TearDown() override
        {
            instrument->setOutputsHeld (false);
        }

        //==============================================================================
        void walk (int seed, int steps)
        {
            // The seed also picks the starting conditions. Seed 1 receives on connecting, plays
            // after a load and has the keyboard; seed 2 sends, does not play after a load and has
            // the keyboard; seed 3 is like seed 1 without the keyboard.
            rng.seed ((unsigned) seed);
            processor->setConnectAction (seed % 2 == 0 ? ConnectAction::send : ConnectAction::receive);
            processor->getTestNote().setLengthMs (300);
            processor->getTestNote().setPlayingAfterLoad (seed % 2 != 0);
            // Opened after the connect rule is set, so that this first connection already follows
            // the seed's rule.
            openInstrument();
            chooseKeyboard (seed % 3 != 0);
            settleAll();
            // Taken after settling, so that whatever the connect rule did to the sound belongs to
            // the starting point. A sound that is already edited leaves no kept sound to compare
            // with.
            names = { keeper().getName(), keeper().isEdited() ? std::vector<float>() : sound(), keeper().isEdited() };
            // The product's history may hold steps made before this seed began. With empty stacks
            // the walk treats those as unknown, and undo() takes the product's word for them.
            shadowUndo.clear();
            shadowRedo.clear();

            for (int s = 0; s < steps; ++s)
            {
                const auto& action = pickAction();
                // Put in front of the messages of the checks below, so a failure names the seed
                // and step that lead to it again.
                stepName = "seed " + juce::String (seed) + ", step " + juce::String (s) + " (" + action.name + ")";
                trace.add (stepName);
                takeStep (action);
                if (std::getenv ("ORVANE_WALK_DEBUG") != nullptr)
                    std::cerr << stepName << ": name " << keeper().getDisplayName() << " model " << names.name << " undo " << history().getUndoDescription() << " redo " << history().getRedoDescription() << " shadow " << (int) shadowUndo.size() << "/" << (int) shadowRedo.size() << "\n";

                // Needed after every step: EXPECT does not stop the walk, and an ASSERT inside an
                // action returns only from that action's lambda.
                if (::testing::Test::HasFailure())
                {
                    // Prints at most the last twelve steps. With 40 in the trace it starts at
                    // index 28; with five, jmax keeps the start at 0.
                    ADD_FAILURE() << "the steps before:\n" << trace.joinIntoString ("\n", juce::jmax (0, trace.size() - 12));
                    return;
                }
            }

            // Lets go of all that is held, because the next seed walks on with the same editor and
            // instrument.
            releaseEverything();
        }

    private:
        struct Action
        {
            // More than a label: takeStep recognises the single NRPN action by the start of its
            // name, so renaming that one changes what check g covers.
            const char* name;
            // A share of the total, not a percentage: an action of weight 14 comes up fourteen
            // times as often as one of weight 1.
            int weight;
            int flags;
            std::function<void()> act;
        };

        //==============================================================================
        SoundKeeper& keeper() { return processor->getSoundKeeper(); }
        EditHistory& history() { return processor->getEditHistory(); }
        SoundShaper& shaper() { return processor->getSoundShaper(); }
        TestNote& testNote() { return processor->getTestNote(); }

        // Both ends are included, so an index into a list needs size - 1 as its upper end, and the
        // list must not be empty.
        int random (int low, int high) { return std::uniform_int_distribution<int> (low, high) (rng); }
        bool chance (int percent) { return random (1, 100) <= percent; }

        float randomValue (const ParameterSpec& spec)
        {
            // Entries of other kinds take whole numbers, drawn with both ends of their range
            // included.
            if (spec.kind == ParameterKind::Float)
                return std::uniform_real_distribution<float> (spec.minValue, spec.maxValue) (rng);

            return (float) random ((int) spec.minValue, (int) spec.maxValue);
        }

        const ParameterSpec& randomEntry (const std::function<bool (const ParameterSpec&)>& which)
        {
            const auto& catalogue = getParameterCatalogue();

            // Draws again until an entry fits, which gives each fitting entry the same chance. The
            // condition must fit at least one entry, or the loop does not end.
            for (;;)
                if (const auto& spec = catalogue[(size_t) random (0, (int) catalogue.size() - 1)]; which (spec))
                    return spec;
        }

        static bool isGate (const ParameterSpec& s)
        {
            // soundEntry leaves these out, so the edits, the wheel clicks and the learned knob do
            // not pick them. The action "a switch, mode or length" edits them with a weight of its
            // own.
            return s.id.endsWith ("_midi_sync") || s.id == "arp_mode" || s.id == "arp_length";
        }

        std::vector<float> sound()
        {
            // The order matters: keptSound, the recorded steps and describeDifference all compare
            // such lists place by place.
            std::vector<float> values;

            for (const auto& spec : getParameterCatalogue())
                if (! isSetupEntry (spec.id))
                    values.push_back (get (spec.id));

            return values;
        }

        std::vector<float> setup()
        {
            std::vector<float> values;

            for (const auto* id : setupEntryIds)
                if (juce::String (id) != "local_send_host_midi")
                    values.push_back (get (id));

            return values;
        }

        std::map<juce::String, float> lockedValues()
        {
            std::map<juce::String, float> values;
            const auto& variation = shaper().getVariation();

            // Only entries that count as sound and whose section is locked now are kept. The ids
            // are the keys because check e reads each one again after the action.
            for (size_t i = 0; i < getParameterCatalogue().size(); ++i)
                if (variation.isInSound (i) && shaper().isLocked (variation.getSection (i)))
                    values[getParameterCatalogue()[i].id] = get (getParameterCatalogue()[i].id);

            return values;
        }

        Observed observe()
        {
            // Refreshes the top bar before reading, so observing is more than a plain read of the
            // processor.
            editor->updateTopBar();
            return { sound(), keeper().getDisplayName(), shaper().getMorphPosition() };
        }

        /** A change as a control makes it: one gesture, and the walk's record of its step. */
        void edit (const juce::String& id, float value)
        {
            // An edit of its own (a run of clicks is an action of its own): after a pause.
            advanceClock (EditHistory::runPauseMs + 1.0);
            // Taken after the pause, so that nothing the clock set off while it advanced is
            // counted as part of this edit.
            const auto before = observe();
            auto& p = parameter (id);
            p.beginChangeGesture();
            // The parameter takes a position from 0 to 1, so the value in the entry's own range is
            // converted first.
            p.setValueNotifyingHost (p.convertTo0to1 (value));
            p.endChangeGesture();
            // Recorded for each edit and not once per action: an action of four edits makes up to
            // four steps, and recordSteps can keep a step only when it sees it alone. The name is
            // the same on both sides, since an edit adds only the mark.
            recordSteps (before, names);
        }

        /** The steps the product made since the walk last looked: one is recorded, to check undo
            and redo against; more than one the walk cannot tell apart, and forgets what it knew. */
        void recordSteps (const Observed& before, const NameModel& namesBefore)
        {
            const auto made = history().getNumStepsMade() - stepsSeen;
            // Moved on even when nothing was made, so that no step is counted twice. After three
            // edits that recorded themselves, the call in takeStep finds 0 new steps and leaves
            // the stacks alone.
            stepsSeen = history().getNumStepsMade();

            if (made == 1)
            {
                // Reads names as it stands now. An action that names the sound has already updated
                // it, so the step gets the old name through namesBefore and the new one here.
                ShadowStep step { before, observe(), namesBefore, names, {} };

                for (size_t k = 0; k < step.before.sound.size(); ++k)
                    if (! juce::exactlyEqual (step.before.sound[k], step.after.sound[k]))
                        step.changed.push_back (k);

                shadowUndo.push_back (std::move (step));
                // A new step ends what could be redone, so the walk's redo stack goes too.
                shadowRedo.clear();
            }
            else if (made > 1)
            {
                // The steps in between were not observed, so older records no longer line up with
                // the top of the product's history. Empty stacks make undo() and redo() fall back
                // on the product's name.
                shadowUndo.clear();
                shadowRedo.clear();
            }
        }

        //==============================================================================
        void writeSoundFiles()
        {
            soundFiles.clear();

            for (int n = 0; n < 4; ++n)
            {
                // A processor of its own for each file, so the sound under test is not touched and
                // no file starts from the values of the one before.
                ProcessorRig author;

                for (const auto* id : { "algorithm", "feedback", "op0_level", "op1_multiplier", "lfo0_depth", "arp_mode", "arp_length" })
                    author.set (id, randomValue (*findParameterSpec (id)));

                auto bytes = author.processor->getCurrentSoundBytes();
                const auto file = scratch.folder.getChildFile ("Walk sound " + juce::String (n + 1) + ".syx");
                // A failure here returns from this method only. It happens during SetUp, though,
                // and after a fatal failure there GoogleTest does not run the test body.
                ASSERT_TRUE (SoundFile::write (file, bytes).wasOk());

                if (n == 3)   // a bank of two
                {
                    // The second sound is the first with another volume. Its bytes go straight
                    // after the first dump, so reading the file finds two dumps and expectNameOf
                    // takes its path for banks.
                    author.set ("volume", 3.0f);
                    const auto second = author.processor->getCurrentSoundBytes();
                    bytes.insert (bytes.end(), second.begin(), second.end());
                    ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
                }

                soundFiles.push_back (file);
            }
        }

        void chooseKeyboard (bool shouldBeChosen)
        {
            // Must come first: it reads the old keyboardChosen and sends the note-offs while the
            // processor still listens to the keyboard.
            releaseKeyboard();
            processor->setKeyboardMidiInput (shouldBeChosen ? VirtualInstrument::keyboardIdentifier : juce::String());
            keyboardChosen = shouldBeChosen;
        }

        /** What the instrument's keys play goes on their own thread: the walk waits for it. */
        void playOnKeyboard (const juce::MidiMessage& message)
        {
            instrument->playOnKeyboard (message);
            instrument->waitUntilSent();
        }

        void releaseKeyboard()
        {
            // With no way for a message to arrive there is nothing to send, only the walk's record
            // of what is held to clear.
            if (! keyboardChosen || ! instrument->isPluggedIn())
            {
                keyboardKeys.clear();
                pedalDown = bent = false;
                return;
            }

            for (const auto note : keyboardKeys)
                playOnKeyboard (juce::MidiMessage::noteOff (1, note));

            keyboardKeys.clear();

            // std::exchange reads the flag and clears it in one go. Controller 64 is the sustain
            // pedal, and the value 0 lets it up.
            if (std::exchange (pedalDown, false))
                playOnKeyboard (juce::MidiMessage::controllerEvent (1, 64, 0));

            // 8192 is the centre of the pitch wheel, whose values run from 0 to 16383.
            if (std::exchange (bent, false))
                playOnKeyboard (juce::MidiMessage::pitchWheel (1, 8192));
        }

        void releaseEverything()
        {
            if (spaceHeld)
                releaseSpace();

            if (playHeld)
                releasePlay();

            releaseStripKeys();

            releaseKeyboard();
            // Runs with spaceHeld and playHeld already false, so it waits for the test note to
            // fall silent as well.
            settleAll();
        }

        //==============================================================================
        // The test note and the keys

        void pressSpace()
        {
            if (! spaceHeld)   // a new press starts the note afresh, a repeat does not
                heldTestNote = testNote().getNote();

            editor->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey, {}, ' '));
            spaceHeld = true;
        }

        void releaseSpace()
        {
            editor->keyStateChanged (false);
            // A release counts only once this time has passed without a new press, so the clock
            // has to move before the space bar can be recorded as up.
            advanceClock (HeldKeys::repeatGraceMs);
            spaceHeld = false;
        }

        void pressPlay()
        {
            // The space bar and PLAY share this one record, so when both are down the later press
            // decides which note counts as held. Choosing another test note meanwhile does not
            // change it.
            heldTestNote = testNote().getNote();

            editor->getPlayButton().setState (juce::Button::buttonDown);
            editor->updateTopBar();
            playHeld = true;
        }

        void releasePlay()
        {
            editor->getPlayButton().setState (juce::Button::buttonNormal);
            editor->updateTopBar();
            playHeld = false;
        }

        juce::MidiKeyboardComponent& stripKeyboard() { return editor->getKeyboardStrip().getKeyboard(); }

        // A key is its place in playingKeys, counted in semitones from the start of the octave:
        // octave 4 and key 7 give 12 * 4 + 7 = 55.
        int stripNoteOf (int key) const { return 12 * editor->getKeyboardStrip().getKeyOctave() + key; }

        void pressStripKey (int key)
        {
            const auto letter = KeyboardStrip::playingKeys[key];
            stripKeyboard().keyPressed (juce::KeyPress (letter, {}, letter));
            // A set, so the repeated presses of one held key leave a single entry.
            stripKeys.insert (key);
        }

        /** Without a display every key counts as up once one is let go: they all are. */
        void releaseStripKeys()
        {
            stripKeyboard().keyStateChanged (false);
            advanceClock (HeldKeys::repeatGraceMs);
            stripKeys.clear();
        }

        //==============================================================================
        /** Lets everything that was going to happen happen: blocks until the link is quiet, the
            clock stepped until no test note waits or sounds for its length, what the keys'
            timers do done. */
        void settleAll()
        {
            // Lets the changes already under way reach the instrument first, before the loop below
            // begins to move the clock.
            settle();

            // The notes that end on a timer (a click, a note after a dump, keys let go) have
            // their time; the check of b follows.
            const auto held = spaceHeld || playHeld;
            // The clock moves 50 ms each time the condition is asked. While the space bar or PLAY
            // is held, the test note may go on sounding; otherwise it has to end. The result is
            // not looked at here, because a note still sounding after the time limit is reported
            // by check b.
            dispatchUntil ([&] {
                advanceClock (50.0);
                waitUntilWritten();
                instrument->waitUntilReceived();
                return ! testNote().isWaitingToPlay() && (held || ! testNote().isSounding()) && areSoundingNotesHeld();
            }, 30000);

            // The notes that ended in the loop may have put new messages on their way, so the link
            // is waited for once more.
            settle();
            flushMessageQueue();
        }

        bool areSoundingNotesHeld()
        {
            const auto sounding = instrument->getSoundingNotes();
            // Each item pairs a channel with a note, and only the note matters. This is the test
            // check b makes, so the wait ends on the same terms; with nothing sounding it is true
            // at once.
            return std::all_of (sounding.begin(), sounding.end(), [this] (const auto& n) { return isHeldBySomething (n.second); });
        }

        //==============================================================================
        void buildActions()
        {
            const auto soundEntry = [] (const ParameterSpec& s) { return ! isSetupEntry (s.id) && ! isGate (s); };

            actions = {
                { "edits", 14, none, [=] {
                      // The count is lowered before it is tested, so a draw of 3 runs the body
                      // three times, with k at 2, 1 and 0. The other loops written this way count
                      // alike.
                      for (int k = random (1, 4); --k >= 0;)
                      {
                          const auto& spec = randomEntry (soundEntry);
                          edit (spec.id, randomValue (spec));
                      }
                  } },
                { "a run of wheel clicks on one control", 3, none, [=] {
                      // a pause before and after: the run is one step of its own
                      advanceClock (EditHistory::runPauseMs + 1.0);
                      const auto& spec = randomEntry (soundEntry);
                      const auto before = observe();
                      const auto stepsBefore = history().getNumStepsMade();

                      for (int click = random (2, 6); --click >= 0;)
                      {
                          // A quarter of the pause that would end the run, so each click joins the
                          // one before. Six clicks take one and a half pauses in all and still
                          // have to be one step.
                          advanceClock (EditHistory::runPauseMs / 4);
                          auto& p = parameter (spec.id);
                          p.beginChangeGesture();
                          p.setValueNotifyingHost (p.convertTo0to1 (randomValue (spec)));
                          p.endChangeGesture();
                      }

                      // At most one and not exactly one: the random values can equal what the
                      // control already shows, and then there may be no step.
                      EXPECT_LE (history().getNumStepsMade() - stepsBefore, 1) << stepName << ": a run of clicks is one step";
                      recordSteps (before, names);
                      advanceClock (EditHistory::runPauseMs + 1.0);
                  } },
                { "a switch, mode or length", 5, none, [=] {
                      const auto& spec = randomEntry (isGate);
                      edit (spec.id, randomValue (spec));
                  } },
                { "the setup (the channel while notes sound)", 4, changesSetup, [=] {
                      // Leaves out the same entry as setup() does. The channel can be drawn here
                      // while keys are down, and check b then expects no note to be left behind.
                      const auto& spec = randomEntry ([] (const ParameterSpec& s) { return isSetupEntry (s.id) && s.id != "local_send_host_midi"; });
                      edit (spec.id, randomValue (spec));
                  } },
                { "PLAY clicked", 3, none, [=] { pressPlay(); releasePlay(); } },
                { "PLAY pressed or let go", 2, none, [=] { playHeld ? releasePlay() : pressPlay(); } },
                { "the space bar tapped", 2, none, [=] { pressSpace(); releaseSpace(); } },
                { "the space bar held, repeating as X11 repeats", 3, none, [=] {
                      pressSpace();

                      for (int r = random (0, 6); --r >= 0;)
                      {
                          // The time between two repeats of a key held down.
                          advanceClock (40.0);

                          if (chance (60))   // the release of a repeat that arrived before its press
                              editor->keyStateChanged (false);

                          // Well within the grace, so the release just sent must not end the note.
                          // spaceHeld stays true and heldTestNote keeps its note, which is what
                          // check b goes by.
                          advanceClock (HeldKeys::repeatGraceMs / 3);
                          editor->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey, {}, ' '));
                          flushMessageQueue();
                      }

                      // Half the time the space bar stays down, so the actions that follow run
                      // while the test note is held.
                      if (chance (50))
                          releaseSpace();
                  } },
                { "a key of the strip", 4, none, [=] {
                      // Lets go in 60 of 100 cases when something is held. Otherwise another key
                      // goes down on top, so several strip keys can be held at once.
                      if (! stripKeys.empty() && chance (60))
                          return releaseStripKeys();

                      const auto key = random (0, KeyboardStrip::playingKeys.length() - 1);
                      pressStripKey (key);

                      for (int r = random (0, 3); --r >= 0;)
                      {
                          // A release followed by a press a third of the grace later, as a
                          // repeating key sends them: the key must count as held throughout.
                          stripKeyboard().keyStateChanged (false);
                          advanceClock (HeldKeys::repeatGraceMs / 3);
                          pressStripKey (key);
                      }
                  } },
                { "the keyboard's keys, pedal and bend", 5, none, [=] {
                      if (! keyboardChosen || ! instrument->isPluggedIn())
                          return;

                      // Six equal chances: two for a new key, one each for letting a key go, the
                      // pedal and the bend, and one for letting everything go.
                      switch (random (0, 5))
                      {
                          case 0:
                          case 1:
                          {
                              const auto note = random (48, 72);
                              // The velocity starts at 1 because in MIDI a note-on with velocity 0
                              // is a note-off, and the walk would then record a key as held that
                              // is not.
                              playOnKeyboard (juce::MidiMessage::noteOn (1, note, (juce::uint8) random (1, 127)));
                              keyboardKeys.insert (note);
                              break;
                          }
                          case 2:
                              if (! keyboardKeys.empty())
                              {
                                  // The lowest held note, copied before it is erased. One note-off
                                  // is enough even if the key was drawn twice, since the set keeps
                                  // a note once.
                                  const auto note = *keyboardKeys.begin();
                                  playOnKeyboard (juce::MidiMessage::noteOff (1, note));
                                  keyboardKeys.erase (note);
                              }
                              break;
                          case 3:
                              pedalDown = ! pedalDown;
                              playOnKeyboard (juce::MidiMessage::controllerEvent (1, 64, pedalDown ? 127 : 0));
                              break;
                          case 4:
                              bent = chance (70);
                              playOnKeyboard (juce::MidiMessage::pitchWheel (1, bent ? random (0, 16383) : 8192));
                              break;
                          default:
                              releaseKeyboard();
                              break;
                      }
                  } },
                { "KEYBOARD IN chosen or let go", 2, none, [=] { chooseKeyboard (! keyboardChosen); } },
                { "a controller's knob learned, turned or forgotten (MIDI learn)", 3, none, [=] {
                      // (a restored state may have let the keyboard go)
                      if (processor->getKeyboardMidiInputId() != VirtualInstrument::keyboardIdentifier)
                          return;

                      auto& learning = processor->getControllerLearning();
                      const auto play = [&] (int value) {
                          // Read before the message is sent. The message arrives on another
                          // thread, and a count read afterwards might already include it, so the
                          // wait would never see it grow.
                          const auto taken = learning.getNumMessagesTaken();
                          playOnKeyboard (juce::MidiMessage::controllerEvent (1, 74, value));
                          return dispatchUntil ([&] { return learning.getNumMessagesTaken() > taken; });
                      };

                      // a pause before and after: the turn is one step of its own
                      advanceClock (EditHistory::runPauseMs + 1.0);
                      const auto before = observe();
                      const auto stepsBefore = history().getNumStepsMade();

                      // With nothing mapped the knob is learned every time. With a mapping, 20 of
                      // 100 turns learn another entry, 8 forget them all (10 in 100 of the
                      // remaining 80) and 72 sweep the knob.
                      if (learning.getMap().getMappings().empty() || chance (20))
                      {
                          learning.learn (randomEntry (soundEntry).id, chance (30));
                          ASSERT_TRUE (play (random (0, 127)));
                          // One message from the knob has to complete the learning, so nothing may
                          // be waiting for a controller after it.
                          EXPECT_FALSE (learning.isLearning()) << stepName;
                      }
                      else if (chance (10))
                      {
                          learning.forgetAll();
                      }
                      else
                      {
                          // a sweep across the whole travel: every entry on the knob takes over
                          for (int value = chance (50) ? 0 : 127, k = 0; k < 12; ++k, value = 127 - value / 2)
                              ASSERT_TRUE (play (value));
                      }

                      // A sweep that starts at 0 goes on to 127, 64, 95, 80, 87, 84 and 85 and
                      // stays there; one that starts at 127 leaves out the 0. The walk puts no
                      // pause between the twelve messages, so they have to join into one step.
                      EXPECT_LE (history().getNumStepsMade() - stepsBefore, 1) << stepName << ": a turn of one knob is one step";
                      recordSteps (before, names);
                      advanceClock (EditHistory::runPauseMs + 1.0);
                  } },
                { "a sound file opened (the command line, a drop, a second start)", 4, givesName, [=] {
                      const auto& file = soundFiles[(size_t) random (0, (int) soundFiles.size() - 1)];

                      // The model takes the new name only when the load succeeded. After a failed
                      // one the old name and the old kept sound still have to hold.
                      if (keeper().loadFile (file).wasOk())
                          expectNameOf (file);
                  } },
                { "a library sound loaded", 3, givesName, [=] {
                      auto& library = keeper().getLibrary();
                      // Reads the library again first, so that the random choice is made among the
                      // sounds that earlier actions stored, imported or removed.
                      library.refresh();

                      if (library.getEntries().empty())
                          return;

                      // A copy and not a reference, so the name can still be read below whatever
                      // loading does to the library's list.
                      const auto entry = library.getEntries()[(size_t) random (0, (int) library.getEntries().size() - 1)];

                      if (keeper().loadFromLibrary (entry).wasOk())
                          names = { entry.name, sound(), false };
                  } },
                { "the sound stored in the library", 2, givesName, [=] {
                      // Only four names exist, so a longer walk stores under a name it has used
                      // before.
                      const auto name = "Walk " + juce::String (random (1, 4));

                      // Storing makes the present sound the kept one, so the edited mark has to go
                      // even though no value changed.
                      if (keeper().storeInLibrary (name, true).wasOk())
                          names = { name, sound(), false };
                  } },
                { "a file opened while the link is made again (a start-up)", 2, givesName | changesSetup, [=] {
                      // Both directions are closed and opened again and the file is loaded without
                      // settling in between, so the load falls while the link is being made. The
                      // file's sound and name have to win whatever the connect rule does.
                      processor->setDirectMidiInput ({});
                      processor->setDirectMidiOutput ({});
                      openInstrument();
                      // Only the first three files, which hold one sound each; the bank is the
                      // fourth.
                      const auto& file = soundFiles[(size_t) random (0, 2)];

                      if (keeper().loadFile (file).wasOk())
                          expectNameOf (file);

                  } },
                { "the instrument sends its changed sound", 3, changesSetup, [=] {
                      // Checked before anything on the instrument changes. Without a way back the
                      // screen could not learn of the new values, and check a would fail.
                      if (! isTwoWay())
                          return;

                      for (int k = 0; k < 20; ++k)
                      {
                          const auto& spec = randomEntry ([] (const ParameterSpec& s) { return s.nrpn >= 0; });
                          // Changes the instrument without sending anything; the dump at the end
                          // carries all the values at once. The entries drawn may belong to the
                          // setup, which is why the action carries changesSetup.
                          instrument->setEntryValue (indexOf (spec.id), spec.toDeviceValue (randomValue (spec)));
                      }

                      // The instrument keeps its step count apart from the entry values, and
                      // instrumentEqualsScreen compares it with arp_length.
                      instrument->setStepCount (random (1, 16));
                      instrument->sendPatchDump();
                  } },
                { "the instrument sends single NRPNs", 3, changesSetup, [=] {
                      if (! isTwoWay())
                          return;

                      for (int k = 0; k < 5; ++k)
                      {
                          const auto& spec = randomEntry ([] (const ParameterSpec& s) { return s.nrpn >= 0 && s.encoding != DeviceEncoding::Step; });
                          const auto value = spec.toDeviceValue (randomValue (spec));
                          // The value is set on the instrument and also sent from it, so both
                          // sides hold the same one when check a compares them.
                          instrument->setEntryValue (indexOf (spec.id), value);
                          instrument->sendNrpn (1, spec.nrpn, value);
                      }
                  } },
                { "REQUEST DUMP", 2, changesSetup, [=] { processor->requestPatchDump(); } },
                { "PUSH ALL", 1, none, [=] { processor->pushPatchDump(); } },
                { "A/B", 3, none, [=] {
                      // On audition, A/B goes back to the edited sound (h).
                      const auto wasAuditioning = processor->isAuditioning();
                      // Whether an audition was on was read just before, because this call ends
                      // one and the question could not be asked afterwards.
                      processor->swapCompareSound();

                      if (wasAuditioning)
                          backFromAudition();
                  } },
                { "a library sound auditioned (LIBRARY with AUDITION on, the map, EXPLORE's nearest)", 3, givesName, [=] {
                      auto& library = keeper().getLibrary();
                      library.refresh();

                      if (library.getEntries().empty())
                          return;

                      // Only the first of several auditions in a row records where to go back to.
                      // A second one would otherwise save the auditioned sound in place of the one
                      // that was left.
                      if (! processor->isAuditioning())
                      {
                          namesBeforeAudition = names;
                          soundBeforeAudition = sound();
                      }

                      const auto entry = library.getEntries()[(size_t) random (0, (int) library.getEntries().size() - 1)];
                      processor->auditionLibrarySound (entry);
                      names = { entry.name, sound(), false };
                  } },
                { "back from an audition (a second click, Escape)", 2, givesName, [=] {
                      // The result tells whether an audition was on. If none was, the saved sound
                      // and name are old and must not be put into the model.
                      if (processor->endAudition())
                          backFromAudition();
                  } },
                { "sound files imported into the library (most of them there already)", 1, none, [=] {
                      juce::Array<juce::File> files;

                      for (const auto& file : soundFiles)
                          if (random (0, 1) == 1)
                              files.add (file);

                      // The list may be empty. Importing changes only the library, so the action
                      // has no flags and the sound, its name and the setup must stay as they are.
                      keeper().getLibrary().importFiles (files);
                  } },
                { "duplicates kept to one (perhaps removing the current sound's file)", 1, givesName, [=] {
                      auto& library = keeper().getLibrary();
                      library.refresh();
                      const auto groups = library.findDuplicates();

                      if (groups.empty())
                          return;

                      const auto& group = groups[(size_t) random (0, (int) groups.size() - 1)];
                      const auto nameBefore = keeper().getName();
                      // The sound to keep is drawn at random from the group, so the file behind
                      // the current name may be one of those that go.
                      keeper().keepOnlyInLibrary (group, group[(size_t) random (0, (int) group.size() - 1)]);

                      // The name on screen loses a file that went, and keeps its sound.
                      if (keeper().getName() != nameBefore)
                      {
                          EXPECT_TRUE (keeper().getName().isEmpty()) << stepName << ": the name became " << keeper().getName();
                          EXPECT_EQ (keeper().getFile(), juce::File());
                          // Only the name changes in the model. keptSound stays, so the edited
                          // mark must still tell whether the sound differs from the one that was
                          // loaded or stored.
                          names.name = keeper().getName();
                      }
                  } },
                { "a library sound rated, tagged, made a favourite or hidden", 1, none, [=] {
                      auto& library = keeper().getLibrary();
                      library.refresh();

                      if (library.getEntries().empty())
                          return;

                      const auto id = library.getEntries()[(size_t) random (0, (int) library.getEntries().size() - 1)].id;

                      // All four change what the library notes about a sound and not the sound on
                      // screen, so the action has no flags.
                      switch (random (0, 3))
                      {
                          case 0: library.setFavourite (id, random (0, 1) == 1); break;
                          case 1: library.setRating (id, random (0, 5)); break;
                          case 2: library.setTags (id, { "walk", juce::String (random (1, 3)) }); break;
                          default: library.setHidden (id, random (0, 1) == 1); break;
                      }
                  } },
                { "undo", 6, undoOrRedo, [=] { undo(); } },
                { "redo", 4, undoOrRedo, [=] { redo(); } },
                { "undo, then redo", 2, undoOrRedo, [=] {
                      if (! history().canUndo())
                          return;

                      const auto before = observe();
                      undo();
                      redo();
                      const auto shown = observe();
                      // Stricter than checkAcross: the two displayed names are compared with their
                      // "*", so the mark has to come back as well.
                      EXPECT_TRUE (shown == before) << stepName << ": undo then redo did not return exactly (f): "
                                                    << describeDifference (shown, before);
                  } },
                { "INIT", 2, explore, [=] { shaper().initSound(); } },
                { "MUTATE", 3, explore, [=] {
                      SoundSections::Set chosen;

                      if (chance (50))
                          chosen.set ((size_t) random (0, SoundSections::count - 1));

                      // The seed for the mutation comes from the walk's own generator, so the same
                      // walk makes the same mutations again.
                      shaper().mutate (chosen, (float) random (5, 60) / 100.0f, (juce::uint32) random (1, 100000));
                  } },
                { "a section locked or unlocked", 3, none, [=] {
                      const auto section = SoundSections::fromIndex (random (0, SoundSections::count - 1));
                      shaper().setLocked (section, ! shaper().isLocked (section));
                  } },
                { "an operator or LFO copied and pasted", 2, explore, [=] {
                      const auto part = chance (50) ? Part::operatorPart : Part::lfoPart;
                      const auto count = part == Part::operatorPart ? 4 : 3;
                      // The source and the target are drawn separately and can be the same part,
                      // so copying onto itself is walked too. The swap below can meet the same
                      // case.
                      shaper().copy (part, random (0, count - 1));
                      shaper().paste (part, random (0, count - 1));
                  } },
                { "two operators or LFOs swapped", 2, explore, [=] {
                      const auto part = chance (50) ? Part::operatorPart : Part::lfoPart;
                      const auto count = part == Part::operatorPart ? 4 : 3;
                      shaper().swap (part, random (0, count - 1), random (0, count - 1));
                  } },
                { "a MORPH drag", 3, explore, [=] {
                      shaper().beginMorph();

                      // One to five positions in steps of a hundredth, ends included, all between
                      // beginMorph and endMorph, as one drag makes them.
                      for (int k = random (1, 5); --k >= 0;)
                          shaper().setMorphPosition ((float) random (0, 100) / 100.0f);

                      shaper().endMorph();
                  } },
                { "a value taken from the other side", 1, explore, [=] {
                      const auto differences = shaper().findDifferences();

                      // The list is worked out afresh and may be empty when both sides are equal,
                      // so the draw is made only when there is something to take.
                      if (! differences.empty())
                          shaper().takeFromOtherSide (differences[(size_t) random (0, (int) differences.size() - 1)].entry);
                  } },
                { "BREED, parents marked, BACK", 2, none, [=] {
                      auto& breeder = shaper().getBreeder();

                      if (breeder.getCurrent() != nullptr && chance (40))
                          breeder.setParent (random (0, SoundBreeder::numCandidates - 1), true);

                      if (breeder.canGoBack() && chance (25))
                          breeder.goBack();
                      else
                          shaper().breed ((float) random (5, 60) / 100.0f, (juce::uint32) random (1, 100000));
                  } },
                { "a candidate chosen", 3, explore, [=] {
                      // A candidate can be chosen only once a generation has been bred, which is
                      // another action of the walk.
                      if (shaper().getBreeder().getCurrent() != nullptr)
                          processor->chooseCandidate (random (0, SoundBreeder::numCandidates - 1));
                  } },
                { "an operator muted or soloed", 3, none, [=] {
                      auto& mutes = processor->getOperatorMutes();
                      const auto op = random (0, OperatorMutes::numOperators - 1);

                      // The sound on screen does not change, only what the instrument is told:
                      // check a then expects the level of a silenced operator at its lowest value.
                      if (chance (50))
                          mutes.setMuted (op, ! mutes.isMuted (op));
                      else
                          mutes.setSoloed (op, ! mutes.isSoloed (op));
                  } },
                { "MIDI IN switched off or on (a one-way link)", 2, changesSetup, [=] {
                      // Switches to the other state each time. Opening the input can bring the
                      // instrument's sound in through the connect rule, hence changesSetup.
                      processor->setDirectMidiInput (isTwoWay() ? juce::String() : VirtualInstrument::inputIdentifier);
                  } },
                { "MIDI OUT closed and chosen again", 1, changesSetup, [=] {
                      processor->setDirectMidiOutput ({});
                      processor->setDirectMidiOutput (VirtualInstrument::outputIdentifier);
                  } },
                { "FIND, to its end or cancelled", 1, changesSetup, [=] {
                      processor->startFinding();

                      if (chance (30))
                          processor->cancelFinding();
                      else
                          ASSERT_TRUE (findToTheEnd());
                  } },
                { "the MIDI monitor opened, read or closed", 1, none, [=] {
                      if (auto* window = editor->getMidiMonitorWindow(); window != nullptr && chance (50))
                      {
                          window->closeButtonPressed();
                          // The window goes away through the message loop and not inside the call
                          // above, so the loop runs until it is gone.
                          ASSERT_TRUE (dispatchUntil ([&] { return editor->getMidiMonitorWindow() == nullptr; }));
                      }
                      else if (window != nullptr)
                      {
                          window->getMonitor().takeTraffic();
                          EXPECT_EQ (processor->getTrafficTap().getNumDropped(), 0);
                      }
                      else
                      {
                          editor->showMidiMonitor();
                      }
                  } },
                { "the instrument unplugged and back", 2, changesSetup, [=] {
                      // Remembered before the cable goes, because the link has to come back as it
                      // was: one-way if MIDI IN was switched off.
                      const auto twoWay = isTwoWay();
                      instrument->setPluggedIn (false);
                      ASSERT_TRUE (dispatchUntil ([&] { return processor->getDirectMidiOutputId().isEmpty(); }));

                      // what the keyboard held went with it
                      keyboardKeys.clear();
                      // Only the record is cleared. No note-offs can be sent while the instrument
                      // is unplugged, and check b afterwards expects nothing left sounding or
                      // held.
                      pedalDown = bent = false;

                      instrument->setPluggedIn (true);
                      // The comparison binds tighter than &&: the output has to be open, and the
                      // input has to be open exactly when it was before.
                      ASSERT_TRUE (dispatchUntil ([&] { return processor->getDirectMidiOutputId().isNotEmpty()
                                                               && processor->getDirectMidiInputId().isNotEmpty() == twoWay; }));
                  } },
                { "the state saved (by a host, or Options)", 1, none, [=] {
                      // The name model is saved beside the state, so that restoring it later can
                      // tell what the name and the mark should be by then.
                      processor->getStateInformation (savedState);
                      savedNames.name = keeper().getName();
                      savedNames.editedWhateverItIs = keeper().isEdited();
                      savedNames.keptSound = savedNames.editedWhateverItIs ? std::vector<float>() : sound();
                  } },
                { "a saved state restored", 1, changesSetup | restore, [=] {
                      // Nothing has been saved yet, so there is nothing to restore.
                      if (savedState.isEmpty())
                          return;

                      processor->setStateInformation (savedState.getData(), (int) savedState.getSize());
                      names = savedNames;
                  } },
                { "Reset", 1, changesSetup | givesName, [=] {
                      // The connect rule is put back after the reset, so that the rest of the walk
                      // keeps the rule its seed chose.
                      const auto rule = processor->getConnectAction();
                      processor->resetToDefaults();
                      processor->setConnectAction (rule);
                      names = { {}, sound(), false };
                  } },
                { "the test note's setting", 1, none, [=] {
                      if (chance (50))
                          testNote().setPlayingAfterLoad (! testNote().isPlayingAfterLoad());
                      else
                          testNote().setNote (random (36, 84));
                  } },
            };

            // Added up from the list itself, so an action can be added or given another weight
            // without touching a number elsewhere.
            totalWeight = 0;

            for (const auto& action : actions)
                totalWeight += action.weight;
        }

        const Action& pickAction()
        {
            auto pick = random (1, totalWeight);

            // Takes the weights off the draw until nothing is left. The first two weigh 14 and 3,
            // so a draw of 14 picks the edits, and a draw of 16 leaves 2, then -1, and picks the
            // run of wheel clicks.
            for (const auto& action : actions)
                if ((pick -= action.weight) <= 0)
                    return action;

            // Not reached in practice, because the draw is at most the sum of the weights; it
            // gives every path a return value.
            return actions.back();
        }

        bool isTwoWay() const { return processor->getDirectMidiInputId().isNotEmpty(); }

        void expectNameOf (const juce::File& file)
        {
            // A bank's first sound is named after the bank's copy in the library, numbered.
            if (SoundFile::read (file).dumps.size() > 1)
            {
                // The exact name depends on the copy made in the library, so only its beginning
                // and its end are checked and the product's own name goes into the model.
                EXPECT_TRUE (keeper().getName().startsWith (SoundFile::nameOf (file)) && keeper().getName().endsWith (" 1"))
                    << stepName << ": " << keeper().getName();
                names = { keeper().getName(), sound(), false };
                return;
            }

            names = { SoundFile::nameOf (file), sound(), false };
        }

        /** What undoing (or redoing) a step must show: the values the step changed as they were
            on its other side, every other value as it is now (the instrument may have changed
            some since), and the name and morph position of its other side. */
        Observed expectedAcross (const ShadowStep& step, const Observed& to)
        {
            // Starts from the present and changes only what the step touched. If the step moved
            // value 3 from 0.2 to 0.5 and the instrument has since changed value 7, undo must show
            // 0.2 at 3 and leave 7 alone.
            auto expected = observe();

            for (const auto k : step.changed)
                expected.sound[k] = to.sound[k];

            // The mark is cut off because a value the instrument changed since may alter it; check
            // c looks at it afterwards. A name without " *" stays whole.
            expected.name = to.name.upToLastOccurrenceOf (" *", false, false);
            expected.morph = to.morph;
            return expected;
        }

        void undo()
        {
            if (! history().canUndo())
                return;

            // Worked out before the product undoes anything, since it begins with the sound as it
            // is now. An empty stack means the step is one the walk has no record of.
            const auto expected = shadowUndo.empty() ? std::optional<Observed>() : expectedAcross (shadowUndo.back(), shadowUndo.back().before);
            const auto now = observe();
            const auto namesNow = names;
            history().undo();

            if (! expected.has_value())
            {
                // Undoing puts that unknown step on top of the product's redo steps, so the
                // recorded ones would no longer line up with them.
                shadowRedo.clear();   // a step the walk does not know is next to redo
                takeNameFromTheProduct();
                return;
            }

            auto step = shadowUndo.back();
            shadowUndo.pop_back();
            checkAcross (*expected, "undo");
            // Check c runs after the action and compares with this model, so the name has to go
            // back together with the sound.
            names = step.nameBefore;

            // redo brings back the sound as it was when undone (the instrument may have changed
            // some of the step's values since it was made)
            step.after = now;
            step.nameAfter = namesNow;
            shadowRedo.push_back (step);
        }

        void redo()
        {
            if (! history().canRedo())
                return;

            const auto expected = shadowRedo.empty() ? std::optional<Observed>() : expectedAcross (shadowRedo.back(), shadowRedo.back().after);
            history().redo();

            if (! expected.has_value())
            {
                // The redone step is unknown and is now the next to undo, so the recorded steps
                // below it would be taken for the wrong ones.
                shadowUndo.clear();
                takeNameFromTheProduct();
                return;
            }

            auto step = shadowRedo.back();
            shadowRedo.pop_back();
            checkAcross (*expected, "redo");
            names = step.nameAfter;
            // Goes back with its before side as it was, so undoing once more expects the same
            // values, name and morph position.
            shadowUndo.push_back (step);
        }

        /** After a step the walk did not see made (one a restored state's link made), it has
            nothing to check the name against: it takes the product's. */
        void takeNameFromTheProduct()
        {
            // The name and the mark can still change while the link settles, so they are read only
            // afterwards.
            settleAll();
            const auto edited = keeper().isEdited();
            names = { keeper().getName(), edited ? std::vector<float>() : sound(), edited };
        }

        /** h: the sound, name and mark the audition left are back. */
        void backFromAudition()
        {
            settleAll();
            // Compares every sound value exactly. The name and the mark are left to check c, which
            // uses the model put back below.
            EXPECT_EQ (sound(), soundBeforeAudition) << stepName << ": the audition did not go back to the edited sound (h)";
            names = namesBeforeAudition;
        }

        void checkAcross (const Observed& expected, const char* what)
        {
            settleAll();
            auto shown = observe();
            // Takes the mark off as expectedAcross does for its side, so the two names can be
            // compared.
            shown.name = shown.name.upToLastOccurrenceOf (" *", false, false);
            EXPECT_TRUE (shown == expected) << stepName << ": " << what << " did not bring back its step's sound, name and morph (f): "
                                            << describeDifference (shown, expected);
        }

        //==============================================================================
        void takeStep (const Action& action)
        {
            // Everything the checks compare with is read before the action runs, because none of
            // it can be recovered afterwards.
            const auto before = observe();
            const auto namesBefore = names;
            const auto setupBefore = setup();
            const auto lockedBefore = lockedValues();
            const auto stepsBefore = history().getNumStepsMade();
            // Counts from here, so a step made before this action is not taken for one of its own.
            stepsSeen = stepsBefore;
            const auto editedBefore = keeper().isEdited();

            action.act();
            // The checks hold only once the link is quiet: halfway through a change the instrument
            // and the screen may well differ.
            settleAll();
            const auto after = observe();

            // The product's own steps, as the walk saw them: undo and redo are checked against them.
            if ((action.flags & undoOrRedo) == 0)
            {
                // Counts all steps of the action, including those edit() has already recorded, and
                // so differs from the count in recordSteps.
                const auto made = history().getNumStepsMade() - stepsBefore;

                // The instrument's sound arrived (a dump, an answer, the connect rule): only where
                // the instrument can speak, and named so.
                if ((action.flags & givesName) == 0)
                {
                    const auto received = keeper().getName() == SoundKeeper::receivedName && ! keeper().isEdited();

                    // (a kept sound the walk does not know, as when a seed starts on an edited one,
                    // cannot tell a received sound from another)
                    if (keeper().getName() != names.name || (received && ! names.editedWhateverItIs && names.keptSound != sound()))
                    {
                        // The model follows the product only after this check. An action without
                        // changesSetup is not allowed to bring the instrument's sound in, so a new
                        // name there is a failure.
                        EXPECT_TRUE (received && (action.flags & changesSetup) != 0) << stepName << ": the name changed by itself (c)";
                        names = { keeper().getName(), sound(), false };
                    }
                }

                if ((action.flags & restore) != 0)
                {
                    shadowUndo.clear();   // a restored state starts a history of its own
                    shadowRedo.clear();
                    stepsSeen = history().getNumStepsMade();
                }
                else
                {
                    // Passes the name from before the action, since the action may have renamed
                    // the sound in the model already. Edits that recorded themselves are not
                    // counted again.
                    recordSteps (before, namesBefore);
                }

                // g: an edited sound that something replaced is one undo away
                if (editedBefore && before.sound != after.sound && made == 0 && (action.flags & restore) == 0
                    && juce::String (action.name).startsWith ("the instrument sends single") == false)
                {
                    ADD_FAILURE() << stepName << ": the edited sound was replaced and no undo brings it back (g)";
                }
            }

            // Runs after undo and redo as well. They do not carry changesSetup, so neither may
            // touch the setup.
            checkInvariants (action, setupBefore, lockedBefore);
        }

        void checkInvariants (const Action& action, const std::vector<float>& setupBefore, const std::map<juce::String, float>& lockedBefore)
        {
            // a: the instrument equals the screen (a silenced operator's level at 0)
            EXPECT_TRUE (instrumentEqualsScreen()) << stepName << " (a)";

            // b: no note sounds that nothing holds, and no pedal or bend away from rest
            for (const auto& [channel, note] : instrument->getSoundingNotes())
                EXPECT_TRUE (isHeldBySomething (note)) << stepName << ": note " << note << " on channel " << channel
                                                       << " sounds and nothing holds it (b); " << describeHolders();

            const auto away = instrument->describeControllersAwayFromRest();

            // Looked at only when neither the pedal nor the bend is held, or when no keyboard is
            // chosen. While one of them is held, the other is not checked either.
            if (! (pedalDown || bent) || ! keyboardChosen)
            {
                EXPECT_TRUE (away.isEmpty()) << stepName << ": " << away << " and nothing holds it (b)";
            }

            // c: the name and the mark
            editor->updateTopBar();
            EXPECT_EQ (editor->getSoundName().getText(), keeper().getDisplayName()) << stepName << " (c)";
            EXPECT_EQ (keeper().getName(), names.name) << stepName << ": the name (c)";

            if (! names.editedWhateverItIs)
            {
                // Works in both directions: a changed value has to show the mark, and turning
                // everything back to exactly the kept values has to take it away.
                EXPECT_EQ (keeper().isEdited(), sound() != names.keptSound) << stepName << ": the edited mark (c)";
            }

            // d: the setup
            if ((action.flags & changesSetup) == 0)
            {
                EXPECT_EQ (setup(), setupBefore) << stepName << ": the setup changed (d)";
            }

            // e: the locked sections under EXPLORE's actions
            if ((action.flags & explore) != 0)
            {
                // Reads the sections that were locked before the action and asks for exactly the
                // same values.
                for (const auto& [id, value] : lockedBefore)
                    EXPECT_EQ (get (id), value) << stepName << ": the locked " << id << " changed (e)";
            }
        }

        juce::String describeHolders()
        {
            // Only for the message of a failure: it lists what the walk believes is held, to set
            // against the note that sounds.
            juce::String text;
            text << "the test note " << testNote().getNote() << (testNote().isSounding() ? " sounds" : " is silent")
                 << (playHeld ? ", PLAY held" : "") << (spaceHeld ? ", space held" : "") << " (" << heldTestNote << ")";
            text << "; strip keys:";

            for (const auto key : stripKeys)
                text << " " << stripNoteOf (key);

            text << "; keyboard " << (keyboardChosen ? "chosen" : "not chosen") << ", keys:";

            for (const auto note : keyboardKeys)
                text << " " << note;

            return text << (pedalDown ? ", pedal down" : "");
        }

        bool isHeldBySomething (int note)
        {
            // Compares with the note recorded at the press and not with the present setting, which
            // may have changed while the key was down.
            if ((spaceHeld || playHeld) && note == heldTestNote)
                return true;

            for (const auto key : stripKeys)
                if (note == stripNoteOf (key))
                    return true;

            // With the pedal down every note counts as held, since a sustain pedal keeps notes
            // sounding whose keys are up. Check b is that much looser until the pedal comes up.
            return keyboardChosen && (keyboardKeys.count (note) > 0 || pedalDown);
        }

        ::testing::AssertionResult instrumentEqualsScreen()
        {
            auto& mutes = processor->getOperatorMutes();
            const auto& catalogue = getParameterCatalogue();

            // arp_length counts from 0 and the instrument counts steps from 1, so a value of 15 on
            // screen means 16 steps.
            if (instrument->getStepCount() != juce::roundToInt (get ("arp_length")) + 1)
                return ::testing::AssertionFailure() << "the instrument plays " << instrument->getStepCount() << " steps";

            const auto isSilenced = [&mutes] (const juce::String& id) {
                for (int op = 0; op < OperatorMutes::numOperators; ++op)
                    if (id == "op" + juce::String (op) + "_level" && mutes.isSilenced (op))
                        return true;

                return false;
            };

            for (size_t i = 0; i < catalogue.size(); ++i)
            {
                // Entries without an NRPN have nothing to compare on the instrument, and those
                // that are not active there are not expected to follow the screen.
                if (catalogue[i].nrpn < 0 || ! instrument->isEntryActive (i))
                    continue;

                if (isSilenced (catalogue[i].id))
                {
                    // A silenced operator keeps its level on screen while the instrument has to
                    // hold the lowest one, so the usual comparison would fail here.
                    if (instrument->getEntryValue (i) != catalogue[i].toDeviceValue (catalogue[i].minValue))
                        return ::testing::AssertionFailure() << catalogue[i].id << " is silenced but sounds on the instrument";
                }
                else if (auto result = agree (*this, i); ! result)
                {
                    return result;
                }
            }

            return ::testing::AssertionSuccess();
        }

        //==============================================================================
        std::mt19937 rng;
        ScratchFolder scratch;
        std::vector<juce::File> soundFiles;
        std::vector<Action> actions;
        int totalWeight = 0;
        juce::String stepName;
        juce::StringArray trace;

        NameModel names, savedNames;
        NameModel namesBeforeAudition;
        std::vector<float> soundBeforeAudition;
        // The last element of each is the step the product would undo or redo next. Both have to
        // move in step with its history, or be emptied when the walk loses track.
        std::vector<ShadowStep> shadowUndo, shadowRedo;
        int stepsSeen = 0;
        juce::MemoryBlock savedState;

        bool spaceHeld = false, playHeld = false;
        // Shared by the space bar and PLAY. It is not cleared on release, so it means something
        // only while spaceHeld or playHeld is true.
        int heldTestNote = -1;   // the note the test note played when it was pressed
        std::set<int> stripKeys;
        bool keyboardChosen = false;
        // These and the two flags below are the walk's record of what it sent, not something read
        // back. Each message sent from the keyboard has to be matched by a change here.
        std::set<int> keyboardKeys;
        bool pedalDown = false, bent = false;
    };
}

TEST_F (MusicianWalk, EveryPromiseHoldsAfterEveryStep)
{
    const auto seeds = fromEnvironment ("ORVANE_WALK_SEEDS", 3);
    const auto steps = fromEnvironment ("ORVANE_WALK_STEPS", 60);
    // Starting at a failing seed with a count of 1 walks that seed alone. Without any variables
    // the test walks seeds 1, 2 and 3 for 60 steps each, 180 in all.
    const auto firstSeed = fromEnvironment ("ORVANE_WALK_FIRST_SEED", 1);

    // Stops at the first seed that fails, because the next one would go on from the same editor
    // and instrument and report what followed from that failure.
    for (int seed = firstSeed; seed < firstSeed + seeds && ! HasFailure(); ++seed)
        walk (seed, steps);
}
