/*
 * Runs the linked GoogleTest tests, with JUCE started before the first and shut down after the
 * last.
 */
#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

namespace
{
    /** Gives every test a message manager, as the application has one. */
    class JuceEnvironment final : public ::testing::Environment
    {
    public:
        void SetUp() override { juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
        // Shuts JUCE down while main still runs; GoogleTest, which owns the environment, deletes
        // it only at static destruction.
        void TearDown() override { juce.reset(); }

    private:
        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
    };
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
    return RUN_ALL_TESTS();
}
