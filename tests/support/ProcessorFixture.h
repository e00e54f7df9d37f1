#pragma once

#include "support/ProcessorRig.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace orvane;

/** A processor wired to a virtual instrument, as a GoogleTest fixture: the instrument records
    what it receives from the start. */
class ProcessorFixture : public ::testing::Test, public ProcessorRig
{
protected:
    explicit ProcessorFixture (juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_Undefined)
        : ProcessorRig (type)
    {
        instrument->setRecording (true);
    }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = findParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }
};

/** Whether the tree holds what the instrument holds for an entry, as far as the encoding
    allows: the same device value, or the value the tree would take on receiving it. */
inline ::testing::AssertionResult agree (ProcessorRig& rig, size_t index)
{
    const auto& spec = getParameterCatalogue()[index];
    const auto held = rig.instrument->getEntryValue (index);
    const auto shown = rig.get (spec.id);

    if (spec.toDeviceValue (shown) == held)
        return ::testing::AssertionSuccess();

    auto* parameter = rig.findParameter (spec.id);
    const auto received = juce::jlimit (spec.minValue, spec.maxValue, spec.fromDeviceValue (held));

    if (juce::exactlyEqual (parameter->convertFrom0to1 (parameter->convertTo0to1 (received)), shown))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << spec.id << ": the screen shows " << shown << " (device value "
                                         << spec.toDeviceValue (shown) << "), the instrument holds " << held;
}

/** Every entry that is active on the instrument, by the instrument's own values. */
inline ::testing::AssertionResult screenEqualsInstrument (ProcessorRig& rig)
{
    const auto& catalogue = getParameterCatalogue();

    if (rig.instrument->getStepCount() != juce::roundToInt (rig.get ("arp_length")) + 1)
        return ::testing::AssertionFailure() << "the instrument plays " << rig.instrument->getStepCount()
                                             << " steps, the screen shows " << juce::roundToInt (rig.get ("arp_length")) + 1;

    for (size_t i = 0; i < catalogue.size(); ++i)
        if (catalogue[i].nrpn >= 0 && rig.instrument->isEntryActive (i))
            if (auto result = agree (rig, i); ! result)
                return result;

    return ::testing::AssertionSuccess();
}

/** A folder of its own under the test's temporary folder, gone afterwards. */
struct ScratchFolder
{
    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("orvane-sounds-" + juce::Uuid().toString());
};

/** Points the home folder (where the trash and the default library are) elsewhere while it
    lives. */
struct ScopedHome
{
    explicit ScopedHome (const juce::File& home) : previous (juce::SystemStats::getEnvironmentVariable ("HOME", {}))
    {
        home.createDirectory();
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedHome() { ::setenv ("HOME", previous.toRawUTF8(), 1); }

    const juce::String previous;
};
