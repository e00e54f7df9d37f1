#pragma once

#include "platform/VirtualInstrumentDeviceAccess.h"
#include "processor/OrvaneControlAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

/** A processor wired to a virtual instrument, with helpers to drive all three threads' entry points. */
class ProcessorFixture : public ::testing::Test
{
protected:
    ProcessorFixture()
    {
        auto access = std::make_unique<VirtualInstrumentDeviceAccess>();
        instrument = &access->getInstrument();
        processor = std::make_unique<OrvaneControlAudioProcessor> (std::move (access));
        processor->prepareToPlay (48000.0, 512);
        instrument->setRecording (true);
    }

    ~ProcessorFixture() override
    {
        processor.reset();
    }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = processor->getParameters().getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    /** Sets a parameter in its own units, as a control or the host would. */
    void set (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    float get (const juce::String& id)
    {
        return processor->getParameters().getRawParameterValue (id)->load();
    }

    void openInstrument()
    {
        processor->setDirectMidiOutput (VirtualInstrument::outputIdentifier);
        processor->setDirectMidiInput (VirtualInstrument::inputIdentifier);
    }

    void runBlocks (int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            processor->processBlock (buffer, midi);
        }
    }

    /** Runs blocks on a thread of its own, as the audio device does, until running turns false. */
    std::thread startAudioThread (std::atomic<bool>& running, int blockSize = 64)
    {
        return std::thread ([this, &running, blockSize]
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;

            while (running)
                processor->processBlock (buffer, midi);
        });
    }

    /** Delivers a message exactly as the direct input's callback would. */
    void receive (const juce::MidiMessage& message)
    {
        static_cast<juce::MidiInputCallback&> (*processor).handleIncomingMidiMessage (nullptr, message);
    }

    void receiveNrpn (int channel, int number, int value)
    {
        receive (juce::MidiMessage::controllerEvent (channel, 99, number >> 7));
        receive (juce::MidiMessage::controllerEvent (channel, 98, number & 0x7f));
        receive (juce::MidiMessage::controllerEvent (channel, 6, value >> 7));
        receive (juce::MidiMessage::controllerEvent (channel, 38, value & 0x7f));
    }

    /** Applies the parked incoming values, as the message thread's async update does. */
    void applyIncoming()
    {
        static_cast<juce::AsyncUpdater&> (*processor).handleUpdateNowIfNeeded();
    }

    /** Everything the instrument received, as raw bytes per message. */
    std::vector<std::vector<juce::uint8>> sentBytes() const
    {
        std::vector<std::vector<juce::uint8>> result;

        for (const auto& m : instrument->getReceivedMessages())
            result.emplace_back (m.getRawData(), m.getRawData() + m.getRawDataSize());

        return result;
    }

    /** The (number, value) of every NRPN the instrument received, decoded from its controller messages. */
    std::vector<std::pair<int, int>> sentNrpns() const
    {
        std::vector<std::pair<int, int>> result;
        int msb = 0, lsb = 0, valueMsb = 0;

        for (const auto& m : instrument->getReceivedMessages())
        {
            if (! m.isController())
                continue;

            switch (m.getControllerNumber())
            {
                case 99: msb = m.getControllerValue(); break;
                case 98: lsb = m.getControllerValue(); break;
                case 6:  valueMsb = m.getControllerValue(); break;
                case 38: result.emplace_back (msb * 128 + lsb, valueMsb * 128 + m.getControllerValue()); break;
                default: break;
            }
        }

        return result;
    }

    static size_t indexOf (const juce::String& id)
    {
        return (size_t) (findParameterSpec (id) - getParameterCatalogue().data());
    }

    VirtualInstrument* instrument = nullptr;
    std::unique_ptr<OrvaneControlAudioProcessor> processor;
};
