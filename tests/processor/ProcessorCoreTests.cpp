/*
 * Checks the processor's fixed answers to the host, which bus layouts it accepts, what a block
 * does to the host's buffers, and that a new processor stays quiet. Every test works on the
 * processor the fixture supplies; the last one also connects the fixture's instrument and looks at
 * what reached it.
 */
#include "support/ProcessorFixture.h"

using ProcessorCore = ProcessorFixture;

TEST_F (ProcessorCore, StandardOverrides)
{
    EXPECT_EQ (processor->getName(), "Orvane Control");
    EXPECT_EQ (processor->getNumPrograms(), 1);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (0), "");
    EXPECT_TRUE (processor->acceptsMidi());
    EXPECT_TRUE (processor->producesMidi());
    EXPECT_FALSE (processor->isMidiEffect());
    EXPECT_FALSE (processor->supportsMPE());
    EXPECT_DOUBLE_EQ (processor->getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor->supportsDoublePrecisionProcessing());

    EXPECT_EQ (processor->getBusCount (true), 0);
    ASSERT_EQ (processor->getBusCount (false), 1);
    EXPECT_EQ (processor->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor->getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (processor->getBus (false, 0)->isEnabledByDefault());
}

TEST_F (ProcessorCore, AcceptsOnlySilentInputWithMonoOrStereoOutput)
{
    using Set = juce::AudioChannelSet;

    struct LayoutCase
    {
        Set input;
        Set output;
        bool supported;
    };

    // A disabled set stands for no channels. The last row shows that a disabled input is not
    // enough: the output must be mono or stereo, so no output at all is refused like 5.1.
    const LayoutCase cases[] {
        { Set::disabled(), Set::stereo(), true },
        { Set::disabled(), Set::mono(), true },
        { Set::disabled(), Set::create5point1(), false },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::stereo(), false },
        { Set::disabled(), Set::disabled(), false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (processor->isBusesLayoutSupported (layout), c.supported)
            << c.input.getDescription() << " -> " << c.output.getDescription();
    }
}

TEST_F (ProcessorCore, BlocksAreSilentAndHostMidiIsDiscarded)
{
    juce::AudioBuffer<float> buffer (2, 512);

    // The ramp runs from -0.5 (i % 7 == 0) to 1.0 (i % 7 == 6), so the zeros expected below can't
    // be left over from the input; processBlock has to write them.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            buffer.setSample (ch, i, 0.25f * (float) (i % 7) - 0.5f);

    juce::MidiBuffer midi;
    // Two events at different sample positions, so emptying the buffer means more than dropping
    // what sits at sample 0.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (3, 99, 1), 17);

    set ("algorithm", 4.0f);   // something pending must not leak into the host buffer
    processor->processBlock (buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), 0.0f);

    EXPECT_TRUE (midi.isEmpty());
}

TEST_F (ProcessorCore, OpensNoDeviceAndSendsNothingAtConstruction)
{
    EXPECT_TRUE (processor->getDirectMidiInputId().isEmpty());
    EXPECT_TRUE (processor->getDirectMidiOutputId().isEmpty());
    EXPECT_EQ (instrument->getNumOpenInputs(), 0);

    openInstrument();
    // Connecting is not a reason to send either: 80 blocks with nothing edited leave the
    // instrument without a message.
    runBlocks (80);
    EXPECT_TRUE (instrument->getReceivedMessages().empty());
}
