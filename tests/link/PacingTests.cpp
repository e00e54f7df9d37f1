// Pacing for a 5-pin DIN link: over any simulated second, at any block size, what is sent stays
// within the cap (give or take the one message that may overdraw it), and every latest value
// still arrives.

#include "support/ProcessorFixture.h"

namespace
{
    using Pacing = LinkSettings::Pacing;

    class DinPacing : public ProcessorFixture, public ::testing::WithParamInterface<int>
    {
    protected:
        DinPacing()
        {
            processor->setSendingWithoutAudioEnabled (false);   // simulated time only
            processor->setDirectMidiOutput (VirtualInstrument::outputIdentifier);
        }

        size_t bytesReceived()
        {
            size_t total = 0;

            for (const auto& m : instrument->getReceivedMessages())
                total += (size_t) m.getRawDataSize();

            return total;
        }

        /** Runs blocks for this many seconds of audio at 48 kHz. */
        void runSeconds (double seconds, int blockSize)
        {
            runBlocks (juce::roundToInt (seconds * 48000.0 / blockSize), blockSize);
            instrument->waitUntilReceived();
        }
    };

    constexpr int largestMessage = 923;   // a patch dump with sixteen steps
}

TEST_P (DinPacing, TheCapHoldsOverEverySecondAndEveryLatestValueArrives)
{
    const auto blockSize = GetParam();
    processor->setPacing (Pacing::din);
    const auto cap = (size_t) LinkSettings::dinBytesPerSecond;

    // a burst: every ungated entry changed twice, and a pushed dump in the middle
    const auto& catalogue = getParameterCatalogue();
    std::vector<size_t> edited;

    for (size_t i = 0; i < catalogue.size() && true; ++i)
        if (catalogue[i].nrpn >= 0 && catalogue[i].conditionId.isEmpty() && catalogue[i].encoding != DeviceEncoding::Step)
            edited.push_back (i);

    for (auto i : edited)
        set (catalogue[i].id, catalogue[i].minValue);

    processor->pushPatchDump();

    for (auto i : edited)
        set (catalogue[i].id, catalogue[i].maxValue);

    // second by second, never more than the cap and one message
    size_t previous = 0;

    for (int second = 0; second < 4; ++second)
    {
        runSeconds (1.0, blockSize);
        const auto now = bytesReceived();
        EXPECT_LE (now - previous, cap + largestMessage) << "second " << second << " at " << blockSize << " samples";
        previous = now;
    }

    EXPECT_LE (bytesReceived(), 4 * cap + largestMessage);
    EXPECT_EQ (instrument->getNumDumpsReceived(), 1);

    for (auto i : edited)
        EXPECT_EQ (instrument->getEntryValue (i), catalogue[i].toDeviceValue (catalogue[i].maxValue)) << catalogue[i].id;
}

TEST_P (DinPacing, AdumpTakesItsTimeAndTheValuesWait)
{
    const auto blockSize = GetParam();
    processor->setPacing (Pacing::din);
    processor->pushPatchDump();
    set ("volume", 10.0f);

    // The dump (891 bytes and two per step) goes out whole, then nothing for about 0.3 s.
    runSeconds (0.1, blockSize);
    EXPECT_EQ (instrument->getNumDumpsReceived(), 1);
    EXPECT_NE (instrument->getEntryValue (indexOf ("volume")), findParameterSpec ("volume")->toDeviceValue (10.0f));

    runSeconds (0.4, blockSize);
    EXPECT_EQ (instrument->getEntryValue (indexOf ("volume")), findParameterSpec ("volume")->toDeviceValue (10.0f));
}

TEST_P (DinPacing, AKeyboardPlayedDuringADumpIsNotHeldBackAndTheCapCountsIt)
{
    const auto blockSize = GetParam();
    processor->setPacing (Pacing::din);
    processor->setKeyboardMidiInput (VirtualInstrument::keyboardIdentifier);
    const auto cap = (size_t) LinkSettings::dinBytesPerSecond;

    processor->pushPatchDump();
    set ("volume", 10.0f);
    runBlocks (1, blockSize);
    instrument->waitUntilReceived();
    ASSERT_EQ (instrument->getNumDumpsReceived(), 1);

    // No simulated time passes: the notes follow the dump at once, ahead of the paced edit.
    for (int note = 40; note < 100; ++note)
        instrument->playOnKeyboard (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100));

    ASSERT_TRUE (dispatchUntil ([&] { return instrument->getNumHeldNotes() == 60; }));
    EXPECT_NE (instrument->getEntryValue (indexOf ("volume")), findParameterSpec ("volume")->toDeviceValue (10.0f));

    for (int note = 40; note < 100; ++note)
        instrument->playOnKeyboard (juce::MidiMessage::noteOff (1, note));

    ASSERT_TRUE (dispatchUntil ([&] { return instrument->getNumHeldNotes() == 0; }));

    // The notes' bytes count against the cap: the edit waits for them as well as the dump
    // (for the dump alone it would have gone after 0.29 s).
    const auto dumpAndNotes = bytesReceived();
    ASSERT_GT (dumpAndNotes, (size_t) 891 + 120 * 3 - 1);
    runSeconds (0.85 * (double) dumpAndNotes / (double) cap, blockSize);
    EXPECT_EQ (bytesReceived(), dumpAndNotes);
    runSeconds (0.1, blockSize);
    EXPECT_EQ (instrument->getEntryValue (indexOf ("volume")), findParameterSpec ("volume")->toDeviceValue (10.0f));
}

TEST_P (DinPacing, AMorphDragStaysWithinTheCapAndTheInstrumentCatchesUp)
{
    const auto blockSize = GetParam();
    auto& shaper = processor->getSoundShaper();
    processor->keepSoundForComparison();   // B, and A far from it
    shaper.mutate ({}, 1.0f, 5);
    runSeconds (0.5, blockSize);
    processor->setPacing (Pacing::din);
    runSeconds (1.0, blockSize);
    instrument->clearReceivedMessages();
    const auto cap = (size_t) LinkSettings::dinBytesPerSecond;

    // two seconds at 60 frames a second, there and halfway back
    shaper.beginMorph();
    size_t previous = 0;
    double samplesOwed = 0.0;   // a frame is shorter than the largest blocks

    for (int frame = 1; frame <= 120; ++frame)
    {
        shaper.setMorphPosition (frame <= 80 ? (float) frame / 80.0f : 1.0f - (float) (frame - 80) / 80.0f);

        for (samplesOwed += 48000.0 / 60.0; samplesOwed >= blockSize; samplesOwed -= blockSize)
            runBlocks (1, blockSize);

        instrument->waitUntilReceived();

        if (frame % 60 == 0)
        {
            const auto now = bytesReceived();
            EXPECT_LE (now - previous, cap + largestMessage) << "second " << frame / 60;
            previous = now;
        }
    }

    shaper.endMorph();
    EXPECT_FALSE (screenEqualsInstrument (*this)) << "a DIN link cannot carry a whole morph at once";
    runSeconds (1.0, blockSize);
    EXPECT_TRUE (screenEqualsInstrument (*this));
}

INSTANTIATE_TEST_SUITE_P (DinLink, DinPacing, ::testing::Values (32, 128, 512, 2048),
                          [] (const ::testing::TestParamInfo<int>& param) { return "Block" + std::to_string (param.param); });

TEST_F (ProcessorFixture, WithoutPacingFourValuesLeaveInEachBlock)
{
    processor->setSendingWithoutAudioEnabled (false);
    processor->setDirectMidiOutput (VirtualInstrument::outputIdentifier);
    ASSERT_EQ (processor->getPacing(), Pacing::off);

    for (const auto* id : { "feedback", "glide", "fat", "volume", "op0_level", "op1_level" })
        set (id, 5.0f);

    runBlocks (1, 2048);
    EXPECT_EQ (sentNrpns().size(), 4u);
    runBlocks (1, 32);
    EXPECT_EQ (sentNrpns().size(), 6u);
}
