// What the screen shows is what the instrument plays: values prepared behind a closed gate go
// out when it opens, the connect rule brings a new connection in line, and a seeded random walk
// of everything a user and the instrument do keeps the two equal.

#include "support/ProcessorFixture.h"

#include <functional>
#include <random>

namespace
{
    using ConnectAction = LinkSettings::ConnectAction;

    //==============================================================================
    struct GateCase
    {
        // Becomes part of the test's name, so it must be unique and made of letters, digits and
        // underscores.
        const char* name;
        const char* dependent;   // the value prepared while inactive
        float value;
        // Applied in order and left to settle before the dependent value is set.
        std::vector<std::pair<const char*, float>> closed;    // settings that keep it inactive
        std::vector<std::pair<const char*, float>> opening;   // the change that makes it active
        int openingNrpn;                                      // the NRPN of that change, or -1 when it sends none
    };

    // ProcessorFixture is already a test class, so the parameter comes in through
    // WithParamInterface; TestWithParam would bring a second test base with it.
    class GateOpening : public ProcessorFixture, public ::testing::WithParamInterface<GateCase>
    {
    };
}

// Closes the gate, sets the dependent value and makes sure it is held back, then opens the gate
// and looks at the NRPNs sent from that moment on. The value must be among them once: not at all
// leaves the instrument behind the screen, twice is needless traffic.
TEST_P (GateOpening, APreparedValueFollowsTheSwitchThatOpensItExactlyOnce)
{
    const auto& c = GetParam();
    openInstrument();

    for (const auto& [id, value] : c.closed)
        set (id, value);

    settle();
    set (c.dependent, c.value);
    settle();
    // Held back means that the instrument has another value, or has the same number in an entry it
    // does not use at the moment. The second half is needed because a rate and its division share
    // one number, so equal values alone prove nothing.
    ASSERT_TRUE (instrument->getEntryValue (indexOf (c.dependent)) != findParameterSpec (c.dependent)->toDeviceValue (c.value)
                 || ! instrument->isEntryActive (indexOf (c.dependent)))
        << "not held back while inactive";

    // From here the log holds just what the opening causes, which is what the count of 1 below
    // relies on.
    instrument->clearReceivedMessages();

    for (const auto& [id, value] : c.opening)
        set (id, value);

    settle();

    const auto& spec = *findParameterSpec (c.dependent);
    // A message counts as the dependent value when both its NRPN and its device value match, so
    // the same NRPN sent with another value is not counted.
    const auto expected = std::make_pair (spec.nrpn, spec.toDeviceValue (c.value));
    const auto nrpns = sentNrpns();
    const auto arrived = std::count (nrpns.begin(), nrpns.end(), expected);
    // Positions in the order of sending. A value that was not sent gets the position past the end.
    const auto valuePosition = std::find (nrpns.begin(), nrpns.end(), expected) - nrpns.begin();

    EXPECT_EQ (arrived, 1) << c.name;

    if (c.openingNrpn >= 0)
    {
        // Found by number alone, whatever its value. A switch that was not sent gets the position
        // past the end, which is not less than any value's position, so the check fails then as
        // well.
        const auto switchPosition = std::find_if (nrpns.begin(), nrpns.end(), [&] (auto& n) { return n.first == c.openingNrpn; }) - nrpns.begin();
        EXPECT_LT (switchPosition, valuePosition) << c.name << ": the instrument must get the switch first";
    }

    // Beyond the one value, the gate must not have left another entry different on the two sides.
    EXPECT_TRUE (screenEqualsInstrument (*this));
}

// Step ids and the length setting both count from 0: arp_step_4 is held back at length 3 and goes
// out at length 4. In the mode cases, modes 5 and 0 keep the steps inactive and modes 6 and 7 make
// them active. Both directions of a sync switch are covered, since it opens the division when it
// goes on and the rate when it goes off.
INSTANTIATE_TEST_SUITE_P (Agreement, GateOpening, ::testing::Values (GateCase { "Lfo1DivisionUnderSync", "lfo0_rate_sync", 9.0f, { { "lfo0_midi_sync", 0.0f } }, { { "lfo0_midi_sync", 1.0f } }, 109 }, GateCase { "Lfo1RateWithoutSync", "lfo0_rate", 40.0f, { { "lfo0_midi_sync", 1.0f } }, { { "lfo0_midi_sync", 0.0f } }, 109 }, GateCase { "Lfo2DivisionUnderSync", "lfo1_rate_sync", 4.0f, { { "lfo1_midi_sync", 0.0f } }, { { "lfo1_midi_sync", 1.0f } }, 110 }, GateCase { "Lfo3RateWithoutSync", "lfo2_rate", 90.0f, { { "lfo2_midi_sync", 1.0f } }, { { "lfo2_midi_sync", 0.0f } }, 111 }, GateCase { "VibratoDivisionUnderSync", "vibrato_rate_sync", 6.0f, { { "vibrato_midi_sync", 0.0f } }, { { "vibrato_midi_sync", 1.0f } }, 500 }, GateCase { "VibratoRateWithoutSync", "vibrato_rate", 20.0f, { { "vibrato_midi_sync", 1.0f } }, { { "vibrato_midi_sync", 0.0f } }, 500 }, GateCase { "ArpDivisionUnderSync", "arp_rate_sync", 11.0f, { { "arp_midi_sync", 0.0f } }, { { "arp_midi_sync", 1.0f } }, 301 }, GateCase { "ArpRateWithoutSync", "arp_rate", 70.0f, { { "arp_midi_sync", 1.0f } }, { { "arp_midi_sync", 0.0f } }, 301 }, GateCase { "StepWhenModeBecomesSeq1", "arp_step_3", 12.0f, { { "arp_mode", 5.0f }, { "arp_length", 7.0f } }, { { "arp_mode", 6.0f } }, 300 }, GateCase { "StepWhenModeBecomesSeq2", "arp_step_0", -20.0f, { { "arp_mode", 0.0f }, { "arp_length", 3.0f } }, { { "arp_mode", 7.0f } }, 300 }, GateCase { "StepWhenLengthGrowsByOne", "arp_step_4", 7.0f, { { "arp_mode", 6.0f }, { "arp_length", 3.0f } }, { { "arp_length", 4.0f } }, -1 }, GateCase { "StepWhenLengthGrowsBySeveral", "arp_step_9", -5.0f, { { "arp_mode", 7.0f }, { "arp_length", 2.0f } }, { { "arp_length", 12.0f } }, -1 }),
                          [] (const ::testing::TestParamInfo<GateCase>& param) { return std::string (param.param.name); });

//==============================================================================
namespace
{
    // When the connection comes about; each moment takes its own path through the switch in the
    // test below.
    enum class Moment
    {
        startUpWithRememberedDevices,
        choosingDevices,
        deviceComingBack
    };

    struct ConnectCase
    {
        ConnectAction action;
        Moment moment;
        const char* name;
    };

    // Not built on ProcessorFixture: the start-up case has to destroy its processor and make a new
    // one on the same instrument, so the test holds the rig itself.
    class ConnectRule : public ::testing::TestWithParam<ConnectCase>
    {
    };
}

// Instrument and editor start with different volumes, the connection is made at the case's moment,
// and the volume on each side then tells which sound won. Receive must end with 20 on both sides,
// send with 50 on both, and nothing with 50 on the screen and 20 on the instrument.
TEST_P (ConnectRule, BringsTheInstrumentAndTheScreenInLine)
{
    const auto& c = GetParam();
    VirtualInstrumentDeviceAccess access;
    auto& instrument = access.getInstrument();
    // The check of the sent NRPNs at the end needs the messages to be kept.
    instrument.setRecording (true);

    // The instrument holds one sound, the editor another.
    const auto volume = ProcessorRig::indexOf ("volume");
    const auto& volumeSpec = *findParameterSpec ("volume");
    // Written straight into the instrument, so no message tells the editor about it.
    instrument.setEntryValue (volume, volumeSpec.toDeviceValue (20.0f));

    // Held by pointer so that the start-up case can replace it while the instrument lives on.
    auto rig = std::make_unique<ProcessorRig> (access);
    rig->set ("volume", 50.0f);

    // The start-up case sets its rule further down, because there the rule has to arrive with the
    // restored state.
    if (c.moment != Moment::startUpWithRememberedDevices)
        rig->processor->setConnectAction (c.action);

    switch (c.moment)
    {
        case Moment::startUpWithRememberedDevices:
        {
            // a state saved with both devices and the rule, restored by a new processor
            juce::MemoryBlock state;
            rig->openInstrument();
            // Set before the state is taken, so that the state carries the rule. No settle() comes
            // before the saving: the send and nothing cases need the state to hold the editor's
            // 50.
            rig->processor->setConnectAction (c.action);
            rig->processor->getStateInformation (state);
            // The first processor must be gone before the second one opens the same devices.
            rig.reset();
            // What the first processor sent must not count, or the nothing case could not expect
            // zero dumps and requests.
            instrument.clearReceivedMessages();

            rig = std::make_unique<ProcessorRig> (access);
            rig->processor->setStateInformation (state.getData(), (int) state.getSize());
            break;
        }

        case Moment::choosingDevices:
            rig->openInstrument();
            break;

        case Moment::deviceComingBack:
            rig->openInstrument();
            // The first connection has to finish, rule included, before the cable goes; the case
            // is about the second one.
            rig->settle();
            instrument.setPluggedIn (false);
            ASSERT_TRUE (dispatchUntil ([&] { return rig->processor->getDirectMidiOutputId().isEmpty(); }));
            // Under the send rule the first connection has already put 50 into the instrument.
            // Going back to 20 while it is unplugged makes the two sides differ again, so the
            // reconnection has something to do.
            instrument.setEntryValue (volume, volumeSpec.toDeviceValue (20.0f));
            instrument.clearReceivedMessages();
            instrument.setPluggedIn (true);
            // Both directions are waited for, since the receive rule needs the output for its
            // request and the input for the answer.
            ASSERT_TRUE (dispatchUntil ([&] { return rig->processor->getDirectMidiOutputId().isNotEmpty()
                                                     && rig->processor->getDirectMidiInputId().isNotEmpty(); }));
            break;
    }

    rig->settle();

    // Read after settle() and before the checks, so that each case judges the same finished state.
    const auto requests = instrument.getNumDumpRequestsReceived();
    const auto dumps = instrument.getNumDumpsReceived();
    const auto shown = rig->get ("volume");
    const auto held = instrument.getEntryValue (volume);

    switch (c.action)
    {
        case ConnectAction::receive:
            // At least one, so a repeated request is accepted; the volumes below decide whether it
            // worked.
            EXPECT_GE (requests, 1) << c.name;
            EXPECT_EQ (shown, 20.0f) << c.name << ": the instrument's sound replaces the screen's";
            EXPECT_EQ (held, volumeSpec.toDeviceValue (20.0f));
            break;

        case ConnectAction::send:
            EXPECT_GE (dumps, 1) << c.name;
            EXPECT_EQ (held, volumeSpec.toDeviceValue (50.0f)) << c.name << ": the screen's sound replaces the instrument's";
            EXPECT_EQ (shown, 50.0f);
            break;

        case ConnectAction::nothing:
            // With this rule the two sides are expected to stay different: connecting must neither
            // ask for a sound nor send one.
            EXPECT_EQ (requests, 0) << c.name;
            EXPECT_EQ (dumps, 0) << c.name;
            EXPECT_EQ (shown, 50.0f);
            EXPECT_EQ (held, volumeSpec.toDeviceValue (20.0f));
            break;
    }

    // In no case does connecting send a partial set of NRPNs: dump requests at most.
    for (const auto& nrpn : rig->sentNrpns())
        EXPECT_EQ (nrpn, std::make_pair (10, 0)) << c.name;
}

// All nine pairs of the three rules and the three moments. A new rule or moment needs its own rows
// here, as nothing builds the pairs.
INSTANTIATE_TEST_SUITE_P (Agreement, ConnectRule, ::testing::Values (ConnectCase { ConnectAction::receive, Moment::startUpWithRememberedDevices, "ReceiveAtStartUp" }, ConnectCase { ConnectAction::receive, Moment::choosingDevices, "ReceiveWhenChosen" }, ConnectCase { ConnectAction::receive, Moment::deviceComingBack, "ReceiveWhenBack" }, ConnectCase { ConnectAction::send, Moment::startUpWithRememberedDevices, "SendAtStartUp" }, ConnectCase { ConnectAction::send, Moment::choosingDevices, "SendWhenChosen" }, ConnectCase { ConnectAction::send, Moment::deviceComingBack, "SendWhenBack" }, ConnectCase { ConnectAction::nothing, Moment::startUpWithRememberedDevices, "NothingAtStartUp" }, ConnectCase { ConnectAction::nothing, Moment::choosingDevices, "NothingWhenChosen" }, ConnectCase { ConnectAction::nothing, Moment::deviceComingBack, "NothingWhenBack" }),
                          [] (const ::testing::TestParamInfo<ConnectCase>& param) { return std::string (param.param.name); });

TEST (ConnectRule, DefaultsToReceiveInTheStandaloneAndToSendInAHost)
{
    // JUCE hands the type set here to the next processor constructed on this thread, so it has to
    // be set before the constructor runs. It is put back to undefined straight after, so that
    // processors made by later tests do not take it over.
    const auto defaultFor = [] (juce::AudioProcessor::WrapperType type) {
        juce::AudioProcessor::setTypeOfNextNewPlugin (type);
        OrvaneControlAudioProcessor processor (std::make_unique<VirtualInstrumentDeviceAccess>());
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return processor.getConnectAction();
    };

    // No rule is set on these processors, so what they return is the default chosen from the
    // wrapper type.
    EXPECT_EQ (defaultFor (juce::AudioProcessor::wrapperType_Standalone), ConnectAction::receive);
    EXPECT_EQ (defaultFor (juce::AudioProcessor::wrapperType_VST3), ConnectAction::send);
    EXPECT_EQ (defaultFor (juce::AudioProcessor::wrapperType_LV2), ConnectAction::send);
}

//==============================================================================
// The promise itself: a seeded random walk of everything a musician and the instrument do;
// after each step has had time to arrive, the instrument equals the screen.
namespace
{
    // The random walk's fixture: step() does one thing a user or the instrument could do, and the
    // test settles and compares after it. All choices are drawn from one generator, so adding,
    // removing or reordering a draw changes the rest of the walk for each seed.
    class Consistency : public ProcessorFixture
    {
    protected:
        std::mt19937 rng;

        // A value from the entry's whole range. For kinds other than Float both ends can come up;
        // the real distribution leaves out the upper end.
        float randomValue (const ParameterSpec& spec)
        {
            if (spec.kind == ParameterKind::Float)
                return std::uniform_real_distribution<float> (spec.minValue, spec.maxValue) (rng);

            return (float) std::uniform_int_distribution<int> ((int) spec.minValue, (int) spec.maxValue) (rng);
        }

        // Draws entries until one satisfies the condition, so each matching entry is equally
        // likely. A condition that no entry satisfies would loop for ever.
        const ParameterSpec& randomEntry (const std::function<bool (const ParameterSpec&)>& which)
        {
            const auto& catalogue = getParameterCatalogue();

            for (;;)
                if (const auto& spec = catalogue[std::uniform_int_distribution<size_t> (0, catalogue.size() - 1) (rng)]; which (spec))
                    return spec;
        }

        // The saved state belongs to the caller and lives through the whole walk, so a restore can
        // bring back a sound from many steps ago.
        void step (juce::MemoryBlock& savedState)
        {
            // The entries that decide whether others are active. They have a kind of step to
            // themselves, so that values are often prepared behind a closed gate and let out
            // later.
            const auto isGate = [] (const ParameterSpec& s) { return s.id.endsWith ("_midi_sync") || s.id == "arp_mode" || s.id == "arp_length"; };
            // Taken before anything changes: the cable step has to know afterwards whether the
            // input was on.
            const auto twoWay = processor->getDirectMidiInputId().isNotEmpty();

            // Both ends are included, which makes 15 kinds. Edits own three of them and switches
            // two, so they come up in 3 and 2 of 15 steps on average. A new case also needs the
            // upper bound raised.
            lastKind = std::uniform_int_distribution<int> (0, 14) (rng);

            switch (lastKind)
            {
                case 0:
                case 1:
                case 2:   // edits, several before the next block
                    // The count is drawn once and runs down: a draw of 3 gives three edits. There
                    // is no wait between them, so they can still be pending together.
                    for (int k = std::uniform_int_distribution<int> (1, 6) (rng); --k >= 0;)
                    {
                        // Gates and setup entries are left out because kinds 3, 4 and 11 change
                        // those.
                        const auto& spec = randomEntry ([&] (const ParameterSpec& s) { return ! isSetupEntry (s.id) && ! isGate (s); });
                        set (spec.id, randomValue (spec));
                    }
                    break;

                case 3:
                case 4:   // switches, modes, lengths
                {
                    const auto& spec = randomEntry (isGate);
                    set (spec.id, randomValue (spec));
                    break;
                }

                case 5:   // the instrument changes its sound and sends a dump (lost on a one-way link,
                          // where the instrument cannot change but by what it is sent)
                    if (! twoWay)
                        break;

                    // The entries change silently inside the instrument; the dump sent after the
                    // loop is what tells the editor. An entry can be drawn more than once, and
                    // then its last value counts.
                    for (int k = 0; k < 20; ++k)
                    {
                        const auto& spec = randomEntry ([] (const ParameterSpec& s) { return s.nrpn >= 0; });
                        instrument->setEntryValue (ProcessorRig::indexOf (spec.id), spec.toDeviceValue (randomValue (spec)));
                    }

                    instrument->setStepCount (std::uniform_int_distribution<int> (1, 16) (rng));
                    instrument->sendPatchDump();
                    break;

                case 6:   // the instrument sends single NRPNs
                    if (! twoWay)
                        break;

                    for (int k = 0; k < 5; ++k)
                    {
                        // Steps are left out here, so on the instrument's side they change through
                        // the dumps of kind 5.
                        const auto& spec = randomEntry ([] (const ParameterSpec& s) { return s.nrpn >= 0 && s.encoding != DeviceEncoding::Step; });
                        const auto value = spec.toDeviceValue (randomValue (spec));
                        // Stored as well as sent: the comparison reads the instrument's entries,
                        // so they must hold what it announces.
                        instrument->setEntryValue (ProcessorRig::indexOf (spec.id), value);
                        instrument->sendNrpn (1, spec.nrpn, value);
                    }
                    break;

                case 7:   // PUSH ALL or REQUEST DUMP
                    if (rng() % 2 == 0)
                        processor->pushPatchDump();
                    else
                        processor->requestPatchDump();
                    break;

                case 8:   // save now, restore later
                    // The first visit has to save, as there is nothing to restore yet. After that,
                    // saving and restoring are equally likely.
                    if (savedState.isEmpty() || rng() % 2 == 0)
                        processor->getStateInformation (savedState);
                    else
                        processor->setStateInformation (savedState.getData(), (int) savedState.getSize());
                    break;

                case 9:   // the cable: unplugged and plugged back
                    instrument->setPluggedIn (false);
                    // The loss has to be seen before the cable goes back in. The result of the
                    // wait is not looked at here; the comparison after the step decides.
                    dispatchUntil ([&] { return processor->getDirectMidiOutputId().isEmpty(); });
                    instrument->setPluggedIn (true);
                    // The input must come back just if it was on before: after a one-way link the
                    // wait is for an output without an input.
                    dispatchUntil ([&] { return processor->getDirectMidiOutputId().isNotEmpty()
                                                && processor->getDirectMidiInputId().isNotEmpty() == twoWay; });
                    break;

                case 10:   // a one-way link (the input switched off), or both ways again
                    // Switches to the other kind of link. While the input is off, kinds 5 and 6 do
                    // nothing.
                    processor->setDirectMidiInput (twoWay ? juce::String() : VirtualInstrument::inputIdentifier);
                    break;

                case 11:   // the setup: channel and instrument-wide switches
                {
                    const auto& spec = randomEntry ([] (const ParameterSpec& s) { return isSetupEntry (s.id) && s.id != "local_send_host_midi"; });
                    set (spec.id, randomValue (spec));
                    break;
                }

                case 12:   // A/B
                    processor->swapCompareSound();
                    break;

                case 13:   // the library: the sound stored, or one of the stored loaded
                {
                    auto& keeper = processor->getSoundKeeper();
                    // A reference into the keeper's library, used just within this step, before or
                    // in the call that loads.
                    const auto& stored = keeper.getLibrary().getEntries();

                    // With nothing stored yet it has to store. The five possible names, "Walk 0"
                    // to "Walk 4", make a long walk store under a name it has used before.
                    if (stored.empty() || rng() % 2 == 0)
                        keeper.storeInLibrary ("Walk " + juce::String ((int) (rng() % 5)), true);
                    else
                        keeper.loadFromLibrary (stored[rng() % stored.size()]);
                    break;
                }

                case 14:   // Options -> Reset (the rule too; the walk keeps its own)
                {
                    // The reset would change the rule as well, and with it how later reconnections
                    // bring the two sides in line, so it is kept aside and put back.
                    const auto rule = processor->getConnectAction();
                    processor->resetToDefaults();
                    processor->setConnectAction (rule);
                    break;
                }

                default: break;
            }

            // whatever a message posted (a decided connect rule, a device back) runs
            flushMessageQueue();
        }

        ScratchFolder scratch;
        // Named in the failure message, so that a failing step can be found in the switch above;
        // -1 until the first step.
        int lastKind = -1;
    };
}

// One processor and one library serve all seeds, and what a walk leaves behind is there for the
// next. A failure under seed 12 may therefore need seeds 1 to 11 to run first, which is also how
// the seed count works: it sets how many run, starting from 1.
TEST_F (Consistency, TheInstrumentEqualsTheScreenAfterEveryStep)
{
    const auto* seedsText = std::getenv ("ORVANE_CONSISTENCY_SEEDS");
    // By default 30 seeds of 150 steps, 4500 steps in all. Text that is not a number reads as 0
    // and is raised to 1, so at least one seed and one step run.
    const auto seeds = seedsText != nullptr ? juce::jmax (1, std::atoi (seedsText)) : 30;
    const auto* stepsText = std::getenv ("ORVANE_CONSISTENCY_STEPS");
    const auto steps = stepsText != nullptr ? juce::jmax (1, std::atoi (stepsText)) : 150;

    // The walk stores sounds, so the library has to be a scratch folder and not the user's own.
    processor->getSoundKeeper().setLibraryFolder (scratch.folder.getChildFile ("Library"));

    for (int seed = 1; seed <= seeds; ++seed)
    {
        rng.seed ((unsigned) seed);
        // Nothing here reads the log, and it would keep growing over thousands of steps.
        instrument->setRecording (false);

        // a connection that brings the two in line: whatever the user does on reconnecting
        processor->setConnectAction (seed % 2 == 0 ? ConnectAction::send : ConnectAction::receive);
        // Opened again for each seed, because the walk before may have ended with the input
        // switched off.
        openInstrument();
        settle();
        // If the two differ before the first step, the fault lies in connecting, not in the walk.
        ASSERT_TRUE (screenEqualsInstrument (*this)) << "seed " << seed << " at the start";

        // New for each seed, so that no walk restores a state saved by another.
        juce::MemoryBlock savedState;

        for (int s = 0; s < steps; ++s)
        {
            step (savedState);
            // Edits and dumps need time to arrive; comparing before that would report a difference
            // that is just on its way.
            settle();
            // Stops at the first difference, since later steps would start from sides that already
            // disagree.
            ASSERT_TRUE (screenEqualsInstrument (*this)) << "seed " << seed << ", step " << s << " of kind " << lastKind;
        }
    }
}

//==============================================================================
// A rate and its sync division are one number on the instrument: when the instrument turns the
// switch after sending the number's value, the entry that becomes active holds that value.
TEST_F (ProcessorFixture, ASwitchTurnedByTheInstrumentAfterItsSharedNumberLandsWhereTheInstrumentReadsIt)
{
    openInstrument();
    settle();

    for (const auto* prefix : { "lfo0_", "lfo1_", "lfo2_", "vibrato_", "arp_" })
    {
        // Both ways, because each makes a different entry active: the division when the switch
        // goes on, the rate when it goes off.
        for (const auto turnOn : { true, false })
        {
            SCOPED_TRACE (juce::String (prefix) + (turnOn ? " on" : " off"));
            const auto switchId = juce::String (prefix) + "midi_sync";
            // The switch starts the opposite way, so that the instrument's message really turns
            // it.
            set (switchId, turnOn ? 0.0f : 1.0f);
            // A division other than the 9 sent below, so when the switch goes off the number
            // arrives as a change.
            set (juce::String (prefix) + "rate_sync", 2.0f);
            settle();

            // the instrument sets the number while the switch is as it was, then turns the switch
            const auto& before = *findParameterSpec (juce::String (prefix) + (turnOn ? "rate" : "rate_sync"));
            // The value is encoded by the entry that is active before the turn: 3 above the rate's
            // minimum when the switch goes on, division 9 when it goes off. After the turn the
            // same number belongs to the other entry.
            const auto value = before.toDeviceValue (turnOn ? before.minValue + 3.0f : 9.0f);
            instrument->setEntryValue (indexOf (before.id), value);
            instrument->sendNrpn (1, before.nrpn, value);
            const auto& syncSpec = *findParameterSpec (switchId);
            // Stored after the number and sent after it, which is the order being tested: the
            // editor has already filed the number under the entry that now becomes inactive.
            instrument->setEntryValue (indexOf (switchId), syncSpec.toDeviceValue (turnOn ? 1.0f : 0.0f));
            instrument->sendNrpn (1, syncSpec.nrpn, syncSpec.toDeviceValue (turnOn ? 1.0f : 0.0f));
            settle();

            EXPECT_EQ (get (switchId), turnOn ? 1.0f : 0.0f);
            // The entry that has just become active must show the shared number, not the value the
            // editor had for it before.
            EXPECT_TRUE (screenEqualsInstrument (*this));
        }
    }
}
