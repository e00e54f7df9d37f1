// The floor of the hosted idle figures: a JUCE plug-in with as many parameters as Orvane
// Control (246, in a value tree state) that does nothing but clear its output. Built and hosted
// the same way, it shows what the framework itself costs.

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
    constexpr int numParameters = 246;

    // The value tree state takes its parameters in its constructor, so they are gathered here
    // first.
    juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;

        // The ids run from "p0" to "p245", each one different, as the state finds parameters by
        // id. The 1 is JUCE's version hint.
        for (int i = 0; i < numParameters; ++i)
            layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID ("p" + juce::String (i), 1),
                                                                     "Parameter " + juce::String (i), 0.0f, 1.0f, 0.0f));

        return layout;
    }

    class BareProcessor final : public juce::AudioProcessor
    {
    public:
        // One stereo output and no input. The base class is built before the state, which
        // registers its parameters with this processor.
        BareProcessor()
            : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
              state (*this, nullptr, "Parameters", makeLayout())
        {
        }

        const juce::String getName() const override { return "Bare Plugin"; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
        {
            // The buffer may arrive with old samples in it, so silence has to be written. The MIDI
            // buffer serves as both input and output: events left in it would be passed on.
            buffer.clear();
            midi.clear();
        }

        bool acceptsMidi() const override { return true; }
        bool producesMidi() const override { return true; }
        double getTailLengthSeconds() const override { return 0.0; }
        bool hasEditor() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        // JUCE asks for at least one program even where programs are not used, as some hosts cope
        // badly with none.
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}

        void getStateInformation (juce::MemoryBlock& data) override
        {
            // copyState brings the tree up to date with the parameters' current values before it
            // is written out.
            if (auto xml = state.copyState().createXml())
                copyXmlToBinary (*xml, data);
        }

        void setStateInformation (const void* data, int size) override
        {
            // Data that does not hold the XML written above gives a null pointer, and the current
            // state stays.
            if (auto xml = getXmlFromBinary (data, size))
                state.replaceState (juce::ValueTree::fromXml (*xml));
        }

    private:
        juce::AudioProcessorValueTreeState state;
    };
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The plug-in wrapper that calls this takes ownership of the processor.
    return new BareProcessor();
}
