/*
 * Drives a processor's direct MIDI input and output against a virtual instrument, and checks that
 * devices can be opened, replaced and closed, also while other threads are busy. The first tests
 * go step by step: a device is chosen, the instrument sends, waitUntilSent lets that finish, and
 * applyIncoming brings what arrived to the parameters read afterwards. The later ones change
 * devices on the test thread while an audio thread, and in some a second thread that edits or
 * sends, runs until a shared flag is cleared; the flag must be cleared before the join. The
 * parameterised suite repeats one such loop for several kinds of device change.
 */
#include "support/ProcessorFixture.h"

#include <functional>
#include <thread>

using DirectDevices = ProcessorFixture;

TEST_F (DirectDevices, OpenReplaceAndClose)
{
    // Looks into the state tree that is saved, not at the open device. A property that is not
    // there reads as a void value, which the last check relies on.
    const auto property = [this] (const juce::Identifier& id) { return processor->getParameters().state[id]; };

    processor->setDirectMidiInput (VirtualInstrument::inputIdentifier);
    EXPECT_EQ (processor->getDirectMidiInputId(), VirtualInstrument::inputIdentifier);
    EXPECT_EQ (instrument->getNumOpenInputs(), 1);

    // choosing it again does not reopen it: it keeps delivering
    processor->setDirectMidiInput (VirtualInstrument::inputIdentifier);
    EXPECT_EQ (instrument->getNumOpenInputs(), 1);
    instrument->sendNrpn (1, 230, 64);
    instrument->waitUntilSent();
    applyIncoming();
    EXPECT_EQ (get ("feedback"), 2.0f);

    // An identifier that no device has closes the current input and opens nothing, yet the choice
    // stays in the state.
    processor->setDirectMidiInput ("no-such-device");
    EXPECT_TRUE (processor->getDirectMidiInputId().isEmpty());
    EXPECT_EQ (property (DeviceRoles::idProperty (DeviceRole::midiIn)).toString(), "no-such-device");
    EXPECT_EQ (instrument->getNumOpenInputs(), 0);

    processor->setDirectMidiOutput (VirtualInstrument::outputIdentifier);
    processor->setDirectMidiOutput ({});
    EXPECT_TRUE (processor->getDirectMidiOutputId().isEmpty());
    // An empty identifier is a choice of no device, so the property is gone, unlike that of the
    // absent device above.
    EXPECT_TRUE (property (DeviceRoles::idProperty (DeviceRole::midiOut)).isVoid());
}

TEST_F (DirectDevices, ANewInputStartsWithNoHalfNrpn)
{
    processor->setDirectMidiInput (VirtualInstrument::inputIdentifier);
    // Only the first half of an NRPN: CC 99 and CC 98 carry the high and low seven bits of its
    // number, 1 * 128 + 103 = 231. The value is held back until the input has been closed and
    // opened again.
    instrument->sendMessage (juce::MidiMessage::controllerEvent (1, 99, 1));
    instrument->sendMessage (juce::MidiMessage::controllerEvent (1, 98, 103));
    instrument->waitUntilSent();

    processor->setDirectMidiInput ({});
    // The output is needed to see what passes through. Opening it while the input is closed keeps
    // the two halves apart.
    processor->setDirectMidiOutput (VirtualInstrument::outputIdentifier);
    processor->setDirectMidiInput (VirtualInstrument::inputIdentifier);
    instrument->clearReceivedMessages();

    // Only the second half: CC 6 and CC 38 make the value 1 * 128 + 96 = 224. If the number 231
    // had outlived the change of input, these two would complete an NRPN and be consumed instead
    // of passed through.
    instrument->sendMessage (juce::MidiMessage::controllerEvent (1, 6, 1));
    instrument->sendMessage (juce::MidiMessage::controllerEvent (1, 38, 96));
    instrument->waitUntilSent();
    waitUntilWritten();   // what passed through, written by the send thread
    applyIncoming();

    EXPECT_EQ (get ("algorithm"), 0.0f);
    EXPECT_EQ (instrument->getReceivedMessages().size(), 2u);   // not consumed, so passed through
}

TEST_F (DirectDevices, ReplacingDevicesWhileTrafficFlows)
{
    openInstrument();
    std::atomic<bool> running { true };

    auto audio = startAudioThread (running);

    // Edits come from a thread of their own, so that parameter changes, audio blocks, incoming
    // NRPNs and device changes overlap.
    std::thread editing ([&] {
        for (int i = 0; running; ++i)
            set ("op1_level", (float) (i % 64));
    });

    for (int round = 0; round < 200; ++round)
    {
        for (int k = 0; k < 5; ++k)
            instrument->sendNrpn (1 + k, 229, (round * 7 + k) % 256);

        // The periods 3 and 4 mix the cases: round 0 closes both, round 3 only the output, round 4
        // only the input, and rounds 1 and 2 choose devices that may be open already.
        processor->setDirectMidiOutput (round % 3 == 0 ? juce::String() : VirtualInstrument::outputIdentifier);
        processor->setDirectMidiInput (round % 4 == 0 ? juce::String() : VirtualInstrument::inputIdentifier);
        applyIncoming();
    }

    // Both threads loop until this flag is false, so a join before it would wait forever.
    running = false;
    audio.join();
    editing.join();
    instrument->waitUntilSent();

    openInstrument();
    // The last round sent values from 113 to 117, so volume at 63, which is what 255 gives, comes
    // from this message and not from the loop. It shows that the input still delivers after all
    // the changes.
    instrument->sendNrpn (1, 229, 255);
    instrument->waitUntilSent();
    applyIncoming();
    EXPECT_EQ (get ("volume"), 63.0f);
    // One input open, not several: a replaced input that was never closed would be counted here.
    EXPECT_EQ (instrument->getNumOpenInputs(), 1);
}

TEST_F (DirectDevices, TheAudioThreadNeverWritesEvenWhileDevicesChange)
{
    processor->setDirectMidiOutput (VirtualInstrument::outputIdentifier);
    std::atomic<bool> running { true };
    std::atomic<std::thread::id> audioId;

    auto audio = std::thread ([&] {
        // Stored before the first block and compared only after the join, so the identifier is set
        // by then.
        audioId = std::this_thread::get_id();
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;

        while (running)
            processor->processBlock (buffer, midi);
    });

    // editing, dump requests and pushed dumps
    for (int i = 0; i < 3000; ++i)
    {
        set ("op2_level", (float) (i % 64));
        set ("link_lfo1_fat", (float) (i % 2));

        // True for i = 0, 100 and so on up to 2900, which puts 30 dump requests and 30 pushed
        // dumps among the edits.
        if (i % 100 == 0)
        {
            processor->requestPatchDump();
            processor->pushPatchDump();
        }
    }

    // device changes: the blocks go on sending, and what is sent after the last one arrives
    for (int i = 0; i < 300; ++i)
        processor->setDirectMidiOutput (i % 2 == 0 ? juce::String() : VirtualInstrument::outputIdentifier);

    // The last pass above, i = 299, is odd and leaves the output open. The editing loop ended
    // op2_level at 2999 % 64 = 55, so 20 is a real change that has to be sent.
    set ("op2_level", 20.0f);
    const auto level = indexOf ("op2_level");
    const auto expected = getParameterCatalogue()[level].toDeviceValue (20.0f);
    // The write happens on another thread, so the value is waited for. The audio thread must still
    // be running, as its blocks go on sending.
    EXPECT_TRUE (dispatchUntil ([&] { return instrument->getEntryValue (level) == expected; }));

    running = false;
    audio.join();

    const auto writers = instrument->getWritingThreads();
    // With no writer recorded, the count below would be zero without proving anything.
    EXPECT_FALSE (writers.empty());
    EXPECT_EQ (std::count (writers.begin(), writers.end(), audioId.load()), 0) << "a device write on the audio thread";
}

//==============================================================================
// The backend holds its lock around every input callback and takes it to create or delete any
// port. A device change that held the device lock while opening or deleting a port would meet
// an input callback waiting for the device lock: each thread would wait for the other forever.

namespace
{
    // One way of changing devices, called on the test thread with rounds 0 to 299. The name labels
    // the watchdog and also becomes part of the test's name, so it may hold only letters, digits
    // and underscores.
    struct DeviceChangeCase
    {
        const char* name;
        std::function<void (ProcessorRig&, VirtualInstrumentDeviceAccess&, int round)> change;
    };

    class DeviceChangeUnderTraffic : public ::testing::TestWithParam<DeviceChangeCase>
    {};

    // Gives no device in each round that modulo divides, round 0 included, and the identifier
    // otherwise. With 2 the device closes and opens in turn; with 3 it is closed once and then
    // chosen twice in a row.
    juce::String maybe (const juce::String& identifier, int round, int modulo)
    {
        return round % modulo == 0 ? juce::String() : identifier;
    }
}

TEST_P (DeviceChangeUnderTraffic, NeverFreezes)
{
    // Declared before the rig because it must outlive it: the flood thread uses the instrument
    // until it is joined, and the last check asks it after the processor is gone.
    VirtualInstrumentDeviceAccess access;
    auto& instrument = access.getInstrument();
    auto rig = std::make_unique<ProcessorRig> (access);
    rig->openInstrument();

    std::atomic<bool> running { true };
    auto audio = rig->startAudioThread (running);

    // Controllers for the NRPN assembly, and notes and clock for the pass-through (on by default).
    std::thread flood ([&] {
        for (int i = 0; running; ++i)
        {
            instrument.sendNrpn (1 + i % 16, 229, i % 256);
            instrument.sendMessage (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
            instrument.sendMessage (juce::MidiMessage::midiClock());

            // The loop has no other pause, so this lets the instrument catch up and keeps what is
            // waiting to be sent from growing without limit.
            if (i % 50 == 0)
                instrument.waitUntilSent();
        }
    });

    {
        // The scope takes in the joins and the destruction of the rig as well as the rounds, since
        // a deadlock could show in any of them.
        const Watchdog watchdog (GetParam().name, 60);

        for (int round = 0; round < 300; ++round)
        {
            GetParam().change (*rig, access, round);
            rig->applyIncoming();
        }

        // The threads stop before the rig goes, because the audio thread is still calling its
        // processor until it is joined.
        running = false;
        flood.join();
        audio.join();
        rig.reset();
    }

    // Whatever the last round left open, destroying the processor must have closed it.
    EXPECT_EQ (instrument.getNumOpenInputs(), 0);
}

// Each case becomes a test of its own, named by the function at the end, such as
// DirectDevices/DeviceChangeUnderTraffic.NeverFreezes/OutputChange.
INSTANTIATE_TEST_SUITE_P (DirectDevices, DeviceChangeUnderTraffic, ::testing::Values (DeviceChangeCase { "OutputChange", [] (ProcessorRig& rig, VirtualInstrumentDeviceAccess&, int round) {
                                                                                                            rig.processor->setDirectMidiOutput (maybe (VirtualInstrument::outputIdentifier, round, 2));
                                                                                                        } },
                                                                                      DeviceChangeCase { "InputChange", [] (ProcessorRig& rig, VirtualInstrumentDeviceAccess&, int round) {
                                                                                                            rig.processor->setDirectMidiInput (maybe (VirtualInstrument::inputIdentifier, round, 2));
                                                                                                        } },
                                                                                      DeviceChangeCase { "BothChange", [] (ProcessorRig& rig, VirtualInstrumentDeviceAccess&, int round) {
                                                                                                            rig.processor->setDirectMidiOutput (maybe (VirtualInstrument::outputIdentifier, round, 2));
                                                                                                            // Against the output's period of 2, a period of 3
                                                                                                            // gives all four combinations within six rounds:
                                                                                                            // both closed in round 0, both open in 1, only the
                                                                                                            // input open in 2, only the output open in 3.
                                                                                                            rig.processor->setDirectMidiInput (maybe (VirtualInstrument::inputIdentifier, round, 3));
                                                                                                        } },
                                                                                      DeviceChangeCase { "StateRestore", [] (ProcessorRig& rig, VirtualInstrumentDeviceAccess&, int round) {
                                                                                                            // a state without devices, then one with both: every restore closes or opens both
                                                                                                            static juce::MemoryBlock withDevices, withoutDevices;

                                                                                                            // Round 0 finds both devices open, saves that state,
                                                                                                            // closes both and saves again. The two blocks are
                                                                                                            // static because later rounds need them in separate
                                                                                                            // calls.
                                                                                                            if (round == 0)
                                                                                                            {
                                                                                                                rig.processor->getStateInformation (withDevices);
                                                                                                                rig.processor->setDirectMidiOutput ({});
                                                                                                                rig.processor->setDirectMidiInput ({});
                                                                                                                rig.processor->getStateInformation (withoutDevices);
                                                                                                            }

                                                                                                            // Even rounds restore the devices and odd ones
                                                                                                            // remove them. Round 0 has just closed both, so
                                                                                                            // already the first restore has something to open.
                                                                                                            const auto& state = round % 2 == 0 ? withDevices : withoutDevices;
                                                                                                            rig.processor->setStateInformation (state.getData(), (int) state.getSize());
                                                                                                        } },
                                                                                      DeviceChangeCase { "ProcessorDestroyed", [] (ProcessorRig&, VirtualInstrumentDeviceAccess& access, int round) {
                                                                                                            // A second processor on the same instrument, opened and destroyed while traffic flows.
                                                                                                            if (round % 3 != 0)
                                                                                                                return;

                                                                                                            // Reached in rounds 0, 3 and so on up to 297, so 100
                                                                                                            // times. The second processor goes at the end of
                                                                                                            // this call, while the first keeps its devices and
                                                                                                            // its traffic.
                                                                                                            ProcessorRig second (access);
                                                                                                            second.openInstrument();
                                                                                                            second.runBlocks (2);
                                                                                                        } }),
                          [] (const ::testing::TestParamInfo<DeviceChangeCase>& param) { return std::string (param.param.name); });
