#pragma once

#include "support/ProcessorRig.h"

#include <gtest/gtest.h>

#include <cstdlib>

/** A processor wired to a virtual instrument, as a GoogleTest fixture: the instrument records
    what it receives from the start. */
class ProcessorFixture : public ::testing::Test, public ProcessorRig
{
protected:
    ProcessorFixture()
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
