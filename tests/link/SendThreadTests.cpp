// One send thread writes to the devices: the audio thread, the MIDI input thread, the message
// thread and a host's thread only hand over what is to be sent, and none of them waits for an
// output, however long its writes take.

#include "support/ProcessorFixture.h"

#include <thread>

namespace
{
    struct ThreadCase
    {
        const char* name;

        /** Makes traffic from one kind of thread; returns that thread's id. */
        std::function<std::thread::id (ProcessorRig&)> traffic;
    };

    class SendThread : public ::testing::TestWithParam<ThreadCase>
    {
    };

    std::thread::id onAudioThread (ProcessorRig& rig)
    {
        std::atomic<bool> running { true };
        std::thread::id audioId;
        auto audio = std::thread ([&] {
            audioId = std::this_thread::get_id();
            juce::AudioBuffer<float> buffer (2, 64);
            juce::MidiBuffer midi;

            while (running)
                rig.processor->processBlock (buffer, midi);
        });

        for (int i = 0; i < 200; ++i)
            rig.set ("op1_level", (float) (i % 64));

        rig.processor->pushPatchDump();
        const auto level = ProcessorRig::indexOf ("op1_level");
        EXPECT_TRUE (dispatchUntil ([&] { return rig.instrument->getEntryValue (level) == getParameterCatalogue()[level].toDeviceValue (199 % 64)
                                                 && rig.instrument->getNumDumpsReceived() > 0; }));
        running = false;
        audio.join();
        return audioId;
    }

    std::thread::id onMidiInputThread (ProcessorRig& rig)
    {
        // notes pass through (PASS MIDI is on by default), from the instrument's own thread
        std::thread::id inputId;
        rig.instrument->sendMessage (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90));
        rig.instrument->waitUntilSent();
        EXPECT_TRUE (dispatchUntil ([&] {
            const auto received = rig.instrument->getReceivedMessages();
            return std::any_of (received.begin(), received.end(), [] (const juce::MidiMessage& m) { return m.isNoteOn(); });
        }));

        // the thread that delivered: the instrument's, as a backend's input thread
        struct Probe final : public juce::MidiInputCallback
        {
            void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override { id = std::this_thread::get_id(); }
            std::atomic<std::thread::id> id;
        } probe;

        auto input = rig.instrument->createInputDevice (probe);
        input->start();
        rig.instrument->sendMessage (juce::MidiMessage::midiClock());
        rig.instrument->waitUntilSent();
        inputId = probe.id.load();
        return inputId;
    }

    std::thread::id onMessageThread (ProcessorRig& rig)
    {
        // no audio blocks: the send thread runs the send step itself
        rig.set ("feedback", 5.0f);
        rig.processor->pushPatchDump();
        EXPECT_TRUE (dispatchUntil ([&] { return rig.instrument->getNumDumpsReceived() > 0; }));
        return std::this_thread::get_id();
    }

    std::thread::id onHostStateThread (ProcessorRig& rig)
    {
        // a host saves and restores from a thread of its own; the restore goes out as a dump
        rig.set ("glide", 9.0f);
        juce::MemoryBlock state;
        std::thread::id hostId;
        auto host = std::thread ([&] {
            hostId = std::this_thread::get_id();
            rig.processor->getStateInformation (state);
        });
        host.join();
        rig.set ("glide", 2.0f);

        std::atomic<bool> restored { false };
        host = std::thread ([&] {
            rig.processor->setStateInformation (state.getData(), (int) state.getSize());
            restored = true;
        });
        EXPECT_TRUE (dispatchUntil ([&] { return restored.load(); }));
        host.join();
        EXPECT_TRUE (dispatchUntil ([&] { return rig.instrument->getNumDumpsReceived() > 0; }));
        return hostId;
    }
}

TEST_P (SendThread, NoOtherThreadWritesToTheOutput)
{
    ProcessorRig rig;
    rig.openInstrument();
    rig.instrument->setRecording (true);
    ASSERT_TRUE (flushMessageQueue());
    rig.instrument->clearReceivedMessages();

    const auto other = GetParam().traffic (rig);
    rig.waitUntilWritten();

    const auto writers = rig.instrument->getWritingThreads();
    ASSERT_FALSE (writers.empty());
    EXPECT_EQ (writers.size(), 1u) << "one thread writes";

    for (const auto& writer : writers)
    {
        EXPECT_NE (writer, other) << GetParam().name;
        EXPECT_NE (writer, std::this_thread::get_id()) << "the message thread";
    }
}

INSTANTIATE_TEST_SUITE_P (SendThread, SendThread,
                          ::testing::Values (ThreadCase { "Audio", onAudioThread }, ThreadCase { "MidiInput", onMidiInputThread },
                                             ThreadCase { "Message", onMessageThread }, ThreadCase { "HostState", onHostStateThread }),
                          [] (const ::testing::TestParamInfo<ThreadCase>& param) { return std::string (param.param.name); });

// An output whose writes do not return (a driver that waits): the blocks go on, and what they
// sent waits in the send thread's queue until the output takes it.
TEST_F (ProcessorFixture, ABlockNeverWaitsForTheOutput)
{
    processor->setSendingWithoutAudioEnabled (false);
    openInstrument();
    runBlocks (2);
    instrument->clearReceivedMessages();

    instrument->setOutputsHeld (true);
    const Watchdog watchdog ("blocks while the output is held", 60);

    for (int i = 0; i < 64; ++i)
        set (getParameterCatalogue()[indexOf ("op0_level") + (size_t) i % 40].id, (float) (i % 16));

    processor->pushPatchDump();
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    for (int block = 0; block < 100; ++block)
        processor->processBlock (buffer, midi);   // each returns although nothing could be written

    EXPECT_TRUE (dispatchUntil ([&] { return instrument->getNumWritesWaiting() == 1; })) << "the send thread waits, in its write";
    EXPECT_FALSE (processor->waitUntilWritten (0)) << "what the blocks sent waits in the queue";

    instrument->setOutputsHeld (false);
    runBlocks (40);
    settle();
    EXPECT_EQ (instrument->getNumDumpsReceived(), 1);
    EXPECT_TRUE (screenEqualsInstrument (*this));
}

// Host automation on the audio thread while the message thread makes, undoes and redoes steps.
TEST_F (ProcessorFixture, AutomationOnTheAudioThreadMeetsUndoSafely)
{
    processor->setSendingWithoutAudioEnabled (false);
    openInstrument();
    std::atomic<bool> running { true };

    auto audio = std::thread ([&] {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;

        for (int i = 0; running; ++i)
        {
            set ("glide", (float) (i % 16));     // automation, as a host sets it inside its process call
            set ("arp_length", (float) (i % 16));
            processor->processBlock (buffer, midi);
        }
    });

    auto& history = processor->getEditHistory();
    auto& level = parameter ("op2_level");

    for (int i = 0; i < 300; ++i)
    {
        level.beginChangeGesture();
        level.setValueNotifyingHost ((float) (i % 10) / 10.0f);
        level.endChangeGesture();

        if (i % 3 == 0)
            history.undo();
        if (i % 5 == 0)
            history.redo();

        applyIncoming();
    }

    running = false;
    audio.join();
    EXPECT_TRUE (history.canUndo());
}

// One instance's output that does not take its messages (a driver that waits) holds up no
// other instance, and removing that instance waits for nothing: its last note-offs are written
// once the device takes them.
TEST (SendThreadInstances, AnOutputThatWaitsHoldsUpNoOtherInstanceAndNoRemoval)
{
    VirtualInstrumentDeviceAccess stuckAccess, freeAccess;
    auto& stuck = stuckAccess.getInstrument();
    auto stuckRig = std::make_unique<ProcessorRig> (stuckAccess);
    ProcessorRig freeRig (freeAccess);

    for (auto* rig : { stuckRig.get(), &freeRig })
    {
        rig->openInstrument();
        rig->settle();
    }

    const Watchdog watchdog ("an output that waits", 120);
    stuck.setOutputsHeld (true);
    stuckRig->processor->getNotePlayer().noteOn (64, 0.8f);
    stuckRig->set ("algorithm", 5.0f);
    ASSERT_TRUE (dispatchUntil ([&] { return stuck.getNumWritesWaiting() == 1; })) << "the stuck output's writer waits in its write";

    // the other instance's edits and notes reach its instrument all the while
    freeRig.set ("feedback", 6.0f);
    freeRig.processor->getNotePlayer().noteOn (60, 0.8f);
    freeRig.settle();
    EXPECT_TRUE (screenEqualsInstrument (freeRig));
    EXPECT_TRUE (freeRig.instrument->isNoteHeld (1, 60));

    // the stuck instance goes, on a host's thread, and nothing waits for its device
    std::atomic<bool> removed { false };
    std::thread host ([&] {
        stuckRig.reset();
        removed = true;
    });
    EXPECT_TRUE (dispatchUntil ([&] { return removed.load(); })) << "removing the instance waited for its device";
    host.join();
    EXPECT_EQ (stuck.getNumWritesWaiting(), 1);

    // once the device takes them, the retired writer writes what it was given: the note ends
    stuck.setOutputsHeld (false);
    EXPECT_TRUE (dispatchUntil ([&] { stuck.waitUntilReceived(); return stuck.getNumSoundingNotes() == 0 && stuck.getNumNotesPlayed() == 1; }));
}

// Messages dropped on a full queue are not silent: the status line and the log count them.
TEST_F (ProcessorFixture, MessagesLostOnTheWayAreToldOnTheStatusLine)
{
    openInstrument();
    settle();
    const Watchdog watchdog ("a flooded output", 120);
    instrument->setOutputsHeld (true);
    auto& notes = processor->getNotePlayer();

    // far more than the output's queue holds while the device takes nothing
    for (int i = 0; i < 60000; ++i)
    {
        notes.noteOn (60 + i % 12, 0.5f);
        notes.noteOff (60 + i % 12);

        if (i % 500 == 0)
            processor->waitUntilHandedOver (1000);
    }

    EXPECT_TRUE (dispatchUntil ([&] {
        applyIncoming();
        return processor->getLinkStatusText().startsWith ("MIDI out is full: ");
    })) << processor->getLinkStatusText();
    EXPECT_TRUE (processor->getLinkStatusText().endsWith (" messages lost")) << processor->getLinkStatusText();

    // once the output takes messages again, All notes off ends what the lost note-offs left
    instrument->setOutputsHeld (false);
    settle();
    notes.sendAllNotesOff();
    settle();
    EXPECT_EQ (instrument->getNumSoundingNotes(), 0);
}
