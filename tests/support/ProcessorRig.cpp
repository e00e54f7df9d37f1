/*
 * Wires a processor to a virtual instrument and lets the calling thread stand in for the audio
 * device, the MIDI input and the message thread. Changes go out through set and runBlocks, which
 * waits for the send thread, and are read back with sentBytes or sentNrpns. Messages come in
 * through deliver and are applied by applyIncoming; settle repeats both directions until nothing
 * moves. The direct ports need openInstrument first.
 */
#include "support/ProcessorRig.h"

#include <cstdio>

namespace orvane
{

ProcessorRig::ProcessorRig (juce::AudioProcessor::WrapperType type)
{
    auto access = std::make_unique<VirtualInstrumentDeviceAccess>();
    // Taken before the move below empties access; the instrument itself stays where it is.
    instrument = &access->getInstrument();
    // Has to live across the next line: JUCE gives the type to the next processor constructed.
    const ScopedWrapperType wrapperType (type);
    processor = std::make_unique<OrvaneControlAudioProcessor> (std::move (access), clock);
    prepare();
}

ProcessorRig::ProcessorRig (VirtualInstrumentDeviceAccess& sharedAccess)
    : instrument (&sharedAccess.getInstrument()),
      processor (std::make_unique<OrvaneControlAudioProcessor> (std::make_unique<SharedInstrumentAccess> (sharedAccess), clock))
{
    prepare();
}

ProcessorRig::~ProcessorRig()
{
    processor.reset();
}

void ProcessorRig::prepare()
{
    processor->setConnectAction (LinkSettings::ConnectAction::nothing);
    processor->prepareToPlay (48000.0, 512);
}

juce::RangedAudioParameter* ProcessorRig::findParameter (const juce::String& id) const
{
    return processor->getParameters().getParameter (id);
}

void ProcessorRig::set (const juce::String& id, float value)
{
    if (auto* p = findParameter (id))
        p->setValueNotifyingHost (p->convertTo0to1 (value));
}

float ProcessorRig::get (const juce::String& id) const
{
    return processor->getParameters().getRawParameterValue (id)->load();
}

void ProcessorRig::openInstrument()
{
    processor->setDirectMidiOutput (VirtualInstrument::outputIdentifier);
    processor->setDirectMidiInput (VirtualInstrument::inputIdentifier);
}

void ProcessorRig::runBlocks (int count, int blockSize)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int i = 0; i < count; ++i)
        processor->processBlock (buffer, midi);

    waitUntilWritten();
}

void ProcessorRig::waitUntilWritten()
{
    if (! processor->waitUntilWritten())
        std::fprintf (stderr, "the send thread did not write what was sent within the time\n");
}

std::thread ProcessorRig::startAudioThread (std::atomic<bool>& running, int blockSize)
{
    // The thread keeps this and running by reference, so the caller turns running false and joins
    // before either goes away.
    return std::thread ([this, &running, blockSize] {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        while (running)
            processor->processBlock (buffer, midi);
    });
}

void ProcessorRig::deliver (const juce::MidiMessage& message)
{
    static_cast<juce::MidiInputCallback&> (*processor).handleIncomingMidiMessage (nullptr, message);
}

void ProcessorRig::receive (const juce::MidiMessage& message)
{
    deliver (message);
    waitUntilWritten();
}

void ProcessorRig::receiveNrpn (int channel, int number, int value)
{
    // The number goes before the value, high seven bits before low. Number 300 with value 1000 is
    // sent as 2, 44, 7, 104; both have to lie within 0 to 16383.
    receive (juce::MidiMessage::controllerEvent (channel, 99, number >> 7));
    receive (juce::MidiMessage::controllerEvent (channel, 98, number & 0x7f));
    receive (juce::MidiMessage::controllerEvent (channel, 6, value >> 7));
    receive (juce::MidiMessage::controllerEvent (channel, 38, value & 0x7f));
}

void ProcessorRig::leaveUpdatePending() { static_cast<juce::AsyncUpdater&> (*processor).triggerAsyncUpdate(); }

void ProcessorRig::cancelPendingUpdate() { static_cast<juce::AsyncUpdater&> (*processor).cancelPendingUpdate(); }

void ProcessorRig::applyIncoming()
{
    static_cast<juce::AsyncUpdater&> (*processor).handleUpdateNowIfNeeded();
}

void ProcessorRig::settle (int blockSize)
{
    // A count is never -1, so the first round always resets quietBlocks. With nothing moving,
    // rounds 2 to 9 bring it to 8 and the loop ends after nine. After 5000 rounds it gives up
    // without a report.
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

std::vector<std::vector<juce::uint8>> ProcessorRig::sentBytes() const
{
    std::vector<std::vector<juce::uint8>> result;

    for (const auto& m : instrument->getReceivedMessages())
        result.emplace_back (m.getRawData(), m.getRawData() + m.getRawDataSize());

    return result;
}

std::vector<std::pair<int, int>> ProcessorRig::sentNrpns() const
{
    NrpnReader reader;

    for (const auto& m : instrument->getReceivedMessages())
        reader.read (m);

    return reader.getNrpns();
}

bool ProcessorRig::findToTheEnd (const std::function<void()>& deliverOthers)
{
    auto& finder = processor->getFinder();

    for (int round = 0; round < 400 && processor->isFinding(); ++round)
    {
        instrument->waitUntilReceived();
        instrument->waitUntilSent();

        if (deliverOthers)
            deliverOthers();

        flushMessageQueue();
        // Updated on both sides of the step, so that answers already delivered are looked at
        // before another 50 ms count against them. The 400 rounds allow 20 s of stepped time.
        finder.update();
        clock->advance (50.0);
        finder.update();
    }

    return ! processor->isFinding();
}

void ProcessorRig::advanceClock (double ms)
{
    clock->advance (ms);
    flushMessageQueue();
}

size_t ProcessorRig::indexOf (const juce::String& id)
{
    // The id must be in the catalogue: the index is the distance of its entry from the first.
    return (size_t) (findParameterSpec (id) - getParameterCatalogue().data());
}

} // namespace orvane
