// orvane_bench: the performance figures of Orvane Control, each set against a floor that is
// measured (or fixed by physics) in the same run, and printed as one table at the end.
//
//   orvane_bench [--startup-ms T --startup-rss-kb K --startup-floor-ms T --startup-floor-rss-kb K
//                 --application-idle-share S]
//                [--vst3-instantiate-ms T --vst3-editor-open-ms T --vst3-sixteen-idle-share S
//                 --lv2-instantiate-ms T --lv2-editor-open-ms T --lv2-sixteen-idle-share S]
//                [google benchmark flags]
//
// The figures of the running application (start-up, memory, idle CPU) are measured by
// scripts/bench outside this program and handed in, and so are those of the plug-ins in a
// host (measured by orvane_plugin_host --measure, which loads the built bundles).

#include "editor/LibraryPanelComponent.h"
#include "editor/OrvaneControlAudioProcessorEditor.h"
#include "processor/SoundFile.h"
#include "support/ProcessorRig.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace
{
    // Nine low bits set, one for each of the nine sections that row 5a speaks of.
    constexpr int allSections = 0x1ff;
    constexpr int editorWidth = 1846;
    constexpr int usableScreenWidth = 1920;
    // The length main() insists on for both captured dumps. The cable time below and the allowance
    // in the pacing rows are built on it.
    constexpr int dumpBytes = 923;
    constexpr double nsPerSecond = 1.0e9;
    constexpr double frameNs = nsPerSecond / 60.0;
    // 923 bytes of 10 bits make 9,230 bits, which take 0.29536 s at this rate, or about 295 ms.
    constexpr double cableNs = dumpBytes * 10.0 / 31250.0 * nsPerSecond;   // 10 bits per byte at 31,250 baud
    constexpr int librarySounds = 5000;

    using Clock = std::chrono::steady_clock;

    // The result is in seconds because SetIterationTime() expects seconds; the medians read back
    // later are in nanoseconds.
    double secondsBetween (Clock::time_point start, Clock::time_point end)
    {
        return std::chrono::duration<double> (end - start).count();
    }

    //==============================================================================
    /** A processor whose direct output is the virtual instrument, as the device link runs it,
        with an editor showing every section when asked. */
    class Rig : public ProcessorRig
    {
    public:
        // The sections are written into the state before any editor exists, so that an editor
        // opened later finds them there. Passing false leaves the processor without a direct
        // output, as sixteenProcessorsIdleShare() wants it.
        explicit Rig (bool connectOutput = true)
        {
            processor->getParameters().state.setProperty (OrvaneControlAudioProcessorEditor::visibleSectionsProperty,
                                                          allSections, nullptr);

            if (connectOutput)
                processor->setDirectMidiOutput (VirtualInstrument::outputIdentifier);
        }

        // The editor refers to the processor, which belongs to the base class and is destroyed
        // after this body, so it has to be closed here at the latest.
        ~Rig() override
        {
            closeEditor();
        }

        juce::RangedAudioParameter* parameter (const juce::String& id)
        {
            return findParameter (id);
        }

        void runBlock()
        {
            // A juce::AudioBuffer remembers that it has been cleared and then skips the next
            // clear(). Resetting that mark makes each block do the same work, as the floors do
            // with their own buffers.
            buffer.setNotClear();
            processor->processBlock (buffer, midi);
        }

        /** Runs blocks until nothing is left to send; returns the number of NRPNs that went out. */
        int drain()
        {
            // At least one block runs, and the loop ends with the first block that sends nothing.
            // The counter is never reset here, so the result is the difference from its value at
            // the start, and traffic from before is not counted.
            const auto before = instrument->getNumNrpnsReceived();

            for (;;)
            {
                const auto sentBefore = instrument->getNumNrpnsReceived();
                runBlock();

                if (instrument->getNumNrpnsReceived() == sentBefore)
                    break;
            }

            return instrument->getNumNrpnsReceived() - before;
        }

        OrvaneControlAudioProcessorEditor& openEditor()
        {
            // Only one editor is held at a time, so an open one is closed first. After a
            // closeEditor() this call does nothing, which keeps it out of the time in
            // editorBuilt().
            closeEditor();
            // The lambda answers with a fixed usable width whatever component asks, so that the
            // layout does not depend on the screen of the machine that runs the benchmark.
            editor = std::make_unique<OrvaneControlAudioProcessorEditor> (*processor, [] (const juce::Component&) { return std::optional<int> (usableScreenWidth); });
            editor->setSize (editorWidth, editor->computeHeightForWidth (editorWidth));
            return *editor;
        }

        void closeEditor()
        {
            if (editor != nullptr)
            {
                // The processor keeps a pointer to its active editor and has to be told before the
                // editor is deleted; in the other order it would be left pointing at freed memory.
                processor->editorBeingDeleted (editor.get());
                editor.reset();
            }
        }

        std::unique_ptr<OrvaneControlAudioProcessorEditor> editor;
        juce::AudioBuffer<float> buffer { 2, 512 };
        juce::MidiBuffer midi;
    };

    /** Parameters whose value decides whether other entries are active; they keep their defaults
        so that both dumps and every burst address the same set of entries. */
    std::set<juce::String> gatingParameterIds()
    {
        // The two arpeggiator parameters are named by hand; the rest are gathered from the
        // conditions in the catalogue, so a new condition there is taken into account without a
        // change here. The set absorbs a condition shared by several entries.
        std::set<juce::String> ids { "arp_mode", "arp_length" };

        for (const auto& spec : getParameterCatalogue())
            if (spec.conditionId.isNotEmpty())
                ids.insert (spec.conditionId);

        return ids;
    }

    /** Sets every sent, non-gating parameter to the same point of its range (0..1). */
    void setEverySentParameter (juce::AudioProcessorValueTreeState& parameters, float normalised)
    {
        const auto gating = gatingParameterIds();

        // Entries with a negative nrpn are not sent and are skipped, as are the gating ones and
        // those the processor has no parameter for. What remains is the burst that the benchmarks
        // with every entry changed rely on.
        for (const auto& spec : getParameterCatalogue())
            if (spec.nrpn >= 0 && gating.count (spec.id) == 0)
                if (auto* p = parameters.getParameter (spec.id))
                    p->setValueNotifyingHost (normalised);
    }

    void setEverySentParameter (Rig& rig, float normalised)
    {
        setEverySentParameter (rig.processor->getParameters(), normalised);
    }

    /** Two patch dumps with a 16-step sequence in which every entry differs, captured from the
        processor's own "PUSH ALL" at the virtual instrument. */
    std::vector<juce::MidiMessage> makeDumps()
    {
        std::vector<juce::MidiMessage> dumps;

        // Each point gets a processor of its own, so the second dump carries nothing over from the
        // first. One SysEx message is expected from each, and main() stops the program unless
        // there are exactly two.
        for (const auto point : { 0.3f, 0.7f })
        {
            Rig rig;
            rig.set ("arp_length", 15.0f);
            setEverySentParameter (rig, point);
            // The edits leave as single values first and the record is then cleared, so that what
            // is collected after pushPatchDump() comes from the push.
            rig.drain();
            rig.instrument->setRecording (true);
            rig.instrument->clearReceivedMessages();
            rig.processor->pushPatchDump();
            rig.runBlock();

            // Other messages may leave in the same block; only the SysEx ones are dumps.
            for (const auto& m : rig.instrument->getReceivedMessages())
                if (m.isSysEx())
                    dumps.push_back (m);
        }

        return dumps;
    }

    // Filled once by main() before any benchmark or LibraryFolder is set up, and only read
    // afterwards. Code that picks with an index toggled between 0 and 1 relies on there being two.
    std::vector<juce::MidiMessage> dumps;

    //==============================================================================
    // Floors

    void clearFloor (benchmark::State& state)
    {
        juce::AudioBuffer<float> buffer (2, 512);

        for (auto _ : state)
        {
            // Without this the second pass would find the buffer marked as clear, and clear()
            // would return at once. The two calls at the end of the loop keep the compiler from
            // dropping the writes as unused.
            buffer.setNotClear();
            buffer.clear();
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            benchmark::ClobberMemory();
        }
    }

    /** The same floor, timed call by call like the figures that need untimed preparation. */
    void clearFloorPerCall (benchmark::State& state)
    {
        juce::AudioBuffer<float> buffer (2, 512);

        for (auto _ : state)
        {
            buffer.setNotClear();
            // The clock starts after the mark is reset, so only the clearing lies in the span,
            // along with the cost of reading the clock. The benchmarks compared with this floor
            // carry that same cost.
            const auto start = Clock::now();
            buffer.clear();
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            benchmark::ClobberMemory();
            state.SetIterationTime (secondsBetween (start, Clock::now()));
        }
    }

    /** What sending four NRPNs costs by itself: the sixteen controller messages handed to
        the same output (the virtual instrument), with nothing of the processor around them. */
    void sixteenSendsFloor (benchmark::State& state)
    {
        VirtualInstrument instrument;
        auto output = instrument.createOutputDevice();
        std::vector<juce::MidiMessage> messages;

        // Four numbers from 200 to 203 with the values 0, 7, 14 and 21, each making four
        // controller messages, give the sixteen. They are built before the loop, so that only the
        // handing over is timed.
        for (int nrpn = 0; nrpn < 4; ++nrpn)
            for (const auto& message : InstrumentProtocol::makeNrpnMessages (1, 200 + nrpn, nrpn * 7))
                messages.push_back (message);

        for (auto _ : state)
        {
            const auto start = Clock::now();

            for (const auto& message : messages)
                output->sendMessageNow (message);

            state.SetIterationTime (secondsBetween (start, Clock::now()));
        }
    }

    void atomicStoreFloor (benchmark::State& state)
    {
        std::atomic<int> value { 0 };
        std::atomic<bool> flag { false };
        int next = 0;

        for (auto _ : state)
        {
            // The value alternates between 1 and 0. Both stores use the default, sequentially
            // consistent order, and the result is read after the loop so that neither variable
            // counts as unused.
            value.store (next ^= 1);
            flag.store (true);
            benchmark::ClobberMemory();
        }

        benchmark::DoNotOptimize (value.load() + (flag.load() ? 1 : 0));
    }

    //==============================================================================
    // The audio callback

    void processBlockNothingPending (benchmark::State& state)
    {
        Rig rig;
        // A new processor may still have values to send; once they have gone, the timed blocks
        // find nothing waiting.
        rig.drain();

        for (auto _ : state)
        {
            rig.runBlock();
            benchmark::ClobberMemory();
        }
    }

    /** Each iteration: the four operator levels edited, then one block timed. */
    template <typename RunBlock>
    void timeBlocksWithFourEdits (benchmark::State& state, juce::AudioProcessorValueTreeState& parameters, RunBlock&& runBlock)
    {
        // The parameters are looked up once, ahead of the loop. They are used without a null
        // check, so the four ids have to exist in the processor.
        std::vector<juce::RangedAudioParameter*> edited;

        for (const auto* id : { "op0_level", "op1_level", "op2_level", "op3_level" })
            edited.push_back (parameters.getParameter (id));

        auto point = 0.3f;

        for (auto _ : state)
        {
            // Starting from 0.3 the first pass sets 0.7, the second 0.3 and so on. Each edit is
            // therefore a real change; setting the same value again would leave nothing for the
            // block to send.
            point = point < 0.5f ? 0.7f : 0.3f;

            for (auto* p : edited)
                p->setValueNotifyingHost (point);

            // The edits lie before the clock starts, so their cost, which row 2 shows by itself,
            // is not part of the block's time.
            const auto start = Clock::now();
            runBlock();
            benchmark::ClobberMemory();
            state.SetIterationTime (secondsBetween (start, Clock::now()));
        }
    }

    /** Each iteration: every sent entry edited, then one block timed, then what is left sent. */
    template <typename RunBlock, typename AfterBlock>
    void timeBlocksAfterEveryEntryEdited (benchmark::State& state, juce::AudioProcessorValueTreeState& parameters,
                                          RunBlock&& runBlock, AfterBlock&& afterBlock)
    {
        // Held outside the loop so that the value alternates from pass to pass, beginning with
        // 0.7, and each pass changes the entries again.
        auto point = 0.3f;

        for (auto _ : state)
        {
            point = point < 0.5f ? 0.7f : 0.3f;
            setEverySentParameter (parameters, point);

            const auto start = Clock::now();
            runBlock();
            benchmark::ClobberMemory();
            state.SetIterationTime (secondsBetween (start, Clock::now()));

            // Runs once the time has been recorded. The callers use it to send what the block left
            // over, so that the next pass starts with nothing pending but its own edits.
            afterBlock();
        }
    }

    void processBlockFourPending (benchmark::State& state)
    {
        Rig rig;
        rig.drain();
        // No draining is needed between passes, because the one timed block takes all four values.
        timeBlocksWithFourEdits (state, rig.processor->getParameters(), [&rig] { rig.runBlock(); });
    }

    /** An output that only counts what it is given: processBlock's own cost, apart from any
        device's. */
    class CountingDeviceAccess final : public MidiDeviceAccess
    {
    public:
        // Listed as the only output and compared again in openOutput(), so CountingRig connects by
        // the same identifier that is offered here.
        static inline const juce::String outputId { "counting-output" };

        juce::Array<juce::MidiDeviceInfo> getAvailableInputs() override { return {}; }
        juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() override { return { juce::MidiDeviceInfo ("Counter", outputId) }; }
        std::unique_ptr<MidiInputDevice> openInput (const juce::String&, juce::MidiInputCallback&) override { return {}; }

        std::unique_ptr<MidiOutputDevice> openOutput (const juce::String& identifier) override
        {
            // An unknown identifier gives a null device; a known one gets an output that adds to
            // this object's counter.
            return identifier == outputId ? std::make_unique<Output> (bytes) : nullptr;
        }

        // Outputs hold a reference to this counter, so the access object has to outlive them. It
        // is atomic, so it can be read while another thread is sending.
        std::atomic<size_t> bytes { 0 };

    private:
        struct Output final : public MidiOutputDevice
        {
            explicit Output (std::atomic<size_t>& counter) : count (counter) {}
            void sendMessageNow (const juce::MidiMessage& message) override { count += (size_t) message.getRawDataSize(); }
            std::atomic<size_t>& count;
        };
    };

    /** A processor whose direct output is the counting one; sending without audio off. */
    struct CountingRig
    {
        CountingRig()
        {
            auto access = std::make_unique<CountingDeviceAccess>();
            // The address is taken before the access object is handed over. Moving a unique_ptr
            // does not move the object it owns, so the pointer stays good for as long as the
            // processor keeps the access alive.
            counter = &access->bytes;
            processor = std::make_unique<OrvaneControlAudioProcessor> (std::move (access));
            processor->setConnectAction (OrvaneControlAudioProcessor::ConnectAction::nothing);
            // With this off, bytes are sent by processBlock() alone, which is what lets runBlock()
            // credit the growth of the counter to its own block.
            processor->setSendingWithoutAudioEnabled (false);
            processor->prepareToPlay (48000.0, 512);
            processor->setDirectMidiOutput (CountingDeviceAccess::outputId);
        }

        /** Runs one block; returns the bytes it sent. */
        size_t runBlock()
        {
            // The counter only grows, so the bytes of one block are the difference between two
            // readings.
            const auto before = counter->load();
            processor->processBlock (buffer, midi);
            return counter->load() - before;
        }

        void drain()
        {
            // Runs at least one block and stops at the first that sends no bytes. The work is all
            // in the condition, hence the empty body.
            while (runBlock() > 0) {}
        }

        std::atomic<size_t>* counter = nullptr;
        std::unique_ptr<OrvaneControlAudioProcessor> processor;
        juce::AudioBuffer<float> buffer { 2, 512 };
        juce::MidiBuffer midi;
    };

    // That is 48 bytes, and both benchmarks on the counting output compare a block's bytes with
    // it. It assumes that each controller is sent with its status byte.
    constexpr size_t bytesOfFourNrpns = 4 * 4 * 3;   // four NRPNs of four 3-byte controllers

    void processBlockFourPendingCountingOutput (benchmark::State& state)
    {
        CountingRig rig;
        size_t sent = 0;
        timeBlocksWithFourEdits (state, rig.processor->getParameters(), [&] { sent = rig.runBlock(); });

        // Checked once, after the loop, so it vouches for the last block only. SkipWithError()
        // marks the run as failed and the reporter then leaves its time out.
        if (sent != bytesOfFourNrpns)
            state.SkipWithError ("the last block did not send the four NRPNs");
    }

    void processBlockAllPendingCountingOutput (benchmark::State& state)
    {
        CountingRig rig;
        auto& parameters = rig.processor->getParameters();
        // setValueNotifyingHost() takes a position between 0 and 1, so the plain value is
        // converted first. Mode 6 is the one processBlockAllPending() uses to have all the steps
        // sent.
        parameters.getParameter ("arp_mode")->setValueNotifyingHost (parameters.getParameter ("arp_mode")->convertTo0to1 (6.0f));
        parameters.getParameter ("arp_length")->setValueNotifyingHost (parameters.getParameter ("arp_length")->convertTo0to1 (15.0f));
        rig.drain();

        size_t sent = 0;
        // Here the check follows each block: however much is waiting, one block is expected to
        // send four NRPNs. The remainder is drained afterwards, outside the time.
        timeBlocksAfterEveryEntryEdited (state, parameters, [&] { sent = rig.runBlock(); }, [&] {
            if (sent != bytesOfFourNrpns)
                state.SkipWithError ("the block did not send four NRPNs");

            rig.drain();
        });
    }

    // Shown in the label of row 1c. It keeps the figure of the last pass and stays 0 when that
    // benchmark does not run.
    int entriesPendingAfterBurst = 0;

    void processBlockAllPending (benchmark::State& state)
    {
        Rig rig;
        rig.set ("arp_mode", 6.0f);   // the sequencer mode: all sixteen steps are sent
        rig.set ("arp_length", 15.0f);
        rig.drain();

        // The timed block has already sent four, and drain() returns the rest: if 100 more go out,
        // the figure is 104.
        timeBlocksAfterEveryEntryEdited (state, rig.processor->getParameters(), [&rig] { rig.runBlock(); },
                                         [&rig] { entriesPendingAfterBurst = 4 + rig.drain(); });
    }

    //==============================================================================
    // One edit on the message thread

    void parameterChangedOneEdit (benchmark::State& state)
    {
        Rig rig;
        auto* p = rig.parameter ("op0_level");
        auto point = 0.3f;

        for (auto _ : state)
        {
            // The toggle is timed together with the edit. Its cost is tiny, and without it the
            // second pass would set a value that is already there and skip the work of a change.
            point = point < 0.5f ? 0.7f : 0.3f;
            p->setValueNotifyingHost (point);
        }
    }

    //==============================================================================
    // Patch dumps

    void dumpParsed (benchmark::State& state)
    {
        Rig rig;
        size_t which = 0;

        for (auto _ : state)
        {
            // The index turns to 1 first and then alternates, so each dump received differs from
            // the one before it.
            rig.receive (dumps[which ^= 1]);
            benchmark::ClobberMemory();
        }

        // Receiving leaves an update waiting to apply the values on the message thread. Only the
        // receiving is measured here, so the waiting update is dropped.
        rig.processor->cancelPendingUpdate();
    }

    void dumpAppliedWithEditor (benchmark::State& state)
    {
        Rig rig;
        rig.openEditor();
        size_t which = 0;

        for (auto _ : state)
        {
            // Receiving is done before the clock starts, as it has a row of its own. Alternating
            // the dumps gives applyIncoming() changed values to show in the editor in each pass.
            rig.receive (dumps[which ^= 1]);

            const auto start = Clock::now();
            rig.applyIncoming();
            state.SetIterationTime (secondsBetween (start, Clock::now()));
        }
    }

    //==============================================================================
    // The editor

    void editorBuilt (benchmark::State& state)
    {
        Rig rig;

        for (auto _ : state)
        {
            const auto start = Clock::now();
            auto& editor = rig.openEditor();
            benchmark::DoNotOptimize (&editor);
            state.SetIterationTime (secondsBetween (start, Clock::now()));

            // Closing is left out of the figure, and it also ensures that the next openEditor()
            // has no old editor to take down inside its timed span.
            rig.closeEditor();
        }
    }

    // Kept for the label of row 5b; both stay 0 when the painting benchmark does not run.
    int paintedWidth = 0, paintedHeight = 0;

    void editorPainted (benchmark::State& state)
    {
        Rig rig;
        auto& editor = rig.openEditor();
        paintedWidth = editor.getWidth();
        paintedHeight = editor.getHeight();
        // The software image type keeps the drawing on the processor, in plain memory, so the
        // figure does not depend on a graphics card. The image is made once and painted over in
        // each pass.
        juce::Image image (juce::Image::ARGB, paintedWidth, paintedHeight, true, juce::SoftwareImageType());

        for (auto _ : state)
        {
            juce::Graphics g (image);
            editor.paintEntireComponent (g, true);
        }
    }

    //==============================================================================
    // The library

    /** A folder of 5,000 sound files named as a collection would be, made once for the run. */
    class LibraryFolder
    {
    public:
        LibraryFolder()
        {
            const char* words[] = { "Bass", "Pad", "Lead", "Bell", "Organ", "Brass", "Pluck", "Keys", "Drone", "Sweep" };
            const char* moods[] = { "Warm", "Deep", "Glass", "Dark", "Bright", "Soft", "Metal", "Wide" };
            folder.createDirectory();

            for (int i = 0; i < librarySounds; ++i)
            {
                // With two dumps, files with an even number hold the first and those with an odd
                // number the second.
                const auto& dump = dumps[(size_t) i % dumps.size()];
                // The last file, number 4999, takes moods[7] and words[624 % 10], which makes
                // "Wide Organ 4999". soundFileLoaded() finds its two files by the names this line
                // gives numbers 0 and 1.
                const auto name = juce::String (moods[i % 8]) + " " + words[(i / 8) % 10] + " " + juce::String (i).paddedLeft ('0', 4);
                folder.getChildFile (SoundFile::fileNameFor (name)).replaceWithData (dump.getRawData(), (size_t) dump.getRawDataSize());
            }
        }

        ~LibraryFolder() { folder.deleteRecursively(); }

        // A name not yet in use is chosen, so the recursive deletion in the destructor takes away
        // the folder of this run and not one that was there before.
        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("orvane-bench-library", {});
    };

    // Made in main() after the dumps have been checked and reset when the benchmarks are done, so
    // the files are removed before the table is built. The library benchmarks use it without a
    // null check.
    std::unique_ptr<LibraryFolder> libraryFolder;
    double libraryIndexBytes = 0.0;
    size_t libraryEntries = 0;

    void libraryIndexed (benchmark::State& state)
    {
        for (auto _ : state)
        {
            const auto before = mallinfo2().uordblks;
            const auto start = Clock::now();
            SoundLibrary library;
            library.setFolder (libraryFolder->folder);
            library.refresh();
            state.SetIterationTime (secondsBetween (start, Clock::now()));

            // Read while the library still exists; it goes out of scope at the end of the pass,
            // after both the time and the size have been noted.
            libraryIndexBytes = (double) (mallinfo2().uordblks - before);
            libraryEntries = library.getEntries().size();
        }
    }

    /** What the LIBRARY section's look every second costs when nothing changed. */
    void libraryLookedAgain (benchmark::State& state)
    {
        SoundLibrary library;
        library.setFolder (libraryFolder->folder);
        // The first look has to build the whole index. Doing it here leaves only the repeated
        // looks for the loop.
        library.refresh();

        for (auto _ : state)
        {
            const auto start = Clock::now();
            benchmark::DoNotOptimize (library.refreshIfFolderChanged());
            state.SetIterationTime (secondsBetween (start, Clock::now()));
        }
    }

    void libraryFiltered (benchmark::State& state)
    {
        Rig rig;
        rig.processor->getSoundKeeper().setLibraryFolder (libraryFolder->folder);
        LibraryPanelComponent panel (*rig.processor);
        panel.setSize (460, 212);
        const juce::String letters[] = { "p", "b" };
        size_t which = 0;

        for (auto _ : state)
        {
            // Passing false sets the text without a change notice, so the list is not already
            // filtered before the clock starts.
            panel.getSearchBox().setText (letters[which ^= 1], false);
            const auto start = Clock::now();
            panel.showMatches();
            state.SetIterationTime (secondsBetween (start, Clock::now()));
        }
    }

    void soundFileLoaded (benchmark::State& state)
    {
        Rig rig;
        // An open editor is part of the figure: the loaded values have to reach its controls as
        // well as the processor.
        rig.openEditor();
        auto& keeper = rig.processor->getSoundKeeper();
        const juce::File files[] = { libraryFolder->folder.getChildFile ("Warm Bass 0000.syx"),
                                     libraryFolder->folder.getChildFile ("Deep Bass 0001.syx") };
        size_t which = 0;

        for (auto _ : state)
        {
            const auto start = Clock::now();
            const auto loaded = keeper.loadFile (files[which ^= 1]);
            state.SetIterationTime (secondsBetween (start, Clock::now()));

            if (loaded.failed())
                state.SkipWithError (loaded.getErrorMessage().toRawUTF8());

            rig.runBlock();   // the dump leaves, so that the queue never fills
        }
    }

    //==============================================================================
    double processCpuSeconds()
    {
        rusage usage {};
        // Counts user and system time of all threads of the process, so the audio thread and the
        // message thread both enter the share computed below.
        getrusage (RUSAGE_SELF, &usage);
        const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec / 1.0e6; };
        return seconds (usage.ru_utime) + seconds (usage.ru_stime);
    }

    /** The floor of the host row 9c: sixteen processors given 64-sample blocks at the pace of a
        48 kHz device, called directly (no plug-in wrapper, no host), nothing edited; the whole
        process's CPU time over the wall time. */
    double sixteenProcessorsIdleShare()
    {
        constexpr int blockSize = 64;
        std::vector<std::unique_ptr<Rig>> rigs;

        // The false leaves these processors without a direct output, so no device's cost enters
        // the floor.
        for (int i = 0; i < 16; ++i)
            rigs.push_back (std::make_unique<Rig> (false));

        std::atomic<bool> running { true };
        std::thread audio ([&] {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            // 64 samples at 48 kHz last about 1.33 ms, so each processor gets 750 blocks a second,
            // all sixteen in turn on this one thread.
            const auto period = std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (blockSize / 48000.0));
            auto next = Clock::now();

            while (running)
            {
                for (auto& rig : rigs)
                    rig->processor->processBlock (buffer, midi);

                // The next deadline is counted from the previous one and not from the current
                // time, so a late wake-up does not shift the ones that follow and the average pace
                // holds.
                next += period;
                std::this_thread::sleep_until (next);
            }
        });

        // What earlier benchmarks posted (their editors' updates) runs first, outside the window.
        flushMessageQueue();

        const auto cpuStart = processCpuSeconds();
        const auto wallStart = Clock::now();
        // Waits five seconds while messages and timers are served, so the idle work of the message
        // thread is part of the measurement. Sleeping here would leave it out.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5000);
        // 0.05 s of CPU time over a window of 5 s gives 0.01, which is 1 % of one core. With
        // several threads at work the share can exceed 1.
        const auto share = (processCpuSeconds() - cpuStart) / secondsBetween (wallStart, Clock::now());

        // The thread uses the rigs and the flag by reference, so it has to be joined before either
        // goes out of scope.
        running = false;
        audio.join();
        return share;
    }

    //==============================================================================
    /** DIN pacing over simulated seconds of blocks: a burst of every ungated entry changed twice
        with a pushed dump between, then blocks of one size until everything has arrived. */
    struct PacingFigure
    {
        int blockSize = 0;
        // The largest number of bytes that arrived in any one simulated second of the run.
        size_t busiestSecondBytes = 0;
        int secondsToDeliver = -1;   // -1: not everything arrived within the run
    };

    PacingFigure measurePacing (int blockSize, bool paced)
    {
        Rig rig;
        rig.processor->setSendingWithoutAudioEnabled (false);   // simulated time only
        rig.processor->setPacing (paced ? OrvaneControlAudioProcessor::Pacing::din : OrvaneControlAudioProcessor::Pacing::off);
        rig.instrument->setRecording (true);

        const auto& catalogue = getParameterCatalogue();
        std::vector<size_t> edited;

        for (size_t i = 0; i < catalogue.size(); ++i)
            if (catalogue[i].nrpn >= 0 && catalogue[i].conditionId.isEmpty() && catalogue[i].encoding != DeviceEncoding::Step)
                edited.push_back (i);

        // The order matters: lowest values, dump, highest values. Because the dump lies between
        // the two changes, an entry counts as delivered only when its final value, the highest,
        // has reached the instrument.
        for (auto i : edited)
            rig.set (catalogue[i].id, catalogue[i].minValue);

        rig.processor->pushPatchDump();

        for (auto i : edited)
            rig.set (catalogue[i].id, catalogue[i].maxValue);

        const auto bytesReceived = [&rig] {
            size_t total = 0;

            for (const auto& m : rig.instrument->getReceivedMessages())
                total += (size_t) m.getRawDataSize();

            return total;
        };

        const auto allArrived = [&] {
            // Exactly one dump and the final value of each edited entry are required. The values
            // are compared in the device's own form, since that is what the instrument stores.
            return rig.instrument->getNumDumpsReceived() == 1
                   && std::all_of (edited.begin(), edited.end(), [&] (size_t i) {
                          return rig.instrument->getEntryValue (i) == catalogue[i].toDeviceValue (catalogue[i].maxValue);
                      });
        };

        PacingFigure figure;
        figure.blockSize = blockSize;

        // No block has run yet, so nothing may have left. If something did, the seconds would not
        // hold the whole traffic, and the figure is returned with secondsToDeliver still at -1.
        if (bytesReceived() != 0)
            return figure;   // something left before the first block: nothing measured
        size_t previous = 0;

        for (int second = 1; second <= 10 && figure.secondsToDeliver < 0; ++second)
        {
            // One round is a simulated second: 1,500 blocks of 32 samples or 375 of 128. The
            // division is a whole-number one, so blocks of 512 come to 93.
            rig.runBlocks (48000 / blockSize, blockSize);
            // The instrument has to have taken in the blocks' output before it is counted, or
            // bytes would slip into the following second.
            rig.instrument->waitUntilReceived();
            const auto now = bytesReceived();
            // The total covers the whole run, so the bytes of this second are the difference from
            // the previous total.
            figure.busiestSecondBytes = std::max (figure.busiestSecondBytes, now - previous);
            previous = now;

            if (allArrived())
                figure.secondsToDeliver = second;
        }

        return figure;
    }

    //==============================================================================
    /** Collects every run and keeps the median of the repetitions of each benchmark. */
    class CollectingReporter final : public benchmark::BenchmarkReporter
    {
    public:
        // Returning true lets the run go ahead; the context itself is not printed.
        bool ReportContext (const Context&) override { return true; }

        void ReportRuns (const std::vector<Run>& runs) override
        {
            for (const auto& run : runs)
                if (run.run_type == Run::RT_Iteration && ! run.error_occurred)
                    times[run.run_name.function_name].push_back (run.GetAdjustedRealTime());
        }

        /** Median time per iteration in nanoseconds, if the benchmark ran. */
        std::optional<double> median (const std::string& name) const
        {
            const auto found = times.find (name);

            if (found == times.end() || found->second.empty())
                return std::nullopt;

            // Sorted in a copy, which leaves the collected times as they are. Three repetitions
            // give the middle value, values[1]; an even number would give the mean of the middle
            // two.
            auto values = found->second;
            std::sort (values.begin(), values.end());
            const auto n = values.size();
            return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
        }

    private:
        std::map<std::string, std::vector<double>> times;
    };

    //==============================================================================
    std::string formatTime (double ns)
    {
        // Takes nanoseconds and picks the unit by size: 850 becomes "850.0 ns", and the cable time
        // of 295,360,000 becomes "295.36 ms".
        char text[32];

        if (ns < 1.0e3)
            std::snprintf (text, sizeof (text), "%.1f ns", ns);
        else if (ns < 1.0e6)
            std::snprintf (text, sizeof (text), "%.2f us", ns / 1.0e3);
        else if (ns < 1.0e9)
            std::snprintf (text, sizeof (text), "%.2f ms", ns / 1.0e6);
        else
            std::snprintf (text, sizeof (text), "%.3f s", ns / 1.0e9);

        return text;
    }

    std::string formatNumber (const char* format, double value)
    {
        char text[48];
        // The format has to hold exactly one conversion for a double. Longer text is cut to fit
        // the buffer.
        std::snprintf (text, sizeof (text), format, value);
        return text;
    }

    struct Row
    {
        // Rows are built with braces in this order, which is also the order of the printed
        // columns, so a change here has to be made in both places.
        std::string figure, value, floor, ratio, target, verdict;
    };

    // Rows that have no limit pass an empty text instead of calling this.
    const char* verdictFor (bool met) { return met ? "met" : "MISSED"; }

    Row notMeasured (const std::string& figure, const std::string& target)
    {
        return { figure, "n/a", "", "", target, "not measured" };
    }

    void printTable (const std::vector<Row>& rows)
    {
        std::printf ("\n%-62s %12s  %-34s %12s  %-16s %s\n", "figure", "value", "floor", "ratio", "target", "");
        // The widths in the header and in the row format have to match. They set a minimum, so a
        // longer text is printed whole and pushes the rest of its line to the right.
        std::printf ("%s\n", std::string (150, '-').c_str());

        for (const auto& r : rows)
            std::printf ("%-62s %12s  %-34s %12s  %-16s %s\n", r.figure.c_str(), r.value.c_str(), r.floor.c_str(),
                         r.ratio.c_str(), r.target.c_str(), r.verdict.c_str());

        std::printf ("\n");
    }

    struct Options
    {
        // An option that was not given stays empty, which main() turns into a row marked as not
        // measured or, for a floor, into a missing ratio.
        std::optional<double> startupMs, startupRssKb, startupFloorMs, startupFloorRssKb, applicationIdleShare;
        std::map<std::string, double> hostFigures;   // "vst3-instantiate-ms" etc., as printed by the host

        std::optional<double> hostFigure (const std::string& format, const std::string& name) const
        {
            const auto found = hostFigures.find (format + "-" + name);
            // A negative number counts as not measured, just like a missing entry. Format and name
            // are joined with a hyphen, so "vst3" and "instantiate-ms" look up
            // "vst3-instantiate-ms".
            return found != hostFigures.end() && found->second >= 0.0 ? std::optional<double> (found->second) : std::nullopt;
        }
    };

    Options parseOptions (int argc, char** argv)
    {
        Options options;
        // Pairs each option with the address of its field in the local options object, so adding a
        // plain option takes a field and a line here.
        const std::pair<const char*, std::optional<double>*> named[] = {
            { "--startup-ms", &options.startupMs },
            { "--startup-rss-kb", &options.startupRssKb },
            { "--startup-floor-ms", &options.startupFloorMs },
            { "--startup-floor-rss-kb", &options.startupFloorRssKb },
            { "--application-idle-share", &options.applicationIdleShare },
        };

        // An option needs a value after it, so the loop stops before the last argument; an option
        // standing there alone is ignored.
        for (int i = 1; i + 1 < argc; ++i)
        {
            const std::string arg = argv[i];
            const auto value = std::atof (argv[i + 1]);

            const auto* match = std::find_if (std::begin (named), std::end (named), [&arg] (const auto& n) { return arg == n.first; });

            if (match != std::end (named))
            {
                *match->second = value;
                // Steps over the value, so that it is not looked at as an option in the next
                // round.
                ++i;
            }
            else if (arg.rfind ("--vst3-", 0) == 0 || arg.rfind ("--lv2-", 0) == 0)
            {
                // Dropping the two leading hyphens turns "--lv2-editor-open-ms" into the key that
                // hostFigure() builds. Any name behind the format is stored, but only those asked
                // for in addHostRows() are shown.
                options.hostFigures[arg.substr (2)] = value;
                ++i;
            }
        }

        return options;
    }
}

namespace
{
    /** The plug-ins in a host, one row per format and figure. */
    void addHostRows (std::vector<Row>& rows, const Options& options)
    {
        // Measured at this point, after the registered benchmarks, and it takes a little over five
        // seconds whether or not the host figures were handed in.
        const auto direct = sixteenProcessorsIdleShare();
        rows.push_back ({ "9c' the floor: 16 processors called directly (no wrapper, no host), 64-sample blocks",
                          formatNumber ("%.2f %%", direct * 100.0), "one core 100 %", formatNumber ("%.4f core", direct), "-", "" });

        for (const std::string format : { "vst3", "lv2" })
        {
            const auto label = format == "vst3" ? std::string ("VST3") : std::string ("LV2");

            // Host times arrive in milliseconds and are multiplied by 1.0e6, since formatTime()
            // takes nanoseconds.
            if (const auto ms = options.hostFigure (format, "instantiate-ms"))
                rows.push_back ({ "9a " + label + " instantiated, laid out and prepared, in a host", formatTime (*ms * 1.0e6),
                                  "", "", "<= 50 ms", verdictFor (*ms <= 50.0) });
            else
                rows.push_back (notMeasured ("9a " + label + " instantiated in a host (measured by scripts/bench)", "<= 50 ms"));

            // With a frame of about 16.67 ms, an editor that opens in 40 ms takes 2.40 frames; the
            // limit of three frames is 50 ms.
            if (const auto ms = options.hostFigure (format, "editor-open-ms"))
                rows.push_back ({ "9b " + label + " editor opened in a host window, shown", formatTime (*ms * 1.0e6),
                                  "60 Hz frame " + formatTime (frameNs), formatNumber ("%.2f frames", *ms * 1.0e6 / frameNs),
                                  "<= 3 frames", verdictFor (*ms * 1.0e6 <= 3.0 * frameNs) });
            else
                rows.push_back (notMeasured ("9b " + label + " editor opened in a host (measured by scripts/bench)", "<= 3 frames"));

            // The share is a fraction of one core for all sixteen instances together: 0.008 is
            // shown as "0.80 %" and lies within the limit of 0.01.
            if (const auto share = options.hostFigure (format, "sixteen-idle-share"))
                rows.push_back ({ "9c 16 " + label + " instances, 64-sample blocks at 48 kHz, idle, CPU",
                                  formatNumber ("%.2f %%", *share * 100.0), "one core 100 %", formatNumber ("%.4f core", *share),
                                  "<= 1 % of a core", verdictFor (*share <= 0.01) });
            else
                rows.push_back (notMeasured ("9c 16 " + label + " instances idle, CPU (measured by scripts/bench)", "<= 1 % of a core"));
        }
    }
}

int main (int argc, char** argv)
{
    // Goes first because it takes the flags it knows out of argc and argv, which leaves
    // parseOptions() with the rest.
    benchmark::Initialize (&argc, argv);
    const auto options = parseOptions (argc, argv);

    // Sets up JUCE's message thread and has to exist before the first processor, since makeDumps()
    // already builds some. It lives until main() returns.
    juce::ScopedJuceInitialiser_GUI gui;

    dumps = makeDumps();

    // The dump rows state a length of 923 bytes and the benchmarks index two dumps, so any other
    // result ends the program before a misleading table is printed.
    if (dumps.size() != 2 || dumps[0].getRawDataSize() != dumpBytes || dumps[1].getRawDataSize() != dumpBytes)
    {
        std::fprintf (stderr, "orvane_bench: expected two patch dumps of %d bytes, got %d\n", dumpBytes, (int) dumps.size());
        return 1;
    }

    // Three repetitions give median() its middle value, and the nanosecond unit is what the
    // reporter's times and the limits below are in.
    const auto repeated = [] (benchmark::internal::Benchmark* b) { return b->Unit (benchmark::kNanosecond)->Repetitions (3); };

    repeated (benchmark::RegisterBenchmark ("clear", clearFloor));
    repeated (benchmark::RegisterBenchmark ("clear_per_call", clearFloorPerCall))->UseManualTime();
    repeated (benchmark::RegisterBenchmark ("process_nothing", processBlockNothingPending));
    repeated (benchmark::RegisterBenchmark ("process_four", processBlockFourPending))->UseManualTime();
    repeated (benchmark::RegisterBenchmark ("process_four_counting", processBlockFourPendingCountingOutput))->UseManualTime();
    // The iterations are fixed because the library otherwise chooses them by the recorded time.
    // That is short here, while the untimed editing and draining around it is long, so an
    // automatic count would make the run drag on.
    repeated (benchmark::RegisterBenchmark ("process_all_counting", processBlockAllPendingCountingOutput))->UseManualTime()->Iterations (300);
    repeated (benchmark::RegisterBenchmark ("process_all", processBlockAllPending))->UseManualTime()->Iterations (300);
    repeated (benchmark::RegisterBenchmark ("sixteen_sends", sixteenSendsFloor))->UseManualTime();
    repeated (benchmark::RegisterBenchmark ("atomic_store", atomicStoreFloor));
    repeated (benchmark::RegisterBenchmark ("parameter_changed", parameterChangedOneEdit));
    repeated (benchmark::RegisterBenchmark ("dump_parsed", dumpParsed));
    repeated (benchmark::RegisterBenchmark ("dump_applied", dumpAppliedWithEditor))->UseManualTime();
    repeated (benchmark::RegisterBenchmark ("editor_built", editorBuilt))->UseManualTime();
    repeated (benchmark::RegisterBenchmark ("editor_painted", editorPainted));

    // Made before the benchmarks run, as they read its files, and after the dumps were checked, as
    // it is filled from them.
    libraryFolder = std::make_unique<LibraryFolder>();
    repeated (benchmark::RegisterBenchmark ("library_indexed", libraryIndexed))->UseManualTime()->Iterations (5);
    repeated (benchmark::RegisterBenchmark ("library_looked_again", libraryLookedAgain))->UseManualTime()->Iterations (20);
    repeated (benchmark::RegisterBenchmark ("library_filtered", libraryFiltered))->UseManualTime();
    repeated (benchmark::RegisterBenchmark ("sound_loaded", soundFileLoaded))->UseManualTime();

    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    libraryFolder.reset();

    //==============================================================================
    std::vector<Row> rows;
    // Gives an empty optional for a benchmark that was filtered out or failed, and each row below
    // has to allow for that.
    const auto time = [&] (const char* name) { return reporter.median (name); };
    const auto na = notMeasured;

    const auto againstFloor = [&] (const std::string& figure, const char* name, const char* floorName,
                                   const std::string& floorText, std::optional<double> limit, const std::string& target) {
        const auto t = time (name);
        const auto f = time (floorName);

        // Both times are needed for a ratio, so a filter that leaves out the floor makes the row
        // unmeasured too.
        if (! t || ! f)
        {
            rows.push_back (na (figure, target));
            return;
        }

        // A benchmark of 300 ns over a floor of 200 ns gives "1.50x", which still meets a limit of
        // 1.5. Without a limit the row is only informative and its verdict stays empty.
        const auto ratio = *t / *f;
        rows.push_back ({ figure, formatTime (*t), floorText + " " + formatTime (*f), formatNumber ("%.2fx", ratio), target,
                          limit ? verdictFor (ratio <= *limit) : "" });
    };

    const auto againstFrame = [&] (const std::string& figure, const char* name, double limitFrames, const std::string& target) {
        const auto t = time (name);

        if (! t)
        {
            rows.push_back (na (figure, target));
            return;
        }

        // The limit is given in frames of about 16.67 ms, so 1/3 of a frame for the applied dump
        // is about 5.56 ms.
        const auto frames = *t / frameNs;
        rows.push_back ({ figure, formatTime (*t), "60 Hz frame " + formatTime (frameNs), formatNumber ("%.3f frames", frames),
                          target, verdictFor (frames <= limitFrames) });
    };

    againstFloor ("1a processBlock 512x2, nothing pending", "process_nothing", "clear", "buffer.clear()", 1.5, "<= 1.5x floor");
    againstFloor ("1b processBlock 512x2, four values pending", "process_four", "clear_per_call", "buffer.clear(), per-call timing",
                  3.0, "<= 3x floor");
    againstFloor ("1b' the same against its sixteen controller sends alone", "process_four", "sixteen_sends",
                  "16 x sendMessageNow", std::nullopt, "-");
    againstFloor ("1b'' the same to an output that only counts bytes (no device's cost)", "process_four_counting",
                  "clear_per_call", "buffer.clear(), per-call timing", std::nullopt, "-");
    // The label holds a count found while benchmarking, so it can be put together only after the
    // benchmarks have run.
    againstFloor ("1c processBlock 512x2, every entry changed (" + std::to_string (entriesPendingAfterBurst) + " pending)",
                  "process_all", "clear_per_call", "buffer.clear(), per-call timing", std::nullopt, "-");
    againstFloor ("1c'' the same to an output that only counts bytes (no device's cost)", "process_all_counting",
                  "clear_per_call", "buffer.clear(), per-call timing", std::nullopt, "-");
    againstFloor ("2  parameterChanged, one setValueNotifyingHost", "parameter_changed", "atomic_store",
                  "atomic store + flag store", std::nullopt, "-");

    if (const auto t = time ("dump_parsed"))
    {
        // Here the floor is slower than the figure, so the ratio is turned round. To be 10,000
        // times faster than the cable's 295.36 ms, parsing may take at most about 29.5 us.
        const auto faster = cableNs / *t;
        rows.push_back ({ "3  patch dump (923 bytes) parsed to parked values", formatTime (*t),
                          "31,250-baud cable " + formatTime (cableNs), formatNumber ("%.0fx faster", faster),
                          ">= 10000x faster", verdictFor (faster >= 10000.0) });
    }
    else
    {
        rows.push_back (na ("3  patch dump (923 bytes) parsed to parked values", ">= 10000x faster"));
    }

    againstFrame ("4  patch dump applied, full editor open", "dump_applied", 1.0 / 3.0, "<= 1/3 frame");
    againstFrame ("5a editor with all nine sections built", "editor_built", 3.0, "<= 3 frames");
    againstFrame ("5b editor painted whole at " + std::to_string (paintedWidth) + "x" + std::to_string (paintedHeight)
                      + ", software",
                  "editor_painted", 0.5, "<= 1/2 frame");

    if (const auto t = time ("library_indexed"))
        rows.push_back ({ "8a library of " + std::to_string (libraryEntries) + " sound files listed and indexed", formatTime (*t),
                          "", "", "<= 200 ms", verdictFor (*t <= 200.0e6) });
    else
        rows.push_back (na ("8a library of 5000 sound files listed and indexed", "<= 200 ms"));

    // With no entries there was no index, and the 0 bytes would pass as met, so the count is asked
    // first.
    rows.push_back ({ "8b memory of that index (heap in use)", formatNumber ("%.2f MB", libraryIndexBytes / (1024.0 * 1024.0)),
                      "", "", "<= 10 MB", libraryEntries > 0 ? verdictFor (libraryIndexBytes <= 10.0 * 1024 * 1024) : "not measured" });
    againstFrame ("8c library filtered by a typed letter, list updated", "library_filtered", 1.0, "<= 1 frame");
    againstFrame ("8d .syx file loaded: read, applied (editor open), dump queued", "sound_loaded", 1.0, "<= 1 frame");
    if (const auto t = time ("library_looked_again"))
        rows.push_back ({ "8e the section's look at that folder every second, nothing changed", formatTime (*t),
                          "one second", formatNumber ("%.2f %% of a core", *t / nsPerSecond * 100.0), "< 1 % of a core",
                          verdictFor (*t / nsPerSecond < 0.01) });
    else
        rows.push_back (na ("8e the section's look at that folder every second, nothing changed", "< 1 % of a core"));


    for (const auto paced : { true, false })
    {
        for (const auto blockSize : { 32, 128, 512, 2048 })
        {
            // The run without pacing serves as a comparison and is made at one block size only,
            // which gives five rows in all.
            if (! paced && blockSize != 512)
                continue;

            const auto figure = measurePacing (blockSize, paced);
            const auto cap = (size_t) OrvaneControlAudioProcessor::dinBytesPerSecond;
            const auto delivered = figure.secondsToDeliver > 0 ? formatNumber ("all in %.0f s", figure.secondsToDeliver)
                                                               : std::string ("not all in 10 s");
            const auto figureName = std::string (paced ? "10 DIN pacing" : "10 pacing OFF") + ", " + std::to_string (blockSize)
                                    + "-sample blocks: burst + dump, busiest second";

            // The allowance of 923 bytes is one dump. bytesReceived() counts a message whole when
            // it arrives, so a dump can add its full length to a single second. Delivery within
            // the ten seconds is required as well, or sending nothing would pass.
            if (paced)
                rows.push_back ({ figureName, formatNumber ("%.0f B", (double) figure.busiestSecondBytes),
                                  "cap " + std::to_string (cap) + " B/s", delivered, "<= cap + 923 B",
                                  verdictFor (figure.busiestSecondBytes <= cap + dumpBytes && figure.secondsToDeliver > 0) });
            else
                rows.push_back ({ figureName, formatNumber ("%.0f B", (double) figure.busiestSecondBytes), "", delivered, "-", "" });
        }
    }

    if (const auto share = options.applicationIdleShare)
        rows.push_back ({ "6  idle open application (editor, timers, audio), CPU over 10 s",
                          formatNumber ("%.2f %%", *share * 100.0), "one core 100 %", formatNumber ("%.4f core", *share),
                          "< 2 % of a core", verdictFor (*share < 0.02) });
    else
        rows.push_back (na ("6  idle open application, CPU (measured by scripts/bench)", "< 2 % of a core"));

    if (options.startupMs)
    {
        const auto ms = *options.startupMs;
        // A missing floor becomes 0, which is shown as such, and the test below then leaves the
        // ratio empty instead of dividing by it.
        const auto floorMs = options.startupFloorMs.value_or (0.0);
        rows.push_back ({ "7a standalone start to first shown window (Xvfb)", formatTime (ms * 1.0e6),
                          "xmessage window " + formatTime (floorMs * 1.0e6),
                          floorMs > 0.0 ? formatNumber ("%.1fx", ms / floorMs) : "",
                          "<= 0.5 s", verdictFor (ms <= 500.0) });
    }
    else
    {
        rows.push_back (na ("7a standalone start to first shown window (Xvfb)", "<= 0.5 s"));
    }

    if (options.startupRssKb)
    {
        // Sizes arrive in units of 1,024 bytes, so the limit of 80 MB is reached at 81,920.
        const auto mb = *options.startupRssKb / 1024.0;
        const auto floorMb = options.startupFloorRssKb.value_or (0.0) / 1024.0;
        rows.push_back ({ "7b standalone resident memory, own (no JACK shm)", formatNumber ("%.1f MB", mb),
                          "xmessage " + formatNumber ("%.1f MB", floorMb),
                          floorMb > 0.0 ? formatNumber ("%.1fx", mb / floorMb) : "",
                          "< 80 MB", verdictFor (mb < 80.0) });
    }
    else
    {
        rows.push_back (na ("7b standalone resident memory, own (no JACK shm)", "< 80 MB"));
    }

    addHostRows (rows, options);
    printTable (rows);
    return 0;
}
