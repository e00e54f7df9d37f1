// An instrument switched off, unplugged or plugged in while the editor runs: the device boxes
// follow by themselves, a remembered device comes back by itself, and the connect rule brings
// the instrument up to date.

#include "support/EditorFixture.h"

#include "editor/panels/ConfigPanelComponent.h"
#include "editor/panels/MidiDeviceSection.h"

using namespace orvane;

namespace
{
    using ConnectAction = LinkSettings::ConnectAction;

    /** Other devices on the system, which come and go as a test says. */
    class OtherDevices final : public MidiDeviceAccess
    {
    public:
        // Inputs and outputs share one list, so a device that is added appears in both boxes.
        juce::Array<juce::MidiDeviceInfo> getAvailableInputs() override { return devices; }
        juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() override { return devices; }
        // These devices can be listed but not opened: the null result stands for a failed open.
        std::unique_ptr<MidiInputDevice> openInput (const juce::String&, juce::MidiInputCallback&) override { return {}; }
        std::unique_ptr<MidiOutputDevice> openOutput (const juce::String&) override { return {}; }

        // The list is changed before the notification, so that whoever reads it in response finds
        // the new device.
        void add (const juce::MidiDeviceInfo& device)
        {
            devices.add (device);
            notifyDevicesChanged();
        }

        juce::Array<juce::MidiDeviceInfo> devices;
    };

    class HotPlug : public EditorFixture
    {
    protected:
        HotPlug()
        {
            auto others = std::make_unique<OtherDevices>();
            // The plain pointers to the other devices and to the instrument are taken before
            // ownership moves on, first into the instrument's access and then into the processor.
            // They are valid only as long as that processor lives.
            otherDevices = others.get();
            auto access = std::make_unique<VirtualInstrumentDeviceAccess> (std::move (others));
            instrument = &access->getInstrument();
            processor = std::make_unique<OrvaneControlAudioProcessor> (std::move (access));
            prepare();
            instrument->setRecording (true);
        }

        bool bothOpen() const
        {
            return processor->getDirectMidiInputId().isNotEmpty() && processor->getDirectMidiOutputId().isNotEmpty();
        }

        // Not the opposite of bothOpen: with one direction open both functions return false.
        // Waiting for either therefore waits until input and output have both followed.
        bool bothClosed() const
        {
            return processor->getDirectMidiInputId().isEmpty() && processor->getDirectMidiOutputId().isEmpty();
        }

        MidiDeviceSection& deviceSection()
        {
            return editor->getConfigPanel()->getMidiDeviceSection();
        }

        // The top bar is refreshed first, so the answer reflects the devices now and not at the
        // last update. A button without the property counts as not pulsing.
        bool configPulses()
        {
            editor->updateTopBar();
            return (bool) editor->getSectionButton (Section::config).getProperties()["pulseButton"];
        }

        OtherDevices* otherDevices = nullptr;
    };

    juce::String notConnected()
    {
        return MidiDeviceSection::getNotConnectedText (VirtualInstrument::deviceName);
    }
}

TEST_F (HotPlug, UnpluggedWhileOpenItClosesCleanlyAndShowsAsNotConnected)
{
    openInstrument();
    createEditor();
    ASSERT_FALSE (configPulses());

    instrument->setPluggedIn (false);
    // The processor follows the device list through the message thread, so the test has to
    // dispatch messages until both are closed. The flush after it lets the editor catch up before
    // its boxes are read.
    ASSERT_TRUE (dispatchUntil ([&] { return bothClosed(); }));
    ASSERT_TRUE (flushMessageQueue());

    EXPECT_EQ (instrument->getNumOpenInputs(), 0);
    EXPECT_TRUE (configPulses());
    EXPECT_EQ (deviceSection().getInputBox().getText(), notConnected());
    EXPECT_EQ (deviceSection().getOutputBox().getText(), notConnected());
    EXPECT_EQ (editor->getStatusLine().getText(), "instrument not connected");

    // the choice is kept for the next start
    EXPECT_EQ (state()[DeviceRoles::idProperty (DeviceRole::midiOut)].toString(), VirtualInstrument::outputIdentifier);
}

TEST_F (HotPlug, PluggedBackItReopensAndTheConnectRuleBringsItUpToDate)
{
    // Set before the first opening, so the rule already applies to that connection and sends a
    // sound then.
    processor->setConnectAction (ConnectAction::send);
    openInstrument();
    createEditor();
    // Lets the sending of the first connection finish, or its dump could be counted as the one
    // expected after plugging in again.
    settle();

    instrument->setPluggedIn (false);
    ASSERT_TRUE (dispatchUntil ([&] { return bothClosed(); }));

    // edits made meanwhile are not lost: the connect rule sends the whole sound
    set ("volume", 33.0f);
    set ("op3_level", 12.0f);
    // Counted while unplugged, so the difference below belongs to the reconnection alone.
    const auto dumpsBefore = instrument->getNumDumpsReceived();

    instrument->setPluggedIn (true);
    ASSERT_TRUE (dispatchUntil ([&] { return bothOpen(); }));
    settle();

    // Exactly one more: input and output both reopen, but together they are one connection and the
    // sound is sent once.
    EXPECT_EQ (instrument->getNumDumpsReceived(), dumpsBefore + 1);
    EXPECT_EQ (instrument->getEntryValue (indexOf ("volume")), findParameterSpec ("volume")->toDeviceValue (33.0f));
    EXPECT_EQ (instrument->getEntryValue (indexOf ("op3_level")), findParameterSpec ("op3_level")->toDeviceValue (12.0f));

    ASSERT_TRUE (flushMessageQueue());
    EXPECT_FALSE (configPulses());
    EXPECT_EQ (deviceSection().getInputBox().getText(), VirtualInstrument::deviceName);
}

TEST_F (HotPlug, MissingAtStartUpItShowsAsNotConnectedAndOpensWhenItAppears)
{
    openInstrument();
    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    // The choice is cleared after saving, so that only the restored state can bring the devices
    // back.
    processor->setDirectMidiOutput ({});
    processor->setDirectMidiInput ({});

    // Unplugged before the restore, which then finds remembered identifiers with nothing to open,
    // as at a start without the instrument.
    instrument->setPluggedIn (false);
    processor->setStateInformation (saved.getData(), (int) saved.getSize());
    createEditor();

    EXPECT_TRUE (bothClosed());
    EXPECT_EQ (deviceSection().getInputBox().getText(), notConnected());
    EXPECT_EQ (deviceSection().getOutputBox().getText(), notConnected());

    instrument->setPluggedIn (true);
    ASSERT_TRUE (dispatchUntil ([&] { return bothOpen(); }));
    ASSERT_TRUE (flushMessageQueue());
    EXPECT_EQ (deviceSection().getOutputBox().getText(), VirtualInstrument::deviceName);
}

TEST_F (HotPlug, ADifferentDeviceAppearingChangesNothing)
{
    openInstrument();
    createEditor();
    instrument->setPluggedIn (false);
    ASSERT_TRUE (dispatchUntil ([&] { return bothClosed(); }));

    // A new device must not be taken as a substitute while the remembered one is absent.
    otherDevices->add ({ "Some Keyboard", "some-keyboard" });
    ASSERT_TRUE (flushMessageQueue());

    EXPECT_TRUE (bothClosed());
    EXPECT_EQ (deviceSection().getOutputBox().getText(), notConnected());
    EXPECT_EQ (deviceSection().getOutputBox().getNumItems(), 3);   // OFF, the keyboard, the absent instrument
    // The absent instrument is still the remembered choice, so it can come back later.
    EXPECT_EQ (state()[DeviceRoles::idProperty (DeviceRole::midiIn)].toString(), VirtualInstrument::inputIdentifier);
}

// What a new device list means for one direction, decided apart from any device.
TEST (HotPlugDecision, ANewListClosesAVanishedDeviceAndReopensARememberedOne)
{
    using ListChange = DirectMidiDevices::ListChange;
    // Each entry is a name and an identifier; the cases below are written in identifiers.
    const juce::Array<juce::MidiDeviceInfo> list { juce::MidiDeviceInfo ("Orvane", "orvane-1"), juce::MidiDeviceInfo ("Other", "other-1") };

    // An empty openId means that nothing is open, and an empty rememberedId that nothing was
    // chosen.
    struct Case
    {
        const char* openId;
        const char* rememberedId;
        ListChange expected;
    };

    const Case cases[] = {
        { "orvane-1", "orvane-1", ListChange::none },       // open and still listed
        { "gone-1", "gone-1", ListChange::vanished },       // open and no longer listed
        { "", "orvane-1", ListChange::returned },           // remembered, closed, listed again
        { "", "gone-1", ListChange::none },                 // remembered but still absent
        { "", "", ListChange::none },                       // nothing chosen
        { "other-1", "orvane-1", ListChange::none },        // something else open stays open
    };

    for (const auto& c : cases)
        EXPECT_EQ (DirectMidiDevices::compareWithList (list, c.openId, c.rememberedId), c.expected)
            << "open '" << c.openId << "', remembered '" << c.rememberedId << "'";

    // An empty list is a valid answer, not a missing one: with no device left, the open one has
    // vanished.
    EXPECT_EQ (DirectMidiDevices::compareWithList ({}, "orvane-1", "orvane-1"), ListChange::vanished);
}
