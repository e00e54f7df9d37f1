#pragma once

#include "parameters/InstrumentDump.h"
#include "parameters/NrpnAssembler.h"
#include "platform/InstrumentMemory.h"
#include "platform/MidiDeviceAccess.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

namespace orvane
{

/** An in-process stand-in for the instrument, behind devices that keep the rules of JUCE's
    Linux MIDI backend.

    The instrument keeps its own device value for every catalogue entry it knows, applies the
    NRPNs and dumps it receives, answers a dump request (NRPN 10 = 0) with a patch dump and,
    when asked, sends NRPNs and dumps of its own.

    Its devices behave like the backend's:
    - one backend lock is held around every call of an input's callback, and is taken to create
      or delete any input or output;
    - an input's stop() only clears a flag: a callback already running goes on until the input
      is deleted;
    - everything arrives on the instrument's own thread, never on the caller's: an output only
      copies the message's bytes into a buffer of fixed size (and drops the message when the
      buffer is full, as a device whose driver buffer is full does), and the instrument reads
      them later;
    - the instrument can be unplugged and plugged in again: while unplugged it is not listed,
      cannot be opened, its open inputs deliver nothing and what its outputs send is lost.

    Every function that reads or changes the instrument's state first waits until the instrument
    has taken in everything sent to it so far.
*/
class VirtualInstrument : public std::enable_shared_from_this<VirtualInstrument>
{
public:
    VirtualInstrument();
    ~VirtualInstrument();

    static const juce::String deviceName;
    static const juce::String inputIdentifier;    // what the editor receives from
    static const juce::String outputIdentifier;   // what the editor sends to
    static const juce::String keyboardName;
    static const juce::String keyboardIdentifier;   // the instrument's keys, a port of their own

    /** The instrument's MIDI out, and the port its keys play on. */
    enum class Port { instrument, keyboard };

    juce::MidiDeviceInfo getInputInfo() const { return { deviceName, inputIdentifier }; }
    juce::MidiDeviceInfo getOutputInfo() const { return { deviceName, outputIdentifier }; }
    juce::MidiDeviceInfo getKeyboardInfo() const { return { keyboardName, keyboardIdentifier }; }

    /** Nothing while unplugged. An output keeps the instrument alive (it may be written and
        deleted on a thread of its own after its opener has gone, as a backend's may), so the
        instrument is made with std::make_shared. */
    std::unique_ptr<MidiInputDevice> createInputDevice (juce::MidiInputCallback& callback, Port port = Port::instrument);
    std::unique_ptr<MidiOutputDevice> createOutputDevice();

    //==============================================================================
    /** Unplugging and plugging in again, from any thread: the devices of the access report it to
        their listeners. */
    void setPluggedIn (bool shouldBePluggedIn);
    bool isPluggedIn() const noexcept { return pluggedIn.load(); }

    /** Called (on the thread that plugs) when the instrument is plugged in or out. Set it before
        the instrument is plugged from another thread. */
    std::function<void()> onPlugChanged;

    //==============================================================================
    /** Queues messages to be delivered from the instrument's own thread; channel is 1..16. */
    void sendNrpn (int channel, int parameterNumber, int value);
    void sendPatchDump();
    void sendMessage (const juce::MidiMessage& message);

    /** Queues a message played on the instrument's keys, delivered from the same thread (as
        the backend delivers every port from one) to the inputs opened on the keyboard port. */
    void playOnKeyboard (const juce::MidiMessage& message);

    /** Waits until everything queued so far has been delivered to the open inputs. */
    void waitUntilSent();

    /** Waits until everything sent to the instrument so far has been taken in. */
    void waitUntilReceived();

    //==============================================================================
    /** The device value the instrument holds for a catalogue entry. Entries that share an
        NRPN number (a rate and its sync division) share one value, as on the wire. */
    int getEntryValue (size_t catalogueIndex);
    void setEntryValue (size_t catalogueIndex, int deviceValue);

    /** The sequence length, 1..16 steps. */
    int getStepCount();
    void setStepCount (int steps);

    /** Whether an entry is active on the instrument, by the instrument's own values. */
    bool isEntryActive (size_t catalogueIndex);

    /** The catalogue entry whose value a received NRPN sets; -1 if none. */
    int findEntryForNrpn (int parameterNumber, int value) const;

    /** The patch dump (command 0x5B) of the instrument's current values. */
    juce::MidiMessage createPatchDump();

    //==============================================================================
    /** While recording, every message received is kept for inspection. */
    void setRecording (bool shouldRecord);
    std::vector<juce::MidiMessage> getReceivedMessages();
    void clearReceivedMessages();

    /** An instrument that is on but does not answer dump requests (on by default). */
    void setAnsweringDumpRequests (bool shouldAnswer);

    /** While on, the instrument's own thread prints what it has received, once a second
        when that changed (for trying the application without the hardware). */
    void setReportingActivity (bool shouldReport);

    /** Makes every write to the instrument's outputs wait as long as a 5-pin DIN cable needs
        for its bytes (3,125 a second), as a backend that waits for the cable would. */
    void setWaitingForTheCable (bool shouldWait) { waitingForTheCable = shouldWait; }

    /** While held, a write to the instrument's outputs waits until it is released (a device
        whose driver is busy): shows who would wait for it. */
    void setOutputsHeld (bool shouldBeHeld);

    /** How many writes are waiting because the outputs are held. */
    int getNumWritesWaiting() const noexcept { return writesWaiting.load(); }

    /** The threads that have written to the instrument's outputs while recording, since the
        received messages were last cleared, each once. */
    std::vector<std::thread::id> getWritingThreads();

    /** Notes the instrument has been played, and holds now (by note-ons not yet let go). */
    int getNumNotesPlayed();
    int getNumHeldNotes();
    bool isNoteHeld (int channel, int note);

    /** Notes that sound: held, or let go while the sustain pedal is down; as (channel, note). */
    int getNumSoundingNotes();
    std::vector<std::pair<int, int>> getSoundingNotes();

    /** The pedals, bends, modulation and pressure not at rest, in words; empty when none. */
    juce::String describeControllersAwayFromRest();

    int getNumNrpnsReceived();
    int getNumDumpsReceived();
    int getNumDumpRequestsReceived();
    int getNumMessagesDropped();
    int getNumOpenInputs() const;

    /** How many bytes a sender may have in flight before further messages are dropped. */
    static constexpr size_t receiveBufferBytes = 65536;

private:
    class Input;
    class Output;

    void receive (const juce::MidiMessage& message);
    void write (const juce::MidiMessage& message);
    void accept (const juce::uint8* data, size_t size);
    InstrumentDump createDump (InstrumentDump::Kind kind) const;
    void run();
    bool takeInReceivedBytes (std::unique_lock<std::mutex>& lock);
    void deliver (const juce::MidiMessage& message, Port port);
    void queueOutgoing (const juce::MidiMessage& message, Port port);
    void reportActivity();
    void removeInput (Input* input);

    /** Runs a function on the state once everything sent so far has been taken in. */
    template<typename Function>
    auto withState (Function&& function);

    // The backend's lock: held around every input callback, taken to create or delete a port.
    juce::CriticalSection backendLock;
    std::vector<Input*> inputs;   // guarded by backendLock
    std::atomic<bool> pluggedIn { true };
    std::atomic<int> plugGeneration { 0 };   // devices opened before the last unplug stay dead

    // State, guarded by stateMutex.
    mutable std::mutex stateMutex;
    InstrumentMemory memory;
    NrpnAssembler assembler;
    bool recording = false;
    bool answeringDumpRequests = true;
    std::vector<juce::MidiMessage> receivedMessages;
    int numNrpnsReceived = 0, numDumpsReceived = 0, numDumpRequestsReceived = 0;
    InstrumentProtocol::Nrpn lastNrpn;   // for the activity report
    bool reporting = false;
    std::tuple<int, int, int, int, int> reportedCounts;

    // Bytes sent to the instrument, each message as a two-byte length and its bytes: written by
    // senders under senderLock, read by the instrument's thread. The messages the instrument
    // sends, and the flags of its thread, are guarded by queueMutex.
    juce::SpinLock senderLock;
    std::vector<juce::uint8> receiveBuffer;
    juce::AbstractFifo receiveFifo { (int) receiveBufferBytes };
    std::atomic<int> numMessagesDropped { 0 };
    std::atomic<bool> instrumentSleeping { false };

    // The outputs' own behaviour: waiting for the cable, held writes, who wrote.
    std::atomic<bool> waitingForTheCable { false };
    std::mutex heldMutex;
    std::condition_variable heldChanged;
    bool outputsHeld = false;
    std::atomic<int> writesWaiting { 0 };
    std::vector<std::thread::id> writingThreads;   // guarded by stateMutex
    std::mutex queueMutex;
    std::condition_variable queueChanged;
    bool takingIn = false;
    std::deque<std::pair<juce::MidiMessage, Port>> outgoing;
    bool delivering = false;
    bool quitting = false;
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VirtualInstrument)
};

} // namespace orvane
