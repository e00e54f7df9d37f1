#pragma once

#include "parameters/ParameterCatalogue.h"
#include "platform/MidiDeviceAccess.h"
#include "processor/DirectMidiDevices.h"
#include "processor/EntryIndex.h"
#include "processor/MidiReceiver.h"
#include "processor/MidiSender.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** The plug-in processor: owns the parameter tree and the two direct MIDI devices,
    sends parameter changes to the instrument as NRPNs and applies what the instrument
    sends back. Its audio output is always silent.

    Three threads enter it: the audio thread (processBlock, which does all sending),
    the direct input's callback thread (handleIncomingMidiMessage) and the message
    thread (handleAsyncUpdate, the editor, state and device changes). Values cross
    between them only through the per-entry atomic slots and the locked queue.

    The work is done by the helpers it owns, each with its own thread rules: the entry
    lookups and gates (EntryIndex), the outgoing side (MidiSender), the incoming side
    (MidiReceiver) and the direct devices (DirectMidiDevices).
*/
class OrvaneControlAudioProcessor final : public juce::AudioProcessor, public juce::AudioProcessorValueTreeState::Listener, public juce::AsyncUpdater, public juce::MidiInputCallback
{
public:
    static constexpr size_t maxParameterSlots = EntryIndex::maxEntries;
    static const juce::Identifier directMidiInputIdentifier;
    static const juce::Identifier directMidiOutputIdentifier;

    explicit OrvaneControlAudioProcessor (std::unique_ptr<MidiDeviceAccess> midiDevices = createDefaultMidiDeviceAccess());
    ~OrvaneControlAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    bool supportsMPE() const override;
    double getTailLengthSeconds() const override;

    bool hasEditor() const override;
    juce::AudioProcessorEditor* createEditor() override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    juce::AudioProcessorValueTreeState& getParameters() noexcept { return parameters; }

    /** Asks the instrument for a patch dump with the next audio block. */
    void requestPatchDump();

    /** Sends the current values of every patch entry to the instrument as one patch dump. */
    void pushPatchDump();

    /** Queues a complete message for the direct output; it leaves with the next audio block. */
    void queueOutgoingMessage (const juce::MidiMessage& message);

    void setDirectMidiInput (const juce::String& identifier);
    void setDirectMidiOutput (const juce::String& identifier);
    juce::String getDirectMidiInputId() const;
    juce::String getDirectMidiOutputId() const;

    /** How often the audio callback had to wait for the device lock held by another thread. */
    int getAudioThreadDeviceLockWaits() const noexcept { return devices.getAudioThreadWaits(); }

    /** Where the device lists come from; the editor's device boxes use it too. */
    MidiDeviceAccess& getMidiDeviceAccess() noexcept { return *midiDeviceAccess; }

private:
    //==============================================================================
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    void handleAsyncUpdate() override;

    //==============================================================================
    std::unique_ptr<MidiDeviceAccess> midiDeviceAccess;
    const ParameterCatalogue& catalogue;
    juce::AudioProcessorValueTreeState parameters;

    EntryIndex entries;
    DirectMidiDevices devices;
    MidiSender sender;
    MidiReceiver receiver;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneControlAudioProcessor)
};
