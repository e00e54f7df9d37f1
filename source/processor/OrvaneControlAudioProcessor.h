#pragma once

#include "parameters/ParameterCatalogue.h"
#include "processor/DeviceLock.h"
#include "platform/MidiDeviceAccess.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <string>
#include <unordered_map>
#include <vector>

/** The plug-in processor: owns the parameter tree and the two direct MIDI devices,
    sends parameter changes to the instrument as NRPNs and applies what the instrument
    sends back. Its audio output is always silent.

    Three threads enter it: the audio thread (processBlock, which does all sending),
    the direct input's callback thread (handleIncomingMidiMessage) and the message
    thread (handleAsyncUpdate, the editor, state and device changes). Values cross
    between them only through the per-entry atomic slots and the locked queue.
*/
class OrvaneControlAudioProcessor final : public juce::AudioProcessor,
                                          public juce::AudioProcessorValueTreeState::Listener,
                                          public juce::AsyncUpdater,
                                          public juce::MidiInputCallback
{
public:
    static constexpr size_t maxParameterSlots = 512;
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
    int getAudioThreadDeviceLockWaits() const noexcept { return midiDeviceLock.getWatchedThreadWaits(); }

    /** Where the device lists come from; the editor's device boxes use it too. */
    MidiDeviceAccess& getMidiDeviceAccess() noexcept { return *midiDeviceAccess; }

private:
    struct IncomingNrpnState
    {
        int parameterMsb = -1;
        int parameterLsb = -1;
        int valueMsb = -1;
    };

    //==============================================================================
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    void handleAsyncUpdate() override;

    bool handleIncomingController (const juce::MidiMessage& message);
    void handleIncomingNrpn (int parameterNumber, int value);
    void handlePatchDump (const juce::uint8* body, int bodyLength);
    void handleStepDump (const juce::uint8* body, int bodyLength);
    void storeIncomingValue (size_t index, float value);

    void sendNrpn (int parameterNumber, int value);
    void sendToDirectOutput (const juce::MidiMessage& message);
    void sendPendingDumpRequests();
    void sendQueuedMessages();
    void sendPendingParameterValues();

    bool isEntryActive (size_t index) const noexcept;
    bool isEntryActiveCountingReceived (size_t index) const noexcept;
    bool isArpStepActive (const ParameterSpec& spec) const noexcept;
    bool passesEntryGate (size_t index) const noexcept;
    float readRawValue (const std::atomic<float>* value, float valueWhenMissing) const noexcept;
    void resetIncomingNrpnState() noexcept;
    bool isApplyingIncomingOnThisThread() const noexcept;

    //==============================================================================
    std::unique_ptr<MidiDeviceAccess> midiDeviceAccess;
    const ParameterCatalogue& catalogue;
    juce::AudioProcessorValueTreeState parameters;

    std::unordered_map<std::string, size_t> parameterIndexById;
    std::unordered_map<int, std::vector<size_t>> parameterIndicesByNrpn;
    std::array<IncomingNrpnState, 16> incomingNrpnState;

    std::array<std::atomic<int>, maxParameterSlots> pendingOutValues;
    std::array<std::atomic<bool>, maxParameterSlots> pendingOutFlags;
    std::array<std::atomic<float>, maxParameterSlots> pendingInValues;
    std::array<std::atomic<bool>, maxParameterSlots> pendingInFlags;
    std::atomic<bool> applyingIncoming { false };
    std::atomic<juce::Thread::ThreadID> applyingThread { nullptr };
    std::atomic<int> pendingDumpRequests { 0 };

    // Summaries that let a block with nothing to send skip the slot scan and the queue lock:
    // set after a slot flag is set or a message is queued, cleared only by the audio thread.
    std::atomic<bool> anyPendingOut { false };
    std::atomic<bool> anyQueuedOut { false };
    size_t sendCursor = 0;

    juce::CriticalSection outgoingQueueLock;
    std::vector<juce::MidiMessage> outgoingQueue;

    DeviceLock midiDeviceLock;
    std::unique_ptr<MidiInputDevice> directMidiInput;
    std::unique_ptr<MidiOutputDevice> directMidiOutput;
    juce::String directMidiInputId;
    juce::String directMidiOutputId;

    // Lookups derived from the catalogue and the tree once, at construction.
    std::array<juce::RangedAudioParameter*, maxParameterSlots> parameterObjects {};
    std::array<std::atomic<float>*, maxParameterSlots> rawValues {};
    std::array<size_t, maxParameterSlots> conditionIndices {};
    std::array<size_t, 16> stepIndices {};
    std::array<std::array<int, 128>, 3> linkIndices {};
    std::atomic<float>* midiChannelValue = nullptr;
    std::atomic<float>* passMidiValue = nullptr;
    std::atomic<float>* arpModeValue = nullptr;
    std::atomic<float>* arpLengthValue = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneControlAudioProcessor)
};
