#pragma once

// The processors the benchmarks drive: one wired to the virtual instrument (with an editor
// when asked), one whose output only counts bytes, and what they share.

#include "editor/shell/OrvaneControlAudioProcessorEditor.h"
#include "support/ProcessorRig.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <vector>

using namespace orvane;

namespace bench
{
    using Clock = std::chrono::steady_clock;

    constexpr int editorWidth = 1846;
    constexpr int usableScreenWidth = 1920;

    double secondsBetween (Clock::time_point start, Clock::time_point end);

    /** The CPU time this process has used so far, in seconds. */
    double processCpuSeconds();

    /** A processor whose direct output is the virtual instrument, as the device link runs it,
        with an editor showing every section when asked. */
    class Rig : public ProcessorRig
    {
    public:
        explicit Rig (bool connectOutput = true);
        ~Rig() override;

        /** One block, as the audio thread runs it: not waiting for the send thread. */
        void runBlock();

        /** Runs blocks, letting each block's messages reach the instrument, until nothing is left
            to send; returns the number of NRPNs that went out. */
        int drain();

        OrvaneControlAudioProcessorEditor& openEditor();
        void closeEditor();

        std::unique_ptr<OrvaneControlAudioProcessorEditor> editor;
        juce::AudioBuffer<float> buffer { 2, 512 };
        juce::MidiBuffer midi;
    };

    /** An output that only counts what it is given: no device's cost at all. */
    class CountingDeviceAccess final : public MidiDeviceAccess
    {
    public:
        static inline const juce::String outputId { "counting-output" };

        juce::Array<juce::MidiDeviceInfo> getAvailableInputs() override { return {}; }
        juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() override { return { juce::MidiDeviceInfo ("Counter", outputId) }; }
        std::unique_ptr<MidiInputDevice> openInput (const juce::String&, juce::MidiInputCallback&) override { return {}; }
        std::unique_ptr<MidiOutputDevice> openOutput (const juce::String& identifier) override;

        std::atomic<size_t> bytes { 0 };
    };

    /** A processor whose direct output is the counting one; sending without audio off. */
    struct CountingRig
    {
        CountingRig();

        /** One block, as the audio thread runs it: not waiting for the send thread. */
        void processBlock();

        /** The bytes written since the last call, once the send thread has written everything. */
        size_t takeBytesWritten();

        /** Runs blocks until one sends nothing. */
        void drain();

        std::atomic<size_t>* counter = nullptr;
        size_t counted = 0;
        std::unique_ptr<OrvaneControlAudioProcessor> processor;
        juce::AudioBuffer<float> buffer { 2, 512 };
        juce::MidiBuffer midi;
    };

    constexpr size_t bytesOfFourNrpns = 4 * 4 * 3;   // four NRPNs of four 3-byte controllers

    /** Sets every sent, non-gating parameter to the same point of its range (0..1). */
    void setEverySentParameter (juce::AudioProcessorValueTreeState& parameters, float normalised);

    /** Two patch dumps with a 16-step sequence in which every entry differs, captured from the
        processor's own PUSH ALL at the virtual instrument; made once. */
    const std::vector<juce::MidiMessage>& getDumps();

    /** Each iteration: the four operator levels edited, then the block timed. */
    void timeBlocksWithFourEdits (benchmark::State& state, juce::AudioProcessorValueTreeState& parameters,
                                  const std::function<void()>& runBlock, const std::function<void()>& beforeEdits = {});

    /** Each iteration: every sent entry edited, then one block timed, then what is left sent. */
    void timeBlocksAfterEveryEntryEdited (benchmark::State& state, juce::AudioProcessorValueTreeState& parameters,
                                          const std::function<void()>& runBlock, const std::function<void()>& afterBlock);
}
