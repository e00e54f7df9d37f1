/*
 * Runs the processor block by block, as an audio device would, and times blocks after parameter
 * edits. Rig sends to the virtual instrument and CountingRig to an output that adds up bytes; in
 * both, a block does not wait for the send thread, so draining alternates blocks with a separate
 * wait. The timing loops take the block and the waiting step as callbacks, which lets either rig
 * use them. The patch dumps are made from the same parts: edit, drain, push, then pick out the
 * SysEx.
 */
#include "BenchRigs.h"

#include <set>

#include <sys/resource.h>

namespace bench
{
    double secondsBetween (Clock::time_point start, Clock::time_point end)
    {
        return std::chrono::duration<double> (end - start).count();
    }

    double processCpuSeconds()
    {
        // User and system time of all threads of the process, so the send thread counts too;
        // subtract two readings to get the cost of a span.
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec / 1.0e6; };
        return seconds (usage.ru_utime) + seconds (usage.ru_stime);
    }

    //==============================================================================
    Rig::Rig (bool connectOutput)
    {
        Sections::Visible every;
        every.fill (true);
        Sections::store (processor->getParameters().state, every);

        if (connectOutput)
            processor->setDirectMidiOutput (VirtualInstrument::outputIdentifier);
    }

    Rig::~Rig()
    {
        // Runs while the base class still holds the processor, which has to be told that its
        // editor is going.
        closeEditor();
    }

    void Rig::runBlock()
    {
        buffer.setNotClear();
        processor->processBlock (buffer, midi);
    }

    int Rig::drain()
    {
        const auto before = instrument->getNumNrpnsReceived();

        for (;;)
        {
            const auto sentBefore = instrument->getNumNrpnsReceived();
            runBlock();
            waitUntilWritten();

            // A quiet block is not enough to stop: the processor may still hold work for a later
            // block.
            if (instrument->getNumNrpnsReceived() == sentBefore && ! processor->hasOutgoingWork())
                break;
        }

        return instrument->getNumNrpnsReceived() - before;
    }

    OrvaneControlAudioProcessorEditor& Rig::openEditor()
    {
        closeEditor();
        editor = std::make_unique<OrvaneControlAudioProcessorEditor> (*processor, [] (const juce::Component&) { return std::optional<int> (usableScreenWidth); });
        editor->setSize (editorWidth, editor->computeHeightForWidth (editorWidth));
        return *editor;
    }

    void Rig::closeEditor()
    {
        if (editor != nullptr)
        {
            processor->editorBeingDeleted (editor.get());
            editor.reset();
        }
    }

    //==============================================================================
    namespace
    {
        struct CountingOutput final : public MidiOutputDevice
        {
            explicit CountingOutput (std::atomic<size_t>& counter) : count (counter) {}
            void sendMessageNow (const juce::MidiMessage& message) override { count += (size_t) message.getRawDataSize(); }
            std::atomic<size_t>& count;
        };
    }

    std::unique_ptr<MidiOutputDevice> CountingDeviceAccess::openOutput (const juce::String& identifier)
    {
        return identifier == outputId ? std::make_unique<CountingOutput> (bytes) : nullptr;
    }

    CountingRig::CountingRig()
    {
        auto access = std::make_unique<CountingDeviceAccess>();
        // Taken before the move, which leaves access null. The object itself stays where it is, so
        // the pointer holds for as long as the processor keeps the device access.
        counter = &access->bytes;
        processor = std::make_unique<OrvaneControlAudioProcessor> (std::move (access));
        processor->setConnectAction (LinkSettings::ConnectAction::nothing);
        processor->setSendingWithoutAudioEnabled (false);
        processor->prepareToPlay (48000.0, 512);
        processor->setDirectMidiOutput (CountingDeviceAccess::outputId);
    }

    void CountingRig::processBlock()
    {
        processor->processBlock (buffer, midi);
    }

    size_t CountingRig::takeBytesWritten()
    {
        processor->waitUntilWritten();
        const auto now = counter->load();
        // exchange returns the old total and stores the new one: with 48 counted before and 96
        // now, this returns 48 and the next call starts from 96.
        return now - std::exchange (counted, now);
    }

    void CountingRig::drain()
    {
        // Throws away what earlier blocks wrote, so the first test below sees its own block alone.
        takeBytesWritten();

        do
            processBlock();
        while (takeBytesWritten() > 0);
    }

    //==============================================================================
    namespace
    {
        /** Parameters whose value decides whether other entries are active; they keep their
            defaults so that both dumps and every burst address the same set of entries. */
        std::set<juce::String> gatingParameterIds()
        {
            std::set<juce::String> ids { "arp_mode", "arp_length" };

            for (const auto& spec : getParameterCatalogue())
                if (spec.conditionId.isNotEmpty())
                    ids.insert (spec.conditionId);

            return ids;
        }

        std::vector<juce::MidiMessage> makeDumps()
        {
            std::vector<juce::MidiMessage> dumps;

            for (const auto point : { 0.3f, 0.7f })
            {
                // A fresh rig for each point, so nothing set for the first dump carries over into
                // the second.
                Rig rig;
                rig.set ("arp_length", 15.0f);
                // The edits go out and are drained before recording starts, which leaves the
                // pushed dump as the SysEx to pick up.
                setEverySentParameter (rig.processor->getParameters(), point);
                rig.drain();
                rig.instrument->setRecording (true);
                rig.instrument->clearReceivedMessages();
                rig.processor->pushPatchDump();
                rig.runBlock();
                rig.waitUntilWritten();

                for (const auto& m : rig.instrument->getReceivedMessages())
                    if (m.isSysEx())
                        dumps.push_back (m);
            }

            return dumps;
        }
    }

    void setEverySentParameter (juce::AudioProcessorValueTreeState& parameters, float normalised)
    {
        const auto gating = gatingParameterIds();

        // Left out are entries with a negative NRPN, the gating ones and ids the processor has no
        // parameter for.
        for (const auto& spec : getParameterCatalogue())
            if (spec.nrpn >= 0 && gating.count (spec.id) == 0)
                if (auto* p = parameters.getParameter (spec.id))
                    p->setValueNotifyingHost (normalised);
    }

    const std::vector<juce::MidiMessage>& getDumps()
    {
        // Built on the first call, with two rigs; main makes that call before the benchmarks run,
        // so none of them pays for it.
        static const auto dumps = makeDumps();
        return dumps;
    }

    void timeBlocksWithFourEdits (benchmark::State& state, juce::AudioProcessorValueTreeState& parameters,
                                  const std::function<void()>& runBlock, const std::function<void()>& beforeEdits)
    {
        std::vector<juce::RangedAudioParameter*> edited;

        for (const auto* id : { "op0_level", "op1_level", "op2_level", "op3_level" })
            edited.push_back (parameters.getParameter (id));

        auto point = 0.3f;

        for (auto _ : state)
        {
            if (beforeEdits)
                beforeEdits();

            // Goes 0.7, 0.3, 0.7 and so on, so all four levels change each time, before the clock
            // starts.
            point = point < 0.5f ? 0.7f : 0.3f;

            for (auto* p : edited)
                p->setValueNotifyingHost (point);

            const auto start = Clock::now();
            runBlock();
            benchmark::ClobberMemory();
            state.SetIterationTime (secondsBetween (start, Clock::now()));
        }
    }

    void timeBlocksAfterEveryEntryEdited (benchmark::State& state, juce::AudioProcessorValueTreeState& parameters,
                                          const std::function<void()>& runBlock, const std::function<void()>& afterBlock)
    {
        auto point = 0.3f;

        for (auto _ : state)
        {
            point = point < 0.5f ? 0.7f : 0.3f;
            setEverySentParameter (parameters, point);

            const auto start = Clock::now();
            runBlock();
            benchmark::ClobberMemory();
            state.SetIterationTime (secondsBetween (start, Clock::now()));

            // Called without a check, unlike beforeEdits above, so the caller must pass a callable
            // function.
            afterBlock();
        }
    }
}
