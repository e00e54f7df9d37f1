#pragma once

#include "support/ProcessorRig.h"

#include <gtest/gtest.h>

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
