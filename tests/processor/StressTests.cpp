// Three threads at once: the message thread edits one half of the entries and switches the
// devices, the audio thread runs blocks, and the instrument floods NRPNs and dumps for the
// other half. Afterwards nothing may be lost, reordered or corrupted.

#include "support/ProcessorFixture.h"

#include <random>
#include <set>
#include <thread>

namespace
{
    double stressSeconds()
    {
        const auto* text = std::getenv ("ORVANE_STRESS_SECONDS");
        return text != nullptr ? juce::jmax (0.5, std::atof (text)) : 2.0;
    }

    class Stress : public ProcessorFixture
    {
    protected:
        const ParameterCatalogue& catalogue = getParameterCatalogue();
        std::vector<size_t> firstHalf, secondHalf;

        Stress()
        {
            instrument->setRecording (false);

            // Only ungated entries with a number of their own (links are told apart by their bit).
            for (size_t i = 0; i < catalogue.size(); ++i)
            {
                const auto& spec = catalogue[i];
                const auto gates = spec.id.endsWith ("_midi_sync") || spec.id == "arp_mode";
                const auto shared = spec.encoding != DeviceEncoding::LinkBit && spec.nrpn >= 0
                                    && std::count_if (catalogue.begin(), catalogue.end(),
                                                      [&spec] (const ParameterSpec& s) { return s.nrpn == spec.nrpn; })
                                           > 1;

                if (spec.nrpn < 0 || gates || shared || spec.conditionId.isNotEmpty())
                    continue;

                (i % 2 == 0 ? firstHalf : secondHalf).push_back (i);
            }
        }

        float randomValue (const ParameterSpec& spec, std::mt19937& rng)
        {
            if (spec.kind == ParameterKind::Float)
                return std::uniform_real_distribution<float> (spec.minValue, spec.maxValue) (rng);

            return (float) std::uniform_int_distribution<int> ((int) spec.minValue, (int) spec.maxValue) (rng);
        }

        /** What the tree holds after receiving a device value for an entry. */
        float treeValueAfterReceiving (const ParameterSpec& spec, int deviceValue)
        {
            auto& p = parameter (spec.id);
            const auto received = juce::jlimit (spec.minValue, spec.maxValue, spec.fromDeviceValue (deviceValue));
            return p.convertFrom0to1 (p.convertTo0to1 (received));
        }

        /** A patch dump with no steps that carries these entries. */
        juce::MidiMessage dumpOf (const std::vector<InstrumentProtocol::Nrpn>& entries)
        {
            InstrumentDump dump;
            dump.entries = entries;
            return dump.toMessage();
        }
    };
}

TEST_F (Stress, ThreeThreadsLoseNothing)
{
    std::mt19937 rng (2024);
    std::atomic<bool> running { true };
    std::map<size_t, std::set<float>> sentBySecondHalf;   // written by the flood thread only until it is joined

    for (auto i : secondHalf)
        sentBySecondHalf[i].insert (get (catalogue[i].id));

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;

        while (running)
        {
            processor->processBlock (buffer, midi);
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
    });

    std::thread flood ([&] {
        std::mt19937 floodRng (99);

        for (int round = 0; running; ++round)
        {
            std::vector<InstrumentProtocol::Nrpn> groups;

            for (int k = 0; k < 8; ++k)
            {
                const auto i = secondHalf[std::uniform_int_distribution<size_t> (0, secondHalf.size() - 1) (floodRng)];
                const auto& spec = catalogue[i];
                const auto deviceValue = spec.toDeviceValue (randomValue (spec, floodRng));
                sentBySecondHalf[i].insert (treeValueAfterReceiving (spec, deviceValue));

                if (round % 5 == 0)
                    groups.push_back ({ spec.nrpn, deviceValue });
                else
                    instrument->sendNrpn (1 + (int) (floodRng() % 16), spec.nrpn, deviceValue);
            }

            if (! groups.empty())
                instrument->sendMessage (dumpOf (groups));

            instrument->waitUntilSent();
        }
    });

    std::map<size_t, float> editedSinceOpened;
    bool outputOpen = false, inputOpen = false;
    const auto end = juce::Time::getMillisecondCounterHiRes() + stressSeconds() * 1000.0;

    const auto editOne = [&] {
        const auto i = firstHalf[std::uniform_int_distribution<size_t> (0, firstHalf.size() - 1) (rng)];
        const auto before = get (catalogue[i].id);
        set (catalogue[i].id, randomValue (catalogue[i], rng));

        // setting a parameter to the value it has is no change, and nothing is sent for it
        if (! juce::exactlyEqual (get (catalogue[i].id), before))
            editedSinceOpened[i] = get (catalogue[i].id);
    };

    for (int step = 0; juce::Time::getMillisecondCounterHiRes() < end; ++step)
    {
        editOne();

        if (step % 97 == 0)
        {
            outputOpen = ! outputOpen || rng() % 3 != 0;
            processor->setDirectMidiOutput (outputOpen ? VirtualInstrument::outputIdentifier : juce::String());

            if (outputOpen)
                editedSinceOpened.clear();
        }

        if (step % 131 == 0)
        {
            inputOpen = ! inputOpen;
            processor->setDirectMidiInput (inputOpen ? VirtualInstrument::inputIdentifier : juce::String());
        }

        applyIncoming();
    }

    // the last stretch runs with the output open, so that its edits must all arrive
    if (! outputOpen)
    {
        processor->setDirectMidiOutput (VirtualInstrument::outputIdentifier);
        editedSinceOpened.clear();
    }

    for (int k = 0; k < 200; ++k)
    {
        editOne();
        applyIncoming();
    }

    // quiet: stop the flood, open both devices and let everything pending leave
    running = false;
    flood.join();
    instrument->waitUntilSent();
    audio.join();

    EXPECT_FALSE (editedSinceOpened.empty());
    openInstrument();
    applyIncoming();
    runBlocks (200);

    for (const auto& [i, value] : editedSinceOpened)
        EXPECT_EQ (instrument->getEntryValue (i), catalogue[i].toDeviceValue (value)) << catalogue[i].id;

    for (auto i : secondHalf)
        EXPECT_EQ (sentBySecondHalf[i].count (get (catalogue[i].id)), 1u) << catalogue[i].id << " holds a value never sent";

    // the last value the instrument sends with the input open is the one the tree keeps
    std::map<size_t, float> lastSent;

    for (int k = 0; k < 40; ++k)
    {
        const auto i = secondHalf[std::uniform_int_distribution<size_t> (0, secondHalf.size() - 1) (rng)];
        const auto deviceValue = catalogue[i].toDeviceValue (randomValue (catalogue[i], rng));
        instrument->sendNrpn (1 + k % 16, catalogue[i].nrpn, deviceValue);
        lastSent[i] = treeValueAfterReceiving (catalogue[i], deviceValue);
    }

    instrument->waitUntilSent();
    applyIncoming();

    for (const auto& [i, value] : lastSent)
        EXPECT_EQ (get (catalogue[i].id), value) << catalogue[i].id;

    // and PUSH ALL brings the instrument level with the editor for every entry
    processor->pushPatchDump();
    runBlocks();

    for (size_t i = 0; i < catalogue.size(); ++i)
    {
        const auto& spec = catalogue[i];
        const auto active = spec.conditionId.isEmpty() || juce::roundToInt (get (spec.conditionId)) == spec.conditionValue;

        if (spec.nrpn >= 0 && spec.inPatchDump && active)
        {
            EXPECT_EQ (instrument->getEntryValue (i), spec.toDeviceValue (get (spec.id))) << spec.id;
        }
    }
}
