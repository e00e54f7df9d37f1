// Every change of the whole sound reaches the instrument whenever an output is open, with or
// without an input, as one dump; loading, comparing and undoing keep the setup (what CONFIG
// shows); the status line says what the link can do.

#include "support/EditorFixture.h"

#include "sounds/SoundFile.h"

#include <random>

using namespace orvane;

namespace
{
    using ConnectAction = LinkSettings::ConnectAction;
    using Bytes = std::vector<juce::uint8>;

    // Selects which ports openLink() opens. With outputOnly the processor can send, but nothing
    // the instrument answers can come back, so the same change may have to reach the instrument by
    // another route.
    enum class Link
    {
        both,
        outputOnly
    };

    // One value for each way of replacing the whole sound. act() performs it and the test picks
    // its expectations by it. The three startUp values run the same steps and differ only in the
    // connect action stored in the saved state.
    enum class Change
    {
        restore,
        startUpSend,
        startUpReceive,
        startUpNothing,
        fileLoad,
        libraryLoad,
        bankLoad,
        drop,
        compare,
        undoOfLoad,
        reset
    };

    // A setup unlike the defaults in every entry a test can set (HOST OUT routes through the
    // host, which the tests' processors do not have).
    const std::vector<std::pair<const char*, float>> chosenSetup {
        { "local_midi_channel", 4.0f }, { "local_pass_midi", 0.0f }, { "midi_thru", 1.0f }, { "param_pickup", 1.0f },
        { "midi_feedback", 1.0f },      { "ch3_mode", 1.0f },        { "mpe_mode", 1.0f },  { "preset_volume", 1.0f },
        { "fat_spread_mode", 1.0f },    { "led_brightness", 3.0f }
    };

    // Draws a value from the entry's own range. Entries that are not Float need whole numbers, and
    // uniform_int_distribution includes both ends, so a 0..1 switch gives 0 or 1 and a choice can
    // reach its last text.
    float randomValue (const ParameterSpec& spec, std::mt19937& rng)
    {
        if (spec.kind == ParameterKind::Float)
            return std::uniform_real_distribution<float> (spec.minValue, spec.maxValue) (rng);

        return (float) std::uniform_int_distribution<int> ((int) spec.minValue, (int) spec.maxValue) (rng);
    }

    /** Gives every entry of the sound (not the setup) a random value. */
    void randomiseSound (ProcessorRig& rig, std::mt19937& rng)
    {
        for (const auto& spec : getParameterCatalogue())
            if (! isSetupEntry (spec.id) && spec.id != "arp_length")
                rig.set (spec.id, randomValue (spec, rng));

        // The length has no NRPN and no place of its own in the patch dump, so it is left out of
        // the random loop. Setting it after the steps gives a length of 5 whatever values the
        // steps drew.
        rig.set ("arp_length", 5.0f);
    }

    /** A sound made by another editor whose setup is the default one. */
    Bytes soundFromElsewhere (unsigned seed)
    {
        // The author is a rig of its own, made without the test's device access, and its generator
        // is local. Making the sound therefore neither touches the instrument under test nor
        // advances the fixture's random sequence, and different seeds give the two sounds of the
        // bank.
        ProcessorRig author;
        std::mt19937 rng (seed);
        randomiseSound (author, rng);
        return author.processor->getCurrentSoundBytes();
    }

    // Collects the setup by identifier, so that two moments can be compared with a single
    // EXPECT_EQ. defaultSetup() uses the same keys, which makes the two results directly
    // comparable.
    std::map<juce::String, float> setupOf (ProcessorRig& rig)
    {
        std::map<juce::String, float> values;

        for (const auto* id : setupEntryIds)
            values[id] = rig.get (id);

        return values;
    }

    // Has the keys of setupOf() with the catalogue's defaults as values. Each identifier in
    // setupEntryIds must exist in the catalogue, because the result of the lookup is dereferenced.
    std::map<juce::String, float> defaultSetup()
    {
        std::map<juce::String, float> values;

        for (const auto* id : setupEntryIds)
            values[id] = findParameterSpec (id)->defaultValue;

        return values;
    }

    /** The channel (1..16) of the last controller the instrument received. */
    int channelOfLastController (VirtualInstrument& instrument)
    {
        // One list is kept for the whole search, so that both reverse iterators belong to the same
        // container. The walk goes from the newest message back and stops at the first controller.
        const auto received = instrument.getReceivedMessages();

        for (auto it = received.rbegin(); it != received.rend(); ++it)
            if (it->isController())
                return it->getChannel();

        // No controller was received. 0 lies outside the channels 1..16, so a comparison with an
        // expected channel fails instead of matching by chance.
        return 0;
    }

    // Supplies the second half of the generated test names, so each text must be unique and made
    // of letters and digits only.
    const char* nameOf (Change change)
    {
        switch (change)
        {
            case Change::restore: return "Restore";
            case Change::startUpSend: return "StartUpSend";
            case Change::startUpReceive: return "StartUpReceive";
            case Change::startUpNothing: return "StartUpNothing";
            case Change::fileLoad: return "FileLoad";
            case Change::libraryLoad: return "LibraryLoad";
            case Change::bankLoad: return "BankLoad";
            case Change::drop: return "Drop";
            case Change::compare: return "Compare";
            case Change::undoOfLoad: return "UndoOfLoad";
            case Change::reset: return "Reset";
        }

        // Each enumerator returns above; this line only gives the function a result for a value
        // outside the enumeration.
        return "";
    }

    // One virtual instrument serves the whole test, while the processor in front of it may be
    // replaced. SetUp() brings both to a settled, unusual state, act() prepares and performs the
    // change, and the test compares the counts taken just before the change with those after it.
    class WholeSoundChange : public ::testing::TestWithParam<std::tuple<Link, Change>>
    {
    protected:
        void SetUp() override
        {
            instrument.setRecording (true);
            makeRig();
            // The library points into the scratch folder, so the library case finds exactly the
            // one file it writes there.
            rig->processor->getSoundKeeper().setLibraryFolder (scratch.folder.getChildFile ("Library"));
            rig->processor->setConnectAction (ConnectAction::receive);   // the standalone's default
            openLink();
            // Lets the exchange started by opening the link end first. With RECEIVE and both ports
            // open the instrument's sound is asked for, and an answer arriving later could replace
            // the values set below.
            rig->settle();

            for (const auto& [id, value] : chosenSetup)
                rig->set (id, value);

            // A reset puts the pacing to off, so din lets the test tell a kept pacing from a reset
            // one.
            rig->processor->setPacing (LinkSettings::Pacing::din);
            randomiseSound (*rig, rng);
            rig->settle();
        }

        // Hands over the shared access, so a second rig talks to the same virtual instrument as
        // the first one did.
        void makeRig() { rig = std::make_unique<ProcessorRig> (access); }

        void openLink()
        {
            if (std::get<0> (GetParam()) == Link::both)
                rig->openInstrument();
            else
                rig->processor->setDirectMidiOutput (VirtualInstrument::outputIdentifier);
        }

        // Uses EXPECT because the ASSERT macros return without a value and so cannot stand in a
        // function that returns a file.
        juce::File write (const juce::String& name, const Bytes& bytes)
        {
            const auto file = scratch.folder.getChildFile (name);
            EXPECT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
            return file;
        }

        // Asks the current rig on each call. startUpWith() destroys the processor, so a reference
        // kept from before it must not be used afterwards.
        SoundKeeper& keeper() { return rig->processor->getSoundKeeper(); }

        /** A new processor restoring a state saved with the link and the rule, as at start-up;
            the instrument meanwhile holds a sound of its own. */
        void startUpWith (ConnectAction action)
        {
            // The action has to be set before the state is taken, since the new processor learns
            // it from the state alone.
            rig->processor->setConnectAction (action);
            juce::MemoryBlock state;
            rig->processor->getStateInformation (state);
            // The old processor goes before the instrument's values are changed and before its
            // successor is made, so it can neither react to the new values nor send anything into
            // the counts.
            rig.reset();

            ProcessorRig other;
            randomiseSound (other, rng);
            // Index i is both the position in the catalogue and the instrument's entry number. The
            // values are written directly, without MIDI. Entries without an NRPN and the arp steps
            // keep what the instrument already held.
            for (size_t i = 0; i < getParameterCatalogue().size(); ++i)
                if (const auto& spec = getParameterCatalogue()[i]; spec.nrpn >= 0 && spec.encoding != DeviceEncoding::Step)
                    instrument.setEntryValue (i, spec.toDeviceValue (other.get (spec.id)));

            makeRig();
            // The marks are set before the state is restored, because restoring it is what opens
            // the link and starts the traffic to be counted. begin() is not used here, so
            // setupBefore stays empty in the start-up cases and the test must not compare it for
            // them.
            instrument.clearReceivedMessages();
            countsBefore = counts();
            rig->processor->setStateInformation (state.getData(), (int) state.getSize());
        }

        // Each case does its preparation first, then calls begin(), then makes the change, so only
        // the traffic of the change is counted. A failed ASSERT leaves this function only; the
        // caller has to check for it.
        void act (Change change)
        {
            const auto sound = soundFromElsewhere (99);

            switch (change)
            {
                case Change::restore:
                {
                    // The state is saved before the sound is randomised, so restoring it really
                    // changes the sound. Without settle() the random edits could still be on their
                    // way and would be counted as single values of the restore.
                    juce::MemoryBlock state;
                    rig->processor->getStateInformation (state);
                    randomiseSound (*rig, rng);
                    rig->settle();
                    begin();
                    rig->processor->setStateInformation (state.getData(), (int) state.getSize());
                    break;
                }

                case Change::startUpSend: startUpWith (ConnectAction::send); break;
                case Change::startUpReceive: startUpWith (ConnectAction::receive); break;
                case Change::startUpNothing: startUpWith (ConnectAction::nothing); break;

                case Change::fileLoad:
                {
                    const auto file = write ("Glass.syx", sound);
                    begin();
                    ASSERT_TRUE (keeper().loadFile (file).wasOk());
                    break;
                }

                case Change::libraryLoad:
                {
                    const auto folder = keeper().getLibraryFolder();
                    // The folder may not exist yet in the scratch area. The library lists the new
                    // file only after refresh(), and the size check must pass before front() is
                    // used.
                    folder.createDirectory();
                    EXPECT_TRUE (folder.getChildFile ("Reed.syx").replaceWithData (sound.data(), sound.size()));
                    keeper().getLibrary().refresh();
                    ASSERT_EQ (keeper().getLibrary().getEntries().size(), 1u);
                    begin();
                    ASSERT_TRUE (keeper().loadFromLibrary (keeper().getLibrary().getEntries().front()).wasOk());
                    break;
                }

                case Change::bankLoad:
                {
                    // The bank is two complete dumps, one after the other in a single file.
                    // Loading it must still send one dump, not one for each sound it contains.
                    auto bank = sound;
                    const auto second = soundFromElsewhere (7);
                    bank.insert (bank.end(), second.begin(), second.end());
                    const auto file = write ("Bank.syx", bank);
                    begin();
                    ASSERT_TRUE (keeper().loadFile (file).wasOk());
                    break;
                }

                case Change::drop:
                {
                    const auto file = write ("Dropped.syx", sound);
                    // The editor lives in this block only, so the processor is told of its end
                    // before it goes out of scope. It is built before begin(), which keeps its
                    // construction out of the marks.
                    OrvaneControlAudioProcessorEditor editor (*rig->processor, [] (const juce::Component&) { return std::optional<int> (1920); });
                    begin();
                    editor.filesDropped ({ file.getFullPathName() }, 10, 10);
                    rig->processor->editorBeingDeleted (&editor);
                    break;
                }

                case Change::compare:
                    ASSERT_TRUE (keeper().loadFile (write ("Reference.syx", sound)).wasOk());
                    rig->settle();
                    // The edits make the current sound differ from the reference. The channel goes
                    // from 4 to 9 and MIDI thru from 1 to 0 after the load, so a swap that brought
                    // back the reference's setup would be noticed.
                    randomiseSound (*rig, rng);   // edits after the reference came in
                    rig->set ("local_midi_channel", 9.0f);
                    rig->set ("midi_thru", 0.0f);
                    rig->settle();
                    begin();
                    rig->processor->swapCompareSound();
                    break;

                case Change::undoOfLoad:
                    ASSERT_TRUE (keeper().loadFile (write ("Undone.syx", sound)).wasOk());
                    // The dump of the load itself must have left before begin(); otherwise the
                    // undo would seem to send two.
                    rig->settle();
                    begin();
                    ASSERT_TRUE (rig->processor->getEditHistory().undo());
                    break;

                case Change::reset:
                    begin();
                    rig->processor->resetToDefaults();
                    break;
            }
        }

        /** Marks what the instrument had received and what the setup was before the change. */
        void begin()
        {
            // Call it directly before the change and after settle(), or values still waiting to go
            // are counted as part of the change.
            setupBefore = setupOf (*rig);
            countsBefore = counts();
        }

        // Dumps come first and single NRPN values second; the test unpacks and subtracts them in
        // this order.
        std::pair<int, int> counts() { return { instrument.getNumDumpsReceived(), instrument.getNumNrpnsReceived() }; }

        // Declared before the rig, so it is destroyed after it: the processor can use the
        // instrument until its own end.
        VirtualInstrumentDeviceAccess access;
        VirtualInstrument& instrument = access.getInstrument();
        std::unique_ptr<ProcessorRig> rig;
        ScratchFolder scratch;
        // The seed is constant and each test gets a new fixture, so each combination repeats the
        // same values on each run.
        std::mt19937 rng { 5 };
        std::map<juce::String, float> setupBefore;
        std::pair<int, int> countsBefore;
    };
}

// Runs for 2 links times 11 changes, 22 tests in all. It checks the traffic first, then the setup,
// and finally that an ordinary edit still goes out properly.
TEST_P (WholeSoundChange, ReachesTheInstrumentAsOneDumpAndKeepsTheSetup)
{
    const auto [link, change] = GetParam();
    act (change);

    // An ASSERT inside act() returns only from act(). Without this check the test would go on and
    // compare a change that was never made.
    if (HasFatalFailure())
        return;

    rig->settle();
    const auto [dumps, nrpns] = counts();
    const auto newDumps = dumps - countsBefore.first;
    const auto newNrpns = nrpns - countsBefore.second;
    const auto requests = instrument.getNumDumpRequestsReceived();

    // Here the instrument is meant to differ from the screen, so the case ends before the two are
    // compared.
    if (change == Change::startUpNothing)
    {
        EXPECT_EQ (newDumps, 0);
        EXPECT_EQ (newNrpns, 0) << "NOTHING: the instrument keeps its own sound";
        return;
    }

    EXPECT_TRUE (screenEqualsInstrument (*rig));

    // Only with an input can RECEIVE get the instrument's sound. With an output alone the case
    // falls into the other branch and must behave like SEND, with one dump going out.
    if (change == Change::startUpReceive && link == Link::both)
        EXPECT_GE (requests, 1) << "the instrument's sound replaces the screen's";
    else
    {
        EXPECT_EQ (newDumps, 1) << "one patch dump";
        EXPECT_EQ (newNrpns, 0) << "and no single values";
    }

    // The setup: kept by loads, A/B and undo; reset to its defaults by a reset.
    const auto keepsSetup = change != Change::reset && change != Change::restore && change != Change::startUpSend
                            && change != Change::startUpReceive;

    if (keepsSetup)
    {
        EXPECT_EQ (setupOf (*rig), setupBefore);
        EXPECT_EQ (rig->processor->getPacing(), LinkSettings::Pacing::din);
    }

    if (change == Change::reset)
    {
        EXPECT_EQ (setupOf (*rig), defaultSetup());
        EXPECT_EQ (rig->processor->getPacing(), LinkSettings::Pacing::off);
    }

    // An edit afterwards goes out on the channel CONFIG shows.
    instrument.clearReceivedMessages();
    // Picks a value that surely differs from the present one: 2 becomes 6 and 5 becomes 1. Setting
    // the same value again would be no edit.
    rig->set ("feedback", rig->get ("feedback") < 3.0f ? 6.0f : 1.0f);
    rig->settle();
    // The entry counts from 0 and MIDI channels from 1. The chosen 4 must show up as channel 5,
    // and the 9 set in the compare case as channel 10.
    EXPECT_EQ (channelOfLastController (instrument), juce::roundToInt (rig->get ("local_midi_channel")) + 1);
    EXPECT_TRUE (screenEqualsInstrument (*rig));
}

// Names are joined from both parameters, as in OutputOnlyUndoOfLoad. A new Change needs a line
// here as well as in act() and nameOf(), or it is never run.
INSTANTIATE_TEST_SUITE_P (
    WholeSound, WholeSoundChange,
    ::testing::Combine (::testing::Values (Link::both, Link::outputOnly),
                        ::testing::Values (Change::restore, Change::startUpSend, Change::startUpReceive, Change::startUpNothing,
                                           Change::fileLoad, Change::libraryLoad, Change::bankLoad, Change::drop, Change::compare,
                                           Change::undoOfLoad, Change::reset)),
    [] (const ::testing::TestParamInfo<std::tuple<Link, Change>>& param) {
        return std::string (std::get<0> (param.param) == Link::both ? "Both" : "OutputOnly") + nameOf (std::get<1> (param.param));
    });

//==============================================================================
TEST_F (ProcessorFixture, ARequestPressedBeforeALoadIsAnsweredWithTheLoadedSound)
{
    openInstrument();
    settle();
    set ("glide", 9.0f);   // the instrument's sound and the screen's differ from the loaded one
    settle();

    // A default sound with only the algorithm changed, so it differs from the screen in the
    // algorithm and the glide.
    ProcessorRig author;
    author.set ("algorithm", 6.0f);
    const auto loaded = author.processor->getCurrentSoundBytes();
    const auto dump = InstrumentDump::parse (loaded.data(), (int) loaded.size());
    ASSERT_TRUE (dump.has_value());

    // No settle() between these three calls: the request and the volume are both still waiting
    // when the load comes in. The load must drop the one and keep the other.
    processor->requestPatchDump();   // pressed, not yet sent
    set ("volume", 3.0f);            // a value waiting to go, of the sound about to be replaced
    processor->getSoundKeeper().load (*dump, "Loaded");
    settle();

    EXPECT_GE (instrument->getNumDumpRequestsReceived(), 1) << "the request is not cancelled";
    EXPECT_EQ (get ("algorithm"), 6.0f);
    EXPECT_EQ (processor->getCurrentSoundBytes(), loaded);
    EXPECT_TRUE (screenEqualsInstrument (*this));

    const auto nrpns = sentNrpns();
    const auto volumeSent = std::any_of (nrpns.begin(), nrpns.end(), [] (auto& n) { return n.first == 229; });
    EXPECT_FALSE (volumeSent) << "the replaced sound's pending value is dropped";
}

//==============================================================================
namespace
{
    // One row of the status table: what is chosen, what is really open, the connect rule and the
    // text expected. The name becomes part of the test's name.
    struct StatusCase
    {
        const char* name;
        bool inputChosen, inputPresent, outputChosen, outputPresent;
        ConnectAction action;
        const char* expected;
    };

    // Adds nothing to the base; it gives the suite a name and a parameter type of its own.
    class LinkStatusLine : public ::testing::TestWithParam<StatusCase>
    {
    };
}

TEST_P (LinkStatusLine, SaysWhatTheLinkCanDo)
{
    const auto& c = GetParam();
    LinkStatus::Devices devices;
    devices.inputChosen = c.inputChosen;
    devices.inputOpen = c.inputPresent;
    devices.outputChosen = c.outputChosen;
    devices.outputOpen = c.outputPresent;
    devices.receiveOnConnect = c.action == ConnectAction::receive;

    // A fresh status has no earlier event to report, so the text follows from the devices alone.
    LinkStatus status;
    EXPECT_EQ (status.getText (devices, juce::Time::getCurrentTime()), juce::String (juce::CharPointer_UTF8 (c.expected)));
}

// One port missing out of two chosen is enough for "instrument not connected". The connect rule
// changes the text only when RECEIVE meets an output without an input.
INSTANTIATE_TEST_SUITE_P (WholeSound, LinkStatusLine,
                          ::testing::Values (StatusCase { "Nothing", false, false, false, false, ConnectAction::receive, "no MIDI in/out chosen" },
                                             StatusCase { "InputOnly", true, true, false, false, ConnectAction::receive, "no MIDI out chosen" },
                                             StatusCase { "OutputOnlySend", false, false, true, true, ConnectAction::send, "sending only (no MIDI in)" },
                                             StatusCase { "OutputOnlyNothing", false, false, true, true, ConnectAction::nothing, "sending only (no MIDI in)" },
                                             StatusCase { "OutputOnlyReceive", false, false, true, true, ConnectAction::receive, "sending only (no MIDI in): RECEIVE acts as SEND" },
                                             StatusCase { "Both", true, true, true, true, ConnectAction::receive, "MIDI in and out open" },
                                             StatusCase { "OutputMissing", true, true, true, false, ConnectAction::send, "instrument not connected" },
                                             StatusCase { "InputMissing", true, false, true, true, ConnectAction::send, "instrument not connected" }),
                          [] (const ::testing::TestParamInfo<StatusCase>& param) { return std::string (param.param.name); });

// Three presses on the same processor: without ports, with an output only, and with both. With
// neither port the output is the one named. The final count of 1 also shows that the two refused
// presses were not kept and sent later.
TEST_F (ProcessorFixture, RequestDumpWithoutAnInputSaysWhyNothingCanComeBack)
{
    processor->requestPatchDump();
    EXPECT_TRUE (processor->getLinkStatusText().contains ("No MIDI out chosen")) << processor->getLinkStatusText();

    processor->setDirectMidiOutput (VirtualInstrument::outputIdentifier);
    settle();
    processor->requestPatchDump();
    EXPECT_TRUE (processor->getLinkStatusText().contains ("No MIDI in chosen")) << processor->getLinkStatusText();
    settle();
    EXPECT_EQ (instrument->getNumDumpRequestsReceived(), 0) << "an answer could not arrive";

    processor->setDirectMidiInput (VirtualInstrument::inputIdentifier);
    processor->requestPatchDump();
    settle();
    EXPECT_EQ (instrument->getNumDumpRequestsReceived(), 1);
    EXPECT_TRUE (processor->getLinkStatusText().startsWith ("patch received ")) << processor->getLinkStatusText();
}
