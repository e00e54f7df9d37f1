// Sending does not need a sound card: with no audio blocks the fallback thread runs the send
// step, and hands it back to the blocks when they run.

#include "support/ProcessorFixture.h"

#include <random>

namespace
{
    /** A processor as the standalone makes one when no audio device opens: prepareToPlay and
        processBlock are never called. */
    class Sending : public ::testing::Test
    {
    protected:
        Sending()
        {
            auto access = std::make_unique<VirtualInstrumentDeviceAccess>();
            instrument = &access->getInstrument();
            processor = std::make_unique<OrvaneControlAudioProcessor> (std::move (access));
            instrument->setRecording (true);
        }

        void set (const juce::String& id, float value)
        {
            auto* p = processor->getParameters().getParameter (id);
            p->setValueNotifyingHost (p->convertTo0to1 (value));
        }

        int deviceValue (const juce::String& id, float value) const
        {
            return findParameterSpec (id)->toDeviceValue (value);
        }

        bool instrumentReaches (const juce::String& id, float value)
        {
            const auto index = ProcessorRig::indexOf (id);
            const auto expected = deviceValue (id, value);
            return dispatchUntil ([&] { return instrument->getEntryValue (index) == expected; });
        }

        int countNrpnsFor (int number) const
        {
            int count = 0, msb = -1, lsb = -1;

            for (const auto& m : instrument->getReceivedMessages())
            {
                if (! m.isController())
                    continue;

                if (m.getControllerNumber() == 99)
                    msb = m.getControllerValue();
                if (m.getControllerNumber() == 98)
                    lsb = m.getControllerValue();
                if (m.getControllerNumber() == 38 && msb * 128 + lsb == number)
                    ++count;
            }

            return count;
        }

        void processBlock (int blockSize = 256)
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            processor->processBlock (buffer, midi);
        }

        VirtualInstrument* instrument = nullptr;
        std::unique_ptr<OrvaneControlAudioProcessor> processor;
    };
}

TEST_F (Sending, EditsDumpRequestsAndPushesLeaveWithNoAudioBlockAtAll)
{
    processor->setDirectMidiOutput (VirtualInstrument::outputIdentifier);
    processor->setDirectMidiInput (VirtualInstrument::inputIdentifier);

    // the connect rule (RECEIVE) asks for the instrument's sound first
    EXPECT_TRUE (dispatchUntil ([&] { return instrument->getNumDumpRequestsReceived() == 1; }));

    set ("feedback", 5.0f);
    EXPECT_TRUE (instrumentReaches ("feedback", 5.0f));
    EXPECT_TRUE (processor->isSendingWithoutAudio());

    // REQUEST DUMP: the request leaves and the answer comes back and is applied
    instrument->setEntryValue (ProcessorRig::indexOf ("volume"), deviceValue ("volume", 40.0f));
    processor->requestPatchDump();
    EXPECT_TRUE (dispatchUntil ([&] { return instrument->getNumDumpRequestsReceived() == 2; }));
    EXPECT_TRUE (dispatchUntil ([&] { return juce::exactlyEqual (processor->getParameters().getRawParameterValue ("volume")->load(), 40.0f); }));

    // PUSH ALL
    set ("glide", 12.0f);
    processor->pushPatchDump();
    EXPECT_TRUE (dispatchUntil ([&] { return instrument->getNumDumpsReceived() == 1; }));
    EXPECT_TRUE (instrumentReaches ("glide", 12.0f));
}

TEST_F (Sending, BlocksTakeOverAndNothingIsSentTwiceOrLost)
{
    processor->setDirectMidiOutput (VirtualInstrument::outputIdentifier);
    set ("feedback", 3.0f);
    ASSERT_TRUE (instrumentReaches ("feedback", 3.0f));

    std::atomic<bool> running { true };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;

        while (running)
        {
            processor->processBlock (buffer, midi);
            std::this_thread::yield();
        }
    });

    EXPECT_TRUE (dispatchUntil ([&] { return ! processor->isSendingWithoutAudio(); }));

    for (int value = 0; value < 8; ++value)
    {
        set ("feedback", (float) value);
        EXPECT_TRUE (instrumentReaches ("feedback", (float) value));
    }

    running = false;
    audio.join();

    // one NRPN per change: the first before the blocks, then values 0..7 (3 is a change again)
    EXPECT_EQ (countNrpnsFor (findParameterSpec ("feedback")->nrpn), 9);
}

// Blocks that start and stop, while single changes are made one at a time: each one arrives
// with no further edit to carry it, whoever runs the send step at that moment.
TEST_F (Sending, EverySingleChangeArrivesWhileBlocksStartAndStop)
{
    processor->setDirectMidiOutput (VirtualInstrument::outputIdentifier);
    instrument->setRecording (false);

    std::atomic<bool> running { true };
    std::thread audio ([&] {
        std::mt19937 rng (5);
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;

        while (running)
        {
            // a burst of blocks, then a pause long enough for the fallback to take over
            const auto blocks = std::uniform_int_distribution<int> (1, 400) (rng);

            for (int i = 0; i < blocks && running; ++i)
                processor->processBlock (buffer, midi);

            const auto pauseUntil = juce::Time::getMillisecondCounterHiRes()
                                    + std::uniform_int_distribution<int> (0, 2 * DirectOutputWriter::silenceBeforeTakingOverMs) (rng);

            while (running && juce::Time::getMillisecondCounterHiRes() < pauseUntil)
                std::this_thread::yield();
        }
    });

    const auto rounds = std::getenv ("ORVANE_STRESS_SECONDS") != nullptr ? 600 : 150;

    for (int round = 0; round < rounds; ++round)
    {
        const auto value = (float) ((round * 37) % 64);
        set ("op1_level", value);
        ASSERT_TRUE (instrumentReaches ("op1_level", value)) << "round " << round;
    }

    running = false;
    audio.join();
}
