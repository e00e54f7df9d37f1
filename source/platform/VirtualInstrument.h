#pragma once

#include "platform/MidiDeviceAccess.h"

#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

/** An in-process stand-in for the instrument.

    It keeps its own device value for every catalogue entry it knows, applies the NRPNs
    and patch dumps it receives, answers a dump request (NRPN 10 = 0) with a patch dump
    and, when asked, sends NRPNs and dumps of its own from its own thread, the way a
    real device's input callback would deliver them.
*/
class VirtualInstrument
{
public:
    VirtualInstrument();
    ~VirtualInstrument();

    static const juce::String deviceName;
    static const juce::String inputIdentifier;    // what the editor receives from
    static const juce::String outputIdentifier;   // what the editor sends to

    juce::MidiDeviceInfo getInputInfo() const  { return { deviceName, inputIdentifier }; }
    juce::MidiDeviceInfo getOutputInfo() const { return { deviceName, outputIdentifier }; }

    std::unique_ptr<MidiInputDevice> createInputDevice (juce::MidiInputCallback& callback);
    std::unique_ptr<MidiOutputDevice> createOutputDevice();

    //==============================================================================
    /** Applies one message as the instrument's MIDI input would; called by its output device. */
    void receive (const juce::MidiMessage& message);

    //==============================================================================
    /** Queues messages to be delivered from the instrument's own thread; channel is 1..16. */
    void sendNrpn (int channel, int parameterNumber, int value);
    void sendPatchDump();
    void sendStepDump();
    void sendMessage (const juce::MidiMessage& message);

    /** Waits until everything queued so far has been delivered to the open inputs. */
    void waitUntilSent();

    //==============================================================================
    /** The device value the instrument holds for a catalogue entry. Entries that share an
        NRPN number (a rate and its sync division) share one value, as on the wire. */
    int getEntryValue (size_t catalogueIndex) const;
    void setEntryValue (size_t catalogueIndex, int deviceValue);

    /** The sequence length, 1..16 steps. */
    int getStepCount() const;
    void setStepCount (int steps);

    /** The catalogue entry whose value a received NRPN sets; -1 if none. */
    int findEntryForNrpn (int parameterNumber, int value) const;

    /** The patch dump (command 0x5B) of the instrument's current values. */
    juce::MidiMessage createPatchDump() const;
    juce::MidiMessage createStepDump() const;

    //==============================================================================
    /** While recording, every message received is kept for inspection. */
    void setRecording (bool shouldRecord);
    std::vector<juce::MidiMessage> getReceivedMessages() const;
    void clearReceivedMessages();

    /** While on, the instrument's own thread prints what it has received, once a second
        when that changed (for trying the application without the hardware). */
    void setReportingActivity (bool shouldReport);

    int getNumNrpnsReceived() const;
    int getNumDumpsReceived() const;
    int getNumDumpRequestsReceived() const;
    int getNumOpenInputs() const;

private:
    class Input;
    class Output;
    struct NrpnAssembly
    {
        int parameterMsb = -1, parameterLsb = -1, valueMsb = -1;
    };

    void applyNrpn (int parameterNumber, int value);
    void applyDump (const juce::uint8* data, int size);
    bool isActive (size_t catalogueIndex) const;
    void appendSteps (juce::MemoryBlock& bytes) const;
    void deliveryLoop();
    void reportActivity();
    void removeInput (Input* input);
    void setInputStarted (Input* input, bool started);

    mutable std::mutex stateMutex;
    std::vector<int> entryValues;
    std::vector<size_t> slotOf;
    std::array<int, 16> stepEntries { -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 };
    int stepCount = 1;
    NrpnAssembly assembly[16];
    bool recording = false;
    std::vector<juce::MidiMessage> receivedMessages;
    int numNrpnsReceived = 0, numDumpsReceived = 0, numDumpRequestsReceived = 0;
    bool reporting = false;
    std::tuple<int, int, int> reportedCounts;

    mutable std::mutex inputsMutex;
    std::vector<Input*> inputs;

    std::mutex queueMutex;
    std::condition_variable queueChanged;
    std::deque<juce::MidiMessage> queue;
    bool delivering = false;
    bool quitting = false;
    std::thread deliveryThread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VirtualInstrument)
};
