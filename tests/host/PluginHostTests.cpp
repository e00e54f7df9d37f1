// The built VST3 and LV2 bundles in a host of our own, checked the way a strict plug-in
// validator checks them. The plug-in runs with its own copy of JUCE, as in any host.

#include "PluginUnderTest.h"
#include "support/AllocationHooks.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace pluginhost;

namespace
{
    // Each test runs once for VST3 and once for LV2. GoogleTest makes a new fixture per test and
    // destroys it after the test body, so the instances a body holds go before the loader that
    // made them.
    class PluginHost : public ::testing::TestWithParam<Bundle>
    {
    protected:
        // A failed load is recorded here without stopping the test, and null comes back, so a
        // caller has to ASSERT on the result before it uses the instance.
        std::unique_ptr<juce::AudioPluginInstance> create (double sampleRate = 48000.0, int blockSize = 512)
        {
            juce::String error;
            auto instance = loader.create (GetParam(), sampleRate, blockSize, error);
            EXPECT_NE (instance, nullptr) << error;
            return instance;
        }

        static juce::MemoryBlock stateOf (juce::AudioPluginInstance& instance)
        {
            juce::MemoryBlock block;
            instance.getStateInformation (block);
            return block;
        }

        /** Runs blocks on a thread of its own, as a host's audio thread, while it lives. */
        class AudioThread
        {
        public:
            // The thread starts inside the constructor and keeps a reference to the instance.
            // Declare this object after the instance, so that it is destroyed, and its thread
            // joined, before the instance goes.
            AudioThread (juce::AudioPluginInstance& instanceToRun, int blockSize)
                : instance (instanceToRun),
                  thread ([this, blockSize] {
                      Block block (blockSize);

                      while (running)
                      {
                          // The buffer carries MIDI both ways. Without the clear, whatever the
                          // last block left in it would be fed back as input.
                          block.midi.clear();
                          block.midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0);
                          block.process (instance);
                          // Counted after the call returns, so a growing count shows that process
                          // calls are completing, not just starting.
                          ++blocks;
                          // A yield in place of a timed sleep runs the blocks back to back, which
                          // gives far more overlap with the other threads than a real device's
                          // pace would.
                          std::this_thread::yield();
                      }
                  })
            {
            }

            ~AudioThread()
            {
                // The flag has to fall before the join, or the loop would go on and the join would
                // wait for ever.
                running = false;
                thread.join();
            }

            std::atomic<int> blocks { 0 };

        private:
            juce::AudioPluginInstance& instance;
            std::atomic<bool> running { true };
            // Declared last because members are initialised in order of declaration: the lambda
            // reads blocks, instance and running as soon as the thread starts.
            std::thread thread;
        };

        Loader loader;
    };

    /** The plug-in's own state (JUCE's binary XML) with the choice of devices that are not
        here, as a host keeps it: as it is (VST3), or as the base64 text of an LV2 state. */
    juce::MemoryBlock withDevicesChosen (const juce::MemoryBlock& hostState)
    {
        const auto choose = [] (const juce::MemoryBlock& own) {
            juce::MemoryBlock result;

            // Bytes without JUCE's binary XML header give null here, and the result stays empty.
            // The caller takes an empty result as the sign to try the text form.
            if (auto xml = juce::AudioProcessor::getXmlFromBinary (own.getData(), (int) own.getSize()))
            {
                xml->setAttribute ("directMidiOutputIdentifier", "a device that is not here");
                xml->setAttribute ("directMidiInputIdentifier", "another device that is not here");
                juce::AudioProcessor::copyXmlToBinary (*xml, result);
            }

            return result;
        };

        if (auto direct = choose (hostState); ! direct.isEmpty())
            return direct;

        const auto text = hostState.toString();
        // The value is the first quoted text after this marker. The three searches run unguarded
        // and are checked together below, since a failed one gives -1.
        const auto start = text.indexOf ("StateString>");
        const auto open = text.indexOfChar (start, '"');
        const auto close = text.indexOfChar (open + 1, '"');

        if (start < 0 || open < 0 || close < 0)
            return {};

        juce::MemoryBlock own;

        // JUCE's own encoding puts the byte count and a dot before the characters, so text without
        // that prefix is refused.
        if (! own.fromBase64Encoding (text.substring (open + 1, close)))
            return {};

        const auto chosen = choose (own);

        if (chosen.isEmpty())
            return {};

        // The first piece keeps the opening quote and the last begins with the closing one, so the
        // new text may be longer or shorter than the old without disturbing the rest of the state.
        const auto changed = text.substring (0, open + 1) + chosen.toBase64Encoding() + text.substring (close);
        return { changed.toRawUTF8(), changed.getNumBytesAsUTF8() };
    }

    juce::MidiBuffer someMidi (int blockSize)
    {
        // Controllers 99 and 98 select number 1 * 128 + 103 = 231, and 6 and 38 give the value 1 *
        // 128 + 0 = 128. All four share one position, where the buffer keeps them in the order
        // added. With 32 samples the events fall at 0, 8 and 31, so the last is still inside the
        // block.
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 99, 1), blockSize / 4);   // an NRPN, as the instrument sends one
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 98, 103), blockSize / 4);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 6, 1), blockSize / 4);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 38, 0), blockSize / 4);
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), blockSize - 1);
        return midi;
    }
}

//==============================================================================
TEST_P (PluginHost, DescribesItselfAndItsBuses)
{
    juce::String error;
    const auto description = loader.describe (GetParam(), error);
    // A failed describe returns an empty description, so the identifier tells success from
    // failure.
    ASSERT_TRUE (description.fileOrIdentifier.isNotEmpty()) << error;

    EXPECT_EQ (description.name, "Orvane Control");
    EXPECT_EQ (description.manufacturerName, "Orvane Control");
    EXPECT_EQ (description.pluginFormatName, GetParam().formatName);

    auto instance = create();
    ASSERT_NE (instance, nullptr);
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_TRUE (instance->producesMidi());
    EXPECT_EQ (instance->getTotalNumInputChannels(), 0);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (instance->getLatencySamples(), 0);
    // A lower bound, because a format may add parameters to the plug-in's own.
    EXPECT_GE (instance->getParameters().size(), 246);
    // Other tests look up these two names and use the result without a null check, so a renamed
    // parameter shows here as a plain failure.
    EXPECT_NE (findParameter (*instance, "Algorithm"), nullptr);
    EXPECT_NE (findParameter (*instance, "Host MIDI Output Compatibility"), nullptr);
}

TEST_P (PluginHost, ProcessesSilentlyAtEveryRateAndBlockSizeWithMidiIn)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const auto size : { 32, 64, 128, 256, 512, 1024, 2048, 4096 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, " + juce::String (size));
            auto instance = create (rate, size);
            ASSERT_NE (instance, nullptr);
            Block block (size);

            // Several blocks in a row, so that output which starts late is caught too. The MIDI is
            // built anew each time because the call before may have emptied the buffer.
            for (int i = 0; i < 8; ++i)
            {
                block.midi = someMidi (size);
                block.audio.setSample (0, 0, 1.0f);   // what the host left in the buffer
                instance->processBlock (block.audio, block.midi);
            }

            // This overload takes a start and a length and covers all channels, so the 1.0 written
            // above would show as a magnitude of 1 if the plug-in left its output untouched. The
            // next line names channel 1 explicitly.
            EXPECT_EQ (block.audio.getMagnitude (0, size), 0.0f);
            EXPECT_EQ (block.audio.getMagnitude (1, 0, size), 0.0f);
            EXPECT_TRUE (block.midi.isEmpty());   // HOST OUT is off: the host's MIDI output stays empty
            instance->releaseResources();
        }
    }
}

TEST_P (PluginHost, EveryParameterSetFromTwoThreadsAtOnceWhileProcessing)
{
    auto instance = create (48000.0, 64);
    ASSERT_NE (instance, nullptr);
    const AudioThread audio (*instance, 64);

    // Spreads the values over the range and shifts them with the seed: 0.11 gives 0.11, 0.48,
    // 0.85, then 1.22 wrapped to 0.22. The index is local, so both threads can run this at once.
    const auto setAll = [&instance] (float seed) {
        auto i = 0;

        for (auto* parameter : instance->getParameters())
            parameter->setValueNotifyingHost (std::fmod (seed + 0.37f * (float) i++, 1.0f));
    };

    std::thread second ([&] {
        for (int round = 0; round < 20; ++round)
            setAll (0.11f * (float) round);
    });

    // This thread also runs the message loop, so it has to pump between rounds while the second
    // thread keeps writing.
    for (int round = 0; round < 20; ++round)
    {
        setAll (0.07f * (float) round);
        EXPECT_TRUE (flushMessageQueue (1));   // what the changes posted runs between rounds
    }

    second.join();

    for (auto* parameter : instance->getParameters())
    {
        // Which thread wrote last is not predictable, so the range is checked and not a particular
        // value.
        EXPECT_GE (parameter->getValue(), 0.0f) << parameter->getName (100);
        EXPECT_LE (parameter->getValue(), 1.0f) << parameter->getName (100);
    }

    // Read after both writers have finished, so the blocks counted from here show that processing
    // outlived the changes.
    const auto before = audio.blocks.load();
    EXPECT_TRUE (dispatchUntil ([&] { return audio.blocks.load() > before + 10; }));   // still processing
}

TEST_P (PluginHost, StateSavedRestoredAndSavedAgainIsByteIdentical)
{
    auto instance = create();
    ASSERT_NE (instance, nullptr);

    for (const auto& [name, value] : { std::pair { "Algorithm", 0.6f }, { "Fine Tune", 0.3f }, { "Glide", 0.8f } })
        findParameter (*instance, name)->setValueNotifyingHost (value);

    const auto saved = stateOf (*instance);
    ASSERT_GT (saved.getSize(), 0u);

    // A new instance starts from its defaults, so equal bytes mean that the three changed values
    // travelled in the state. The restore into the first instance then checks that recalling a
    // state over itself alters nothing.
    auto restored = create();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (stateOf (*restored), saved);

    instance->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (stateOf (*instance), saved);
}

TEST_P (PluginHost, EditorOpenedAndClosedRepeatedlyWhileProcessing)
{
    auto instance = create (48000.0, 128);
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());
    const AudioThread audio (*instance, 128);
    // Without a display the editor is still made and closed in each round, but not put on screen.
    const auto hasDisplay = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;

    for (int round = 0; round < 4; ++round)
    {
        // This returns the editor already open if there is one, so each round has to close its own
        // for the next to get a new one. The caller owns the result.
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_GE (editor->getWidth(), 850);
        EXPECT_GE (editor->getHeight(), 200);

        if (hasDisplay)
        {
            editor->addToDesktop (0);   // a plain window: a bare X server has no window manager to decorate it
            editor->setVisible (true);
            EXPECT_TRUE (dispatchUntil ([&] { return editor->isShowing(); }));
            EXPECT_TRUE (flushMessageQueue());   // what opening posted (its first paint among it) runs
        }

        closeHostedEditor (*instance, std::move (editor));
    }

    const auto before = audio.blocks.load();
    EXPECT_TRUE (dispatchUntil ([&] { return audio.blocks.load() > before + 10; }));
}

TEST_P (PluginHost, TheEditorFollowsAHostThatResizesItsWindow)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    auto instance = create (48000.0, 128);
    ASSERT_NE (instance, nullptr);
    // Declared after the instance, so a failed ASSERT that leaves the test early still deletes the
    // editor first.
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (0);
    editor->setVisible (true);
    ASSERT_TRUE (dispatchUntil ([&] { return editor->isShowing(); }));
    ASSERT_TRUE (flushMessageQueue());
    const auto initial = editor->getBounds();

    // A resize can go back and forth between host and plug-in through several messages. The size
    // counts as settled when one flush leaves the bounds as they were: if the height changes in
    // round one and holds in round two, the second returns true. Twenty rounds of change mean the
    // two sides keep answering each other.
    const auto settle = [&] {
        auto previous = editor->getBounds();

        for (int round = 0; round < 20; ++round)
        {
            EXPECT_TRUE (flushMessageQueue());

            if (editor->getBounds() == previous)
                return true;

            previous = editor->getBounds();
        }

        return false;
    };

    // JUCE's VST3 hosting takes the size a plug-in asks for; its LV2 hosting keeps the size it
    // set, and the editor inside then scrolls. Either way the size settles.
    const auto followsPlugIn = juce::String (GetParam().formatName) == "VST3";

    editor->setSize (initial.getWidth() + 300, initial.getHeight());
    EXPECT_TRUE (settle()) << "wider";
    EXPECT_EQ (editor->getBounds().getHeight(), initial.getHeight()) << "wider: the rows still fit in one";

    // Measured from the initial width, not the widened one, so this step takes 600 pixels off at
    // once.
    editor->setSize (initial.getWidth() - 300, initial.getHeight());
    EXPECT_TRUE (settle()) << "narrower";

    if (followsPlugIn)
    {
        EXPECT_GT (editor->getHeight(), initial.getHeight()) << "narrower: the rows wrap and the editor asks for their height";
        EXPECT_GE (editor->getWidth(), 850) << "no narrower than the editor's narrowest";
    }

    // The same width has to bring back the same height, so nothing of the wrapped layout may
    // linger.
    editor->setSize (initial.getWidth(), initial.getHeight());
    EXPECT_TRUE (settle()) << "back";
    EXPECT_EQ (editor->getBounds().getWidth(), initial.getWidth());
    EXPECT_EQ (editor->getBounds().getHeight(), initial.getHeight());
    EXPECT_TRUE (editor->isShowing());

    closeHostedEditor (*instance, std::move (editor));
}

TEST_P (PluginHost, TheProcessCallNeitherAllocatesNorFrees)
{
    // Without the hooks nothing would be counted, and the zero checks at the end would prove
    // nothing.
    ASSERT_TRUE (AllocationHooks::areInstalled());
    auto instance = create (48000.0, 256);
    ASSERT_NE (instance, nullptr);
    Block block (256);
    auto* glide = findParameter (*instance, "Glide");

    for (int i = 0; i < 20; ++i)   // the first blocks (the host's own lists too) may set things up
    {
        glide->setValueNotifyingHost ((float) (i % 16) / 15.0f);
        block.midi = someMidi (256);
        // The assignment above replaces the buffer's storage, so the room is reserved again each
        // time. Otherwise events added by the plug-in could make the host's buffer grow inside the
        // call.
        block.midi.ensureSize (2048);
        block.process (*instance);
    }

    long allocations = 0, deallocations = 0;

    for (int i = 0; i < 200; ++i)
    {
        // Steps from 0 to 1 in fifteenths and starts again, 15/15 being followed by 0/15, so each
        // block has a changed value to deal with.
        glide->setValueNotifyingHost ((float) (i % 16) / 15.0f);   // automation between blocks
        block.midi = someMidi (256);
        block.midi.ensureSize (2048);
        // Made after the host's own preparation, so that building the MIDI and setting the
        // parameter stay out of the count.
        const AllocationHooks::Counter counter;
        block.process (*instance);
        allocations += counter.getAllocations();
        deallocations += counter.getDeallocations();
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (deallocations, 0);
}

TEST_P (PluginHost, AutomationReachesTheInstrumentThroughTheHostAndARecallPushesOneDump)
{
    auto instance = create();
    ASSERT_NE (instance, nullptr);
    Block block (512);

    findParameter (*instance, "Host MIDI Output Compatibility")->setValueNotifyingHost (1.0f);
    // The condition does work of its own: each check processes one block, with the message loop
    // running in between. It stops at the first block with output, and the clear ensures that the
    // buffer then holds that block's events alone.
    EXPECT_TRUE (dispatchUntil ([&] {   // the connect rule of a host (SEND) pushes the sound
        block.midi.clear();
        block.process (*instance);
        return ! block.midi.isEmpty();
    }));
    ASSERT_EQ (block.midi.getNumEvents(), 1);
    // The message owns a copy of its bytes, so it outlives the clears below and can be compared at
    // the end.
    const auto dump = (*block.midi.begin()).getMessage();
    EXPECT_TRUE (dump.isSysEx());

    // automation from the host, as the instrument's NRPN at the start of the next block
    findParameter (*instance, "Algorithm")->setValueNotifyingHost (1.0f);
    block.midi.clear();
    // No message loop runs between the change and this block, so the change has to reach the
    // output without its help.
    block.process (*instance);
    // The list must match exactly, so a second NRPN would fail too. The top of the range is step
    // 7, sent as 7 * 32 = 224, which is 1 and 96 in the two data bytes.
    EXPECT_EQ (decodeNrpns (block.midi), (std::vector<std::pair<int, int>> { { 231, 7 * 32 } }));
    EXPECT_EQ ((*block.midi.begin()).samplePosition, 0);

    // a project recalled into a new instance: the sound goes out as one dump
    const auto saved = stateOf (*instance);
    // The host output setting is not switched on for this instance. It has to arrive with the
    // state, or no dump would come out.
    auto recalled = create();
    ASSERT_NE (recalled, nullptr);
    recalled->setStateInformation (saved.getData(), (int) saved.getSize());
    block.midi.clear();
    block.process (*recalled);
    ASSERT_EQ (block.midi.getNumEvents(), 1);
    const auto recalledDump = (*block.midi.begin()).getMessage();
    ASSERT_TRUE (recalledDump.isSysEx());
    EXPECT_NE (juce::MemoryBlock (recalledDump.getRawData(), (size_t) recalledDump.getRawDataSize()),
               juce::MemoryBlock (dump.getRawData(), (size_t) dump.getRawDataSize()));   // with the new algorithm
}

TEST_P (PluginHost, ASecondInstanceAlongsideIsIndependent)
{
    auto first = create (48000.0, 64);
    auto second = create (48000.0, 64);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    findParameter (*first, "Algorithm")->setValueNotifyingHost (1.0f);
    Block block (64);   // an LV2 plug-in takes a host's changes with its next block
    block.process (*first);
    // Both instances get a block, so a change that leaked into the second would have had its
    // chance to show.
    block.process (*second);
    EXPECT_EQ (findParameter (*second, "Algorithm")->getValue(), 0.0f);
    EXPECT_NE (stateOf (*first), stateOf (*second));

    const AudioThread audioFirst (*first, 64);
    const AudioThread audioSecond (*second, 64);
    EXPECT_TRUE (dispatchUntil ([&] { return audioFirst.blocks.load() > 100 && audioSecond.blocks.load() > 100; }));
}

TEST_P (PluginHost, InstancesMadeAndDeletedInAnyOrderLeaveNothingBehind)
{
    // The first instance loads the module and starts what it shares between instances.
    {
        // Deleted at the end of this scope, before the counts below are taken, so they include
        // what the module keeps but not an instance.
        auto warmUp = create();
        ASSERT_NE (warmUp, nullptr);
    }

    const auto threads = countThreads();
    const auto files = countOpenFiles();

    for (int round = 0; round < 3; ++round)
    {
        std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;

        for (int i = 0; i < 4; ++i)
            instances.push_back (create (48000.0, 64));

        Block block (64);

        for (auto& instance : instances)
            block.process (*instance);

        // The vector now holds the third, second, first and fourth instance made.
        std::swap (instances[0], instances[2]);   // deleted in another order than made
        instances.clear();
    }

    // Threads and files may take a moment to go, so this waits instead of comparing once. Fewer
    // than before is accepted. The twelve instances make even a small leak per instance stand out.
    EXPECT_TRUE (dispatchUntil ([&] { return countThreads() <= threads && countOpenFiles() <= files; }))
        << countThreads() << " threads (were " << threads << "), " << countOpenFiles() << " files (were " << files << ")";
}

TEST_P (PluginHost, DevicesChosenAndTheInstanceDeletedOnAThreadOfTheHostsOwn)
{
    // (CTest fails the run on any JUCE assertion the plug-in prints: a Debug plug-in must make
    // none through open, use and close.)
    auto instance = create();
    ASSERT_NE (instance, nullptr);

    const auto chosen = withDevicesChosen (stateOf (*instance));
    ASSERT_FALSE (chosen.isEmpty());
    instance->setStateInformation (chosen.getData(), (int) chosen.getSize());

    Block block (512);
    block.process (*instance);

    std::atomic<bool> deleted { false };
    // The deletion may need the message thread, so this thread keeps dispatching meanwhile. Going
    // straight to the join could leave each waiting for the other.
    std::thread host ([&] {
        instance.reset();
        deleted = true;
    });
    // EXPECT and not ASSERT: an early return would destroy a thread that is still joinable, which
    // ends the whole process.
    EXPECT_TRUE (dispatchUntil ([&] { return deleted.load(); }, 30000));
    host.join();
    EXPECT_TRUE (flushMessageQueue());
}

INSTANTIATE_TEST_SUITE_P (Formats, PluginHost, ::testing::ValuesIn (getBundles()),
                          [] (const auto& testInfo) { return std::string (testInfo.param.formatName); });
