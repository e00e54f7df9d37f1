// HOST OUT: with the switch on (in a host), what goes to the instrument is also written into
// the host's MIDI output at the start of each block, and the instrument's NRPNs and dumps in the
// host's MIDI input are read; anything else passes on. With it off, the host's MIDI output
// stays empty, as it always was.

#include "support/ProcessorFixture.h"

namespace
{
    using Bytes = std::vector<juce::uint8>;

    struct Event
    {
        Bytes bytes;
        int samplePosition;

        bool operator== (const Event& other) const { return bytes == other.bytes && samplePosition == other.samplePosition; }
    };

    std::ostream& operator<< (std::ostream& os, const Event& e)
    {
        os << "@" << e.samplePosition << " [";
        for (auto b : e.bytes)
            os << std::hex << (int) b << " ";
        return os << std::dec << "]";
    }

    class HostOut : public ProcessorFixture
    {
    protected:
        HostOut() : ProcessorFixture (juce::AudioProcessor::wrapperType_VST3)   // HOST OUT works in a host
        {
            processor->setSendingWithoutAudioEnabled (false);
            midi.ensureSize (2048);   // as JUCE's VST3 wrapper does
        }

        /** One block with this host input; returns what the host's MIDI output then holds. */
        std::vector<Event> block (const std::vector<Event>& input = {})
        {
            midi.clear();

            for (const auto& e : input)
                midi.addEvent (e.bytes.data(), (int) e.bytes.size(), e.samplePosition);

            juce::AudioBuffer<float> audio (2, 512);
            processor->processBlock (audio, midi);
            waitUntilWritten();   // what went to the direct output, written by the send thread

            std::vector<Event> output;

            for (const auto metadata : midi)
                output.push_back ({ Bytes (metadata.data, metadata.data + metadata.numBytes), metadata.samplePosition });

            return output;
        }

        static std::vector<Event> nrpnEvents (int number, int value, int samplePosition = 0)
        {
            std::vector<Event> events;

            for (const auto& m : InstrumentProtocol::makeNrpnMessages (1, number, value))
                events.push_back ({ Bytes (m.getRawData(), m.getRawData() + m.getRawDataSize()), samplePosition });

            return events;
        }

        static Event note (int samplePosition)
        {
            return { { 0x90, 60, 100 }, samplePosition };
        }

        int nrpnOf (const juce::String& id) const { return findParameterSpec (id)->nrpn; }
        int deviceValue (const juce::String& id, float value) const { return findParameterSpec (id)->toDeviceValue (value); }

        juce::MidiBuffer midi;
    };
}

TEST_F (HostOut, OffLeavesTheHostsMidiOutputEmptyAndItsInputUnread)
{
    openInstrument();
    set ("algorithm", 3.0f);
    auto input = nrpnEvents (nrpnOf ("feedback"), deviceValue ("feedback", 5.0f), 5);
    input.push_back (note (7));

    EXPECT_TRUE (block (input).empty());
    applyIncoming();
    EXPECT_EQ (get ("feedback"), 0.0f);
    EXPECT_EQ (sentNrpns(), (std::vector<std::pair<int, int>> { { nrpnOf ("algorithm"), deviceValue ("algorithm", 3.0f) } }));
}

TEST_F (HostOut, OnEverythingSentGoesToTheHostAtTheStartOfTheBlockAndToTheDirectOutput)
{
    openInstrument();
    set ("local_send_host_midi", 1.0f);
    block();
    instrument->clearReceivedMessages();

    set ("algorithm", 3.0f);
    EXPECT_EQ (block(), nrpnEvents (nrpnOf ("algorithm"), deviceValue ("algorithm", 3.0f)));

    processor->requestPatchDump();
    EXPECT_EQ (block(), nrpnEvents (InstrumentProtocol::dumpRequestNrpn, InstrumentProtocol::dumpRequestValue));

    processor->pushPatchDump();
    EXPECT_EQ (block(), (std::vector<Event> { { processor->getCurrentSoundBytes(), 0 } }));

    // the direct output got the same, in the same order
    settle();
    const auto direct = sentBytes();
    ASSERT_EQ (direct.size(), 9u);
    EXPECT_EQ (direct.back(), processor->getCurrentSoundBytes());
}

TEST_F (HostOut, OnTheInstrumentsMessagesInTheHostsInputAreReadAndTheRestPassesOn)
{
    set ("local_send_host_midi", 1.0f);   // no direct device at all: the host is the link
    block();

    const auto dump = [this] {
        set ("algorithm", 6.0f);
        set ("glide", 11.0f);
        auto bytes = processor->getCurrentSoundBytes();
        processor->resetToDefaults();   // the setup too: ON CONNECT is back to its default
        processor->setConnectAction (LinkSettings::ConnectAction::nothing);
        set ("local_send_host_midi", 1.0f);
        applyIncoming();
        block();
        return bytes;
    }();

    // a dump, and an NRPN after it that must win over the dump's value
    std::vector<Event> input { note (1), { dump, 2 } };
    for (const auto& e : nrpnEvents (nrpnOf ("feedback"), deviceValue ("feedback", 5.0f), 3))
        input.push_back (e);
    input.push_back ({ { 0xf0, 0x43, 0x10, 0x01, 0xf7 }, 10 });   // another maker's SysEx
    input.push_back (note (12));

    EXPECT_EQ (block (input), (std::vector<Event> { note (1), { { 0xf0, 0x43, 0x10, 0x01, 0xf7 }, 10 }, note (12) }));

    // read on the message thread, which looks at the host's input while the route is on
    EXPECT_TRUE (dispatchUntil ([this] { return juce::exactlyEqual (get ("glide"), 11.0f); }));
    EXPECT_EQ (get ("feedback"), 5.0f);
    EXPECT_EQ (get ("algorithm"), 6.0f);
    EXPECT_EQ (get ("glide"), 11.0f);
    EXPECT_TRUE (block().empty());   // nothing of it is echoed back
}

TEST_F (HostOut, TurningItOnIsANewConnectionThatTheConnectRuleBringsInLine)
{
    processor->setConnectAction (LinkSettings::ConnectAction::send);
    set ("algorithm", 2.0f);
    EXPECT_TRUE (block().empty());

    set ("local_send_host_midi", 1.0f);
    applyIncoming();   // the rule is decided once the message thread is done with the change
    EXPECT_EQ (block(), (std::vector<Event> { { processor->getCurrentSoundBytes(), 0 } }));
    EXPECT_EQ (processor->getLinkStatusText().substring (0, 11), "patch sent ");
}

TEST_F (HostOut, WhatDoesNotFitTheHostsBufferWaitsForTheNextBlock)
{
    set ("local_send_host_midi", 1.0f);
    block();

    // the host's input fills most of the 2,048 bytes its buffer holds
    std::vector<Event> busy;
    for (int i = 0; i < 220; ++i)
        busy.push_back (note (i));

    set ("algorithm", 5.0f);
    processor->pushPatchDump();
    const auto first = block (busy);
    EXPECT_EQ (first.size(), busy.size() + 4);   // the NRPN fitted, the dump did not

    const auto second = block();
    EXPECT_EQ (second, (std::vector<Event> { { processor->getCurrentSoundBytes(), 0 } }));
}

TEST_F (HostOut, TheStandaloneHasNoHostToRouteThrough)
{
    const auto standaloneProcessor = [] {
        const ScopedWrapperType type (juce::AudioProcessor::wrapperType_Standalone);
        return std::make_unique<OrvaneControlAudioProcessor> (std::make_unique<VirtualInstrumentDeviceAccess>());
    };
    const auto owner = standaloneProcessor();
    auto& standalone = *owner;

    standalone.getParameters().getParameter ("local_send_host_midi")->setValueNotifyingHost (1.0f);
    standalone.prepareToPlay (48000.0, 512);
    standalone.getParameters().getParameter ("algorithm")->setValueNotifyingHost (0.5f);
    standalone.pushPatchDump();

    juce::AudioBuffer<float> audio (2, 512);
    midi.addEvent (note (0).bytes.data(), 3, 0);
    standalone.processBlock (audio, midi);

    EXPECT_FALSE (standalone.isHostRouteOn());
    EXPECT_TRUE (midi.isEmpty());
}

TEST_F (HostOut, OnTheHostsInputIsTheControllerThatMidiLearnMaps)
{
    set ("local_send_host_midi", 1.0f);
    block();
    auto& learning = processor->getControllerLearning();
    const auto knob = [] (int value) { return Event { { 0xb1, 74, (juce::uint8) value }, 3 }; };

    // learned from the host's input, which the message thread looks at while HOST OUT is on
    learning.learn ("tune");
    EXPECT_EQ (block ({ knob (0), note (5) }), (std::vector<Event> { note (5) })) << "the knob is taken, the note passes on";
    ASSERT_TRUE (dispatchUntil ([&] { return learning.getMapping ("tune") != nullptr; }));
    EXPECT_EQ (learning.getMapping ("tune")->source.describe(), "CC 74 (ch 2)");

    // turned across the value: the entry follows, and goes to the instrument through the host
    EXPECT_TRUE (block ({ knob (127) }).empty());
    ASSERT_TRUE (dispatchUntil ([&] { return juce::approximatelyEqual (parameter ("tune").getValue(), 1.0f); }));
    EXPECT_EQ (block(), nrpnEvents (nrpnOf ("tune"), deviceValue ("tune", get ("tune"))));
}
