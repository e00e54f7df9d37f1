#pragma once

// A processor wired to a virtual instrument, and the ways the tests, the benchmarks, the fuzzers
// and the tools drive the three threads that enter it. Nothing here depends on a test framework.

#include "support/MessageLoop.h"
#include "support/NrpnReader.h"
#include "support/ScopedWrapperType.h"
#include "support/SharedInstrumentAccess.h"
#include "support/SteppedClock.h"
#include "support/Watchdog.h"

#include "platform/VirtualInstrumentDeviceAccess.h"
#include "processor/OrvaneControlAudioProcessor.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace orvane
{

/** A processor and its instrument. Connecting does nothing by itself here (the connect rule is
    NOTHING), so that what a test sends is all that reaches the instrument; the tests of the
    connect rule choose it themselves. */
class ProcessorRig
{
public:
    /** A processor with an instrument of its own; of a wrapper type when one is given (a
        plug-in in a host). */
    explicit ProcessorRig (juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_Undefined);

    /** A processor that reaches an instrument owned elsewhere. */
    explicit ProcessorRig (VirtualInstrumentDeviceAccess& sharedAccess);

    virtual ~ProcessorRig();

    ProcessorRig (const ProcessorRig&) = delete;
    ProcessorRig& operator= (const ProcessorRig&) = delete;

    void prepare();

    juce::RangedAudioParameter* findParameter (const juce::String& id) const;

    /** Sets a parameter in its own units, as a control or the host would. */
    void set (const juce::String& id, float value);

    float get (const juce::String& id) const;

    void openInstrument();

    /** Runs audio blocks, then waits until the send thread has written what they sent. */
    void runBlocks (int count = 1, int blockSize = 512);

    /** Waits until the send thread has written everything sent so far; reports a send thread
        that does not get there (the caller's checks then fail). */
    void waitUntilWritten();

    /** Runs blocks on a thread of its own, as the audio device does, until running turns false. */
    std::thread startAudioThread (std::atomic<bool>& running, int blockSize = 64);

    /** Delivers a message exactly as the direct input's callback would. */
    void deliver (const juce::MidiMessage& message);

    /** Delivers a message, and waits until the send thread has written what passes through. */
    void receive (const juce::MidiMessage& message);

    void receiveNrpn (int channel, int number, int value);

    /** Leaves a message-thread update pending, as received values do. */
    void leaveUpdatePending();

    /** Forgets a pending message-thread update. */
    void cancelPendingUpdate();

    /** Applies the parked incoming values, as the message thread's async update does. */
    void applyIncoming();

    /** Runs blocks, lets the instrument take in and answer what it got and applies what came
        back, until nothing has moved for a while: everything that was going to arrive has. */
    void settle (int blockSize = 512);

    /** Everything the instrument received, as raw bytes per message. */
    std::vector<std::vector<juce::uint8>> sentBytes() const;

    /** The (number, value) of every NRPN the instrument received, decoded from its controller
        messages here rather than by the product's own assembly. */
    std::vector<std::pair<int, int>> sentNrpns() const;

    static size_t indexOf (const juce::String& id);

    /** Lets the instrument (and whatever else deliverOthers waits for) take in what FIND sent
        and deliver its answers, then steps the clock, until FIND is over; false if it is not. */
    bool findToTheEnd (const std::function<void()>& deliverOthers = {});

    /** Steps the processor's clock, then lets timers that look at it run. */
    void advanceClock (double ms);

    /** The clock the processor reads: it moves only when stepped. */
    std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>();
    VirtualInstrument* instrument = nullptr;
    std::unique_ptr<OrvaneControlAudioProcessor> processor;
};

} // namespace orvane
