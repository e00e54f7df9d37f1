#pragma once

// A processor wired to a virtual instrument, and the ways the tests, the benchmarks and the
// fuzzers drive the three threads that enter it. Nothing here depends on a test framework.

#include "MessageLoop.h"
#include "NrpnReading.h"

#include "platform/VirtualInstrumentDeviceAccess.h"
#include "processor/OrvaneControlAudioProcessor.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

/** A device access that lends out a virtual instrument owned elsewhere, so that the instrument
    can outlive processors, or serve two of them at once. */
class SharedInstrumentAccess final : public MidiDeviceAccess, private MidiDeviceAccess::Listener
{
public:
    explicit SharedInstrumentAccess (VirtualInstrumentDeviceAccess& accessToShare) : shared (accessToShare) {}

    ~SharedInstrumentAccess() override { shared.removeListener (this); }

    juce::Array<juce::MidiDeviceInfo> getAvailableInputs() override { return shared.getAvailableInputs(); }
    juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() override { return shared.getAvailableOutputs(); }

    std::unique_ptr<MidiInputDevice> openInput (const juce::String& identifier, juce::MidiInputCallback& callback) override
    {
        return shared.openInput (identifier, callback);
    }

    std::unique_ptr<MidiOutputDevice> openOutput (const juce::String& identifier) override
    {
        return shared.openOutput (identifier);
    }

private:
    void listenerAdded() override
    {
        shared.removeListener (this);
        shared.addListener (this);
    }

    void midiDevicesChanged() override { notifyDevicesChanged(); }

    VirtualInstrumentDeviceAccess& shared;
};

/** Makes the processors made while it lives of a wrapper type (a plug-in in a host, the
    standalone), as JUCE's wrappers do; processors made directly are of none. */
struct ScopedWrapperType
{
    explicit ScopedWrapperType (juce::AudioProcessor::WrapperType type) { juce::AudioProcessor::setTypeOfNextNewPlugin (type); }
    ~ScopedWrapperType() { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined); }

    ScopedWrapperType (const ScopedWrapperType&) = delete;
    ScopedWrapperType& operator= (const ScopedWrapperType&) = delete;
};

/** A processor and its instrument. Connecting does nothing by itself here (the connect rule is
    NOTHING), so that what a test sends is all that reaches the instrument; the tests of the
    connect rule choose it themselves. */
class ProcessorRig
{
public:
    /** A processor with an instrument of its own; of a wrapper type when one is given (a
        plug-in in a host). */
    explicit ProcessorRig (juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_Undefined)
    {
        auto access = std::make_unique<VirtualInstrumentDeviceAccess>();
        instrument = &access->getInstrument();
        const ScopedWrapperType wrapperType (type);
        processor = std::make_unique<OrvaneControlAudioProcessor> (std::move (access));
        prepare();
    }

    /** A processor that reaches an instrument owned elsewhere. */
    explicit ProcessorRig (VirtualInstrumentDeviceAccess& sharedAccess)
        : instrument (&sharedAccess.getInstrument()),
          processor (std::make_unique<OrvaneControlAudioProcessor> (std::make_unique<SharedInstrumentAccess> (sharedAccess)))
    {
        prepare();
    }

    virtual ~ProcessorRig()
    {
        processor.reset();
    }

    void prepare()
    {
        processor->setConnectAction (LinkSettings::ConnectAction::nothing);
        processor->prepareToPlay (48000.0, 512);
    }

    juce::RangedAudioParameter* findParameter (const juce::String& id) const
    {
        return processor->getParameters().getParameter (id);
    }

    /** Sets a parameter in its own units, as a control or the host would. */
    void set (const juce::String& id, float value)
    {
        if (auto* p = findParameter (id))
            p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    float get (const juce::String& id) const
    {
        return processor->getParameters().getRawParameterValue (id)->load();
    }

    void openInstrument()
    {
        processor->setDirectMidiOutput (VirtualInstrument::outputIdentifier);
        processor->setDirectMidiInput (VirtualInstrument::inputIdentifier);
    }

    /** Runs audio blocks, then waits until the send thread has written what they sent. */
    void runBlocks (int count = 1, int blockSize = 512)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int i = 0; i < count; ++i)
            processor->processBlock (buffer, midi);

        waitUntilWritten();
    }

    /** Waits until the send thread has written everything sent so far; reports a send thread
        that does not get there (the caller's checks then fail). */
    void waitUntilWritten()
    {
        if (! processor->waitUntilWritten())
            std::fprintf (stderr, "the send thread did not write what was sent within the time\n");
    }

    /** Runs blocks on a thread of its own, as the audio device does, until running turns false. */
    std::thread startAudioThread (std::atomic<bool>& running, int blockSize = 64)
    {
        return std::thread ([this, &running, blockSize] {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;

            while (running)
                processor->processBlock (buffer, midi);
        });
    }

    /** Delivers a message exactly as the direct input's callback would. */
    void deliver (const juce::MidiMessage& message)
    {
        static_cast<juce::MidiInputCallback&> (*processor).handleIncomingMidiMessage (nullptr, message);
    }

    /** Delivers a message, and waits until the send thread has written what passes through. */
    void receive (const juce::MidiMessage& message)
    {
        deliver (message);
        waitUntilWritten();
    }

    /** Leaves a message-thread update pending, as received values do. */
    void leaveUpdatePending() { static_cast<juce::AsyncUpdater&> (*processor).triggerAsyncUpdate(); }

    /** Forgets a pending message-thread update. */
    void cancelPendingUpdate() { static_cast<juce::AsyncUpdater&> (*processor).cancelPendingUpdate(); }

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

    /** Runs blocks, lets the instrument take in and answer what it got and applies what came
        back, until nothing has moved for a while: everything that was going to arrive has. */
    void settle (int blockSize = 512)
    {
        auto quietBlocks = 0;
        auto lastCount = -1;

        for (int block = 0; block < 5000 && quietBlocks < 8; ++block)
        {
            runBlocks (1, blockSize);
            instrument->waitUntilSent();
            applyIncoming();

            // Quiet: nothing new arrived, and nothing waits to go (values held back by pacing).
            const auto count = instrument->getNumNrpnsReceived() + instrument->getNumDumpsReceived();
            quietBlocks = count == lastCount && ! processor->hasOutgoingWork() ? quietBlocks + 1 : 0;
            lastCount = count;
        }
    }

    /** Everything the instrument received, as raw bytes per message. */
    std::vector<std::vector<juce::uint8>> sentBytes() const
    {
        std::vector<std::vector<juce::uint8>> result;

        for (const auto& m : instrument->getReceivedMessages())
            result.emplace_back (m.getRawData(), m.getRawData() + m.getRawDataSize());

        return result;
    }

    /** The (number, value) of every NRPN the instrument received, decoded from its controller
        messages here rather than by the product's own assembly. */
    std::vector<std::pair<int, int>> sentNrpns() const
    {
        NrpnReader reader;

        for (const auto& m : instrument->getReceivedMessages())
            reader.read (m);

        return reader.getNrpns();
    }

    static size_t indexOf (const juce::String& id)
    {
        return (size_t) (findParameterSpec (id) - getParameterCatalogue().data());
    }

    VirtualInstrument* instrument = nullptr;
    std::unique_ptr<OrvaneControlAudioProcessor> processor;
};

/** Ends the process with a message if it is still alive after the time, so that a deadlock
    fails the test run instead of hanging it. */
class Watchdog
{
public:
    Watchdog (const char* whatToName, int seconds)
        : what (whatToName),
          thread ([this, seconds] {
              std::unique_lock<std::mutex> lock (mutex);

              if (! finished.wait_for (lock, std::chrono::seconds (seconds), [this] { return done; }))
              {
                  std::fprintf (stderr, "watchdog: \"%s\" did not finish within %d s: deadlock\n", what, seconds);
                  std::fflush (stderr);
                  std::_Exit (3);
              }
          })
    {
    }

    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }

        finished.notify_all();
        thread.join();
    }

private:
    const char* what;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread thread;
};
