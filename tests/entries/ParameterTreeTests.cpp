/*
 * Checks that the processor's parameters are built from the catalogue. One test walks the
 * catalogue and the flat parameter list side by side, so order counts as well as content; the
 * other looks up single parameters by ID and checks class, range and choices. Each test builds its
 * own processor on a virtual instrument and changes no value, so what it reads are the defaults.
 */
#include "platform/VirtualInstrumentDeviceAccess.h"
#include "processor/OrvaneControlAudioProcessor.h"

#include <gtest/gtest.h>

using namespace orvane;

TEST (ParameterTree, HoldsOneParameterPerEntryInCatalogueOrder)
{
    OrvaneControlAudioProcessor processor (std::make_unique<VirtualInstrumentDeviceAccess>());
    const auto& catalogue = getParameterCatalogue();
    const auto& tree = processor.getParameters().processor.getParameters();

    // Stops the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ ((size_t) tree.size(), catalogue.size());

    int ints = 0, floats = 0, bools = 0, choices = 0;

    for (size_t i = 0; i < catalogue.size(); ++i)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (tree[(int) i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterID(), catalogue[i].id);
        EXPECT_EQ (parameter->getName (100), catalogue[i].name);
        EXPECT_EQ (parameter->getVersionHint(), 1);

        // Each comparison adds 0 or 1. The four classes do not derive from each other, so a
        // parameter is counted once at most.
        ints += dynamic_cast<juce::AudioParameterInt*> (parameter) != nullptr;
        floats += dynamic_cast<juce::AudioParameterFloat*> (parameter) != nullptr;
        bools += dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr;
        choices += dynamic_cast<juce::AudioParameterChoice*> (parameter) != nullptr;

        // every parameter starts at its catalogue default
        EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (parameter->getValue()), catalogue[i].defaultValue) << catalogue[i].id;
    }

    // Together 246. An entry added to the catalogue, or one that changes its kind, needs the
    // matching number changed here.
    EXPECT_EQ (ints, 55);
    EXPECT_EQ (floats, 1);
    EXPECT_EQ (bools, 158);
    EXPECT_EQ (choices, 32);
    EXPECT_EQ (processor.getParameters().state.getType().toString(), "Parameters");
}

TEST (ParameterTree, ClassesAndRangesFollowTheEntries)
{
    OrvaneControlAudioProcessor processor (std::make_unique<VirtualInstrumentDeviceAccess>());
    auto& tree = processor.getParameters();

    auto* tune = dynamic_cast<juce::AudioParameterFloat*> (tree.getParameter ("tune"));
    ASSERT_NE (tune, nullptr);
    EXPECT_FLOAT_EQ (tune->range.start, -32.0f);
    EXPECT_FLOAT_EQ (tune->range.end, 32.0f);
    EXPECT_FLOAT_EQ (tune->range.interval, 0.01f);
    EXPECT_FLOAT_EQ (tune->range.skew, 1.0f);
    EXPECT_FLOAT_EQ (tune->get(), 0.0f);

    auto* multiplier = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter ("op0_multiplier"));
    ASSERT_NE (multiplier, nullptr);
    EXPECT_EQ (multiplier->choices.size(), 16);
    EXPECT_EQ (multiplier->choices[0], "0.5");
    EXPECT_EQ (multiplier->choices[15], "15");
    EXPECT_EQ (multiplier->getIndex(), 1);

    auto* detune = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter ("op0_detune"));
    ASSERT_NE (detune, nullptr);
    // Compares the default choice's text, not its index.
    EXPECT_EQ (detune->getCurrentChoiceName(), "0");

    auto* channel = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter ("local_midi_channel"));
    ASSERT_NE (channel, nullptr);
    EXPECT_EQ (channel->choices.joinIntoString (","), "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16");
    EXPECT_EQ (channel->getIndex(), 0);

    auto* step1 = dynamic_cast<juce::AudioParameterInt*> (tree.getParameter ("arp_step_1"));
    ASSERT_NE (step1, nullptr);
    EXPECT_EQ (step1->getRange().getStart(), -127);
    EXPECT_EQ (step1->getRange().getEnd(), 128);
    // The default is the top end of the range, not its middle or zero.
    EXPECT_EQ (step1->get(), 128);

    auto* passMidi = dynamic_cast<juce::AudioParameterBool*> (tree.getParameter ("local_pass_midi"));
    ASSERT_NE (passMidi, nullptr);
    EXPECT_TRUE (passMidi->get());

    for (const auto& spec : getParameterCatalogue())
    {
        // The one switch that starts on was checked above; every other Bool entry has to start
        // off.
        if (spec.kind == ParameterKind::Bool && spec.id != "local_pass_midi")
        {
            EXPECT_FALSE (dynamic_cast<juce::AudioParameterBool*> (tree.getParameter (spec.id))->get()) << spec.id;
        }
    }
}
