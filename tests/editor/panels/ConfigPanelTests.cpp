/*
 * These tests check the configuration panel's layout, its bindings to the processor's parameters
 * and the choice of MIDI devices. Edits are made on one side and read on the other: a widget is
 * changed and the processor queried, or the processor is changed and the widget queried. The
 * device tests put a counting wrapper around a virtual instrument and hand it to the processor, so
 * they can tell a device that is merely listed from one that is opened. There the processor must
 * be created before the section that refers to it, and must be destroyed after it.
 */
#include "support/EditorFixture.h"

#include "editor/panels/ConfigPanelComponent.h"
#include "editor/panels/MidiDeviceSection.h"
#include "editor/look/Palette.h"

#include <map>

using namespace orvane;

namespace
{
    using Rect = juce::Rectangle<int>;

    /** Lists the virtual instrument (or nothing) and counts how often a device is opened. */
    class CountingDeviceAccess final : public MidiDeviceAccess
    {
    public:
        // Decides only what is listed; opening goes to the virtual instrument whatever this flag
        // says.
        explicit CountingDeviceAccess (bool listInstrument) : listsInstrument (listInstrument) {}

        juce::Array<juce::MidiDeviceInfo> getAvailableInputs() override
        {
            // The flag is read on every call, so a test can make the devices vanish or return
            // while the processor is running. An empty array stands for a system with no inputs.
            return listsInstrument ? devices.getAvailableInputs() : juce::Array<juce::MidiDeviceInfo>();
        }

        juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() override
        {
            return listsInstrument ? devices.getAvailableOutputs() : juce::Array<juce::MidiDeviceInfo>();
        }

        std::unique_ptr<MidiInputDevice> openInput (const juce::String& identifier, juce::MidiInputCallback& callback) override
        {
            // Counted before the call is forwarded, so an attempt that yields no device counts as
            // well.
            ++inputOpens;
            return devices.openInput (identifier, callback);
        }

        std::unique_ptr<MidiOutputDevice> openOutput (const juce::String& identifier) override
        {
            ++outputOpens;
            return devices.openOutput (identifier);
        }

        // Public and changeable, because the refresh test switches it off after devices have been
        // opened.
        bool listsInstrument;
        int inputOpens = 0;
        int outputOpens = 0;

    private:
        VirtualInstrumentDeviceAccess devices;
    };

    // Builds processor and section in separate steps, so a test can change the processor before
    // the section first reads it.
    class DeviceSectionFixture : public ::testing::Test
    {
    protected:
        // Must run before createSection, which dereferences the processor.
        void createProcessor (bool listInstrument)
        {
            auto access = std::make_unique<CountingDeviceAccess> (listInstrument);
            // The raw pointer has to be taken before the move on the next line, which leaves
            // access empty. It lets the tests read the counters after ownership has passed to the
            // processor.
            devices = access.get();
            processor = std::make_unique<OrvaneControlAudioProcessor> (std::move (access));
        }

        MidiDeviceSection& createSection()
        {
            section = std::make_unique<MidiDeviceSection> (*processor);
            return *section;
        }

        ~DeviceSectionFixture() override
        {
            // The section holds on to the processor it was built with, so it goes first. Swapping
            // the two resets would leave it referring to a destroyed processor.
            section.reset();
            processor.reset();
        }

        // OFF is an item of its own with ID 1. JUCE reports ID 0 for a box with nothing selected,
        // so this check also tells OFF from an empty box. Red fits the two link boxes only, as
        // KEYBOARD IN shows OFF in the normal text colour.
        static void expectOff (juce::ComboBox& box)
        {
            EXPECT_EQ (box.getSelectedId(), 1);
            EXPECT_EQ (box.getText(), "OFF");
            EXPECT_EQ (box.findColour (juce::ComboBox::textColourId), Palette::red);
        }

        static void expectInstrument (juce::ComboBox& box)
        {
            // Devices take the IDs after OFF, so the first one listed has ID 2.
            EXPECT_EQ (box.getSelectedId(), 2);
            EXPECT_EQ (box.getText(), VirtualInstrument::deviceName);
            EXPECT_EQ (box.findColour (juce::ComboBox::textColourId), Palette::text);
        }

        // Not owned; usable only while the processor that took the object is alive.
        CountingDeviceAccess* devices = nullptr;
        std::unique_ptr<OrvaneControlAudioProcessor> processor;
        std::unique_ptr<MidiDeviceSection> section;
    };
}

//==============================================================================
TEST_F (ProcessorFixture, ConfigPanelAtTheEditorSize)
{
    ConfigPanelComponent panel (*processor);
    // The bounds below hold for this size only. Each is relative to the component's own parent, so
    // the boxes are measured from the section and not from the panel.
    panel.setSize (500, 212);

    auto& devices = panel.getMidiDeviceSection();
    EXPECT_EQ (panel.getTitleLabel().getText(), "CONFIG");
    EXPECT_EQ (panel.getTitleLabel().getBounds(), Rect (7, 4, 486, 14));
    EXPECT_EQ (devices.getBounds(), Rect (7, 20, 486, 40));
    // The buttons are aligned to the right: 404 + 82 = 486 is the section's full width, and FIND
    // ends at 334 + 64 = 398, six pixels before REFRESH.
    EXPECT_EQ (devices.getRefreshButton().getBounds(), Rect (404, 17, 82, 23));
    EXPECT_EQ (devices.getFindButton().getBounds(), Rect (334, 17, 64, 23));
    EXPECT_EQ (devices.getFindButton().getButtonText(), "FIND");
    // The three label columns repeat every 111 pixels, 103 for the label and 8 for the gap. Each
    // box is inset by one pixel on both sides of its label, hence x = 1, 112 and 223.
    EXPECT_EQ (devices.getInputLabel().getBounds(), Rect (0, 0, 103, 14));
    EXPECT_EQ (devices.getInputBox().getBounds(), Rect (1, 17, 101, 23));
    EXPECT_EQ (devices.getOutputLabel().getBounds(), Rect (111, 0, 103, 14));
    EXPECT_EQ (devices.getOutputBox().getBounds(), Rect (112, 17, 101, 23));
    EXPECT_EQ (devices.getKeyboardLabel().getBounds(), Rect (222, 0, 103, 14));
    EXPECT_EQ (devices.getKeyboardBox().getBounds(), Rect (223, 17, 101, 23));

    // the title, then CHANNEL and ON CONNECT over the LED knob
    ASSERT_EQ (panel.getNumControls(), 2);
    // Each control starts where the one above ends: 64 + 40 = 104, then 104 + 40 = 144. The knob
    // is centred in the same column: 12 + (128 - 62) / 2 = 45.
    EXPECT_EQ (panel.getControl (0).getBounds(), Rect (12, 64, 128, 40));
    EXPECT_EQ (panel.getOnConnectControl().getBounds(), Rect (12, 104, 128, 40));
    EXPECT_EQ (panel.getControl (1).getBounds(), Rect (45, 144, 62, 62));

    // Asserted rather than expected, since the loop indexes all nine.
    ASSERT_EQ (panel.getNumToggles(), 9);

    // Toggles fill two columns row by row, even indices on the left. Index 3 lies at x = 332, y =
    // 73 + 26 = 99; index 8 stands alone on the left at y = 73 + 4 * 26 = 177.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (panel.getToggle (i).getBounds(), Rect (i % 2 == 0 ? 159 : 332, 73 + (i / 2) * 26, 161, 20)) << i;

    EXPECT_EQ (panel.getToggle (0).getButton().getBounds(), Rect (0, 0, 161, 20));
}

TEST_F (ProcessorFixture, ConfigPanelShrinksWithoutNegativeSizes)
{
    ConfigPanelComponent panel (*processor);

    // A std::function, because the lambda has to call itself by name to walk down the whole
    // component tree.
    const std::function<void (juce::Component&)> expectNoNegativeSize = [&] (juce::Component& c) {
        EXPECT_GE (c.getWidth(), 0) << c.getName();
        EXPECT_GE (c.getHeight(), 0) << c.getName();

        for (auto* child : c.getChildren())
            expectNoNegativeSize (*child);
    };

    // At the editor size the title leaves 7 pixels on either side. A width of 12 is less than
    // those 14, so a plain subtraction would give -2; the layout has to stop at zero.
    for (const auto& size : { Rect (0, 0, 40, 30), Rect (0, 0, 12, 8), Rect (0, 0, 0, 0) })
    {
        SCOPED_TRACE (size.toString());
        panel.setSize (size.getWidth(), size.getHeight());
        expectNoNegativeSize (panel);
        EXPECT_EQ (panel.getMidiDeviceSection().getInputBox().getWidth(), 0);
    }
}

TEST_F (ProcessorFixture, ConfigControlsAreBoundToTheirParameters)
{
    ConfigPanelComponent panel (*processor);

    EXPECT_EQ (panel.getControl (0).getLabel().getText(), "CHANNEL");
    EXPECT_EQ (panel.getControl (0).getSpec().id, "local_midi_channel");
    // Whether a control is a box or a knob shows in which of its widget pointers is set.
    EXPECT_NE (panel.getControl (0).getComboBox(), nullptr);
    EXPECT_EQ (panel.getControl (1).getLabel().getText(), "LED");
    EXPECT_EQ (panel.getControl (1).getSpec().id, "led_brightness");
    EXPECT_NE (panel.getControl (1).getSlider(), nullptr);

    // In the order of the panel's toggles: the index into this table is also the index passed to
    // getToggle.
    const std::pair<const char*, const char*> switches[] = {
        { "PASS MIDI", "local_pass_midi" },
        { "HOST OUT", "local_send_host_midi" },
        { "THRU", "midi_thru" },
        { "PICKUP", "param_pickup" },
        { "FEEDBACK", "midi_feedback" },
        { "CH3 STEREO", "ch3_mode" },
        { "MPE", "mpe_mode" },
        { "IGNORE VOL", "preset_volume" },
        { "FAT SPREAD", "fat_spread_mode" },
    };

    for (int i = 0; i < 9; ++i)
    {
        auto& button = panel.getToggle (i).getButton();
        const auto id = juce::String (switches[i].second);
        EXPECT_EQ (button.getButtonText(), juce::String (switches[i].first));

        // Switch parameters are read as floats, with anything above 0.5 counting as on.
        const auto before = get (id) > 0.5f;
        // The synchronous notification runs the listeners before the call returns, so the
        // parameter can be read on the next line.
        button.setToggleState (! before, juce::sendNotificationSync);
        EXPECT_EQ (get (id) > 0.5f, ! before) << id;

        // Now the other direction: the parameter is written and the button must follow. This also
        // puts the starting value back before the next switch is tried.
        set (id, before ? 1.0f : 0.0f);
        EXPECT_EQ (button.getToggleState(), before) << id;
    }

    // Box IDs start at 1 while the parameter starts at 0, so ID 10 stores 9.
    panel.getControl (0).getComboBox()->setSelectedId (10, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (get ("local_midi_channel"), 9.0f);
}

//==============================================================================
TEST_F (ProcessorFixture, ConfigShowsExactlyTheSetupEntries)
{
    ConfigPanelComponent panel (*processor);
    std::map<juce::String, juce::String> shown;   // identifier -> label

    // The second member of emplace's result is false for a key already present, so a parameter
    // shown twice fails here instead of being merged silently.
    for (int i = 0; i < panel.getNumControls(); ++i)
        EXPECT_TRUE (shown.emplace (panel.getControl (i).getSpec().id, panel.getControl (i).getLabel().getText()).second);

    for (int i = 0; i < panel.getNumToggles(); ++i)
        EXPECT_TRUE (shown.emplace (panel.getToggle (i).getParameterId(), panel.getToggle (i).getButton().getButtonText()).second);

    std::map<juce::String, juce::String> setup;

    for (const auto& entry : setupEntries)
        setup.emplace (entry.id, entry.label);

    // Comparing whole maps catches a missing entry, an extra one and a differing label alike.
    EXPECT_EQ (shown, setup);

    // The catalogue's own flag must agree with the panel for the entries that are not shown, too.
    for (const auto& spec : getParameterCatalogue())
        EXPECT_EQ (shown.count (spec.id) == 1, spec.isSetup) << spec.id;
}

TEST_F (DeviceSectionFixture, NoDevicesShowsOnlyOffInRed)
{
    createProcessor (false);
    auto& s = createSection();

    // KEYBOARD IN is left out because its OFF is not red.
    for (auto* box : { &s.getInputBox(), &s.getOutputBox() })
    {
        EXPECT_EQ (box->getNumItems(), 1);
        EXPECT_EQ (box->getItemText (0), "OFF");
        expectOff (*box);
    }

    EXPECT_EQ (s.getInputLabel().getText(), "MIDI IN");
    EXPECT_EQ (s.getOutputLabel().getText(), "MIDI OUT");
    EXPECT_EQ (s.getRefreshButton().getButtonText(), "REFRESH");
    // A property that was never set converts to false, so this fails if the mark is missing.
    EXPECT_TRUE ((bool) s.getRefreshButton().getProperties()["sectionTabButton"]);
    EXPECT_EQ (s.getInputLabel().findColour (juce::Label::textColourId), Palette::textDim);
}

TEST_F (DeviceSectionFixture, ChoosingADeviceOpensItAndOffClosesIt)
{
    createProcessor (true);
    auto& s = createSection();
    auto& in = s.getInputBox();
    auto& out = s.getOutputBox();

    ASSERT_EQ (in.getNumItems(), 3);   // the instrument's MIDI out and its keys
    EXPECT_EQ (in.getItemText (1), VirtualInstrument::deviceName);
    // Item indices count from 0 and IDs from 1, which puts the first device at index 1 with ID 2.
    EXPECT_EQ (in.getItemId (1), 2);
    EXPECT_EQ (in.getItemText (2), VirtualInstrument::keyboardName);
    expectOff (in);
    expectOff (out);

    in.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (processor->getDirectMidiInputId(), VirtualInstrument::inputIdentifier);
    expectInstrument (in);
    expectOff (out);

    out.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (processor->getDirectMidiOutputId(), VirtualInstrument::outputIdentifier);
    expectInstrument (out);

    in.setSelectedId (1, juce::sendNotificationSync);
    // An empty identifier means that no device is open for this role.
    EXPECT_TRUE (processor->getDirectMidiInputId().isEmpty());
    expectOff (in);
    expectInstrument (out);

    // One opening for each choice of a device; going back to OFF adds none.
    EXPECT_EQ (devices->inputOpens, 1);
    EXPECT_EQ (devices->outputOpens, 1);

    // KEYBOARD IN lists the inputs; off is an ordinary state for it, not a warning
    auto& keys = s.getKeyboardBox();
    EXPECT_EQ (keys.getText(), "OFF");
    EXPECT_EQ (keys.findColour (juce::ComboBox::textColourId), Palette::text);
    // The third item is the instrument's keys, after OFF and its MIDI out.
    keys.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (processor->getKeyboardMidiInputId(), VirtualInstrument::keyboardIdentifier);
    EXPECT_EQ (keys.getText(), VirtualInstrument::keyboardName);
    keys.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_TRUE (processor->getKeyboardMidiInputId().isEmpty());
    // One opening for MIDI IN and one for KEYBOARD IN, as both roles go through openInput.
    EXPECT_EQ (devices->inputOpens, 2);
}

TEST_F (DeviceSectionFixture, EachDeviceRoleHasItsBoxAndRemembersItsChoice)
{
    createProcessor (true);
    auto& s = createSection();

    const std::pair<DeviceRole, juce::String> choices[] {
        { DeviceRole::midiIn, VirtualInstrument::inputIdentifier },
        { DeviceRole::midiOut, VirtualInstrument::outputIdentifier },
        { DeviceRole::keyboardIn, VirtualInstrument::keyboardIdentifier },
    };

    for (const auto& [role, identifier] : choices)
    {
        const auto& info = DeviceRoles::of (role);
        auto& box = s.getBox (role);
        EXPECT_EQ (s.getLabel (role).getText(), info.label);
        EXPECT_EQ (box.getTooltip(), info.description);
        // Every role is still off here, so the colour alone tells whether the role belongs to the
        // link: red if it does, any other colour if not.
        EXPECT_EQ (box.findColour (juce::ComboBox::textColourId) == Palette::red, info.isPartOfLink) << info.label;

        // Chosen on the processor and not in the box, so the checks below cover the open device,
        // the stored property, the remembered choice and the display separately.
        processor->chooseMidiDevice (role, identifier);
        EXPECT_EQ (processor->getOpenMidiDevice (role), identifier) << info.label;
        EXPECT_EQ (processor->getParameters().state[DeviceRoles::idProperty (role)].toString(), identifier) << info.label;
        EXPECT_EQ (processor->getDeviceChoices().getChosen (role), identifier) << info.label;
        EXPECT_TRUE (processor->getDeviceChoices().getChosenName (role).isNotEmpty()) << info.label;
        // The box may follow only once messages are dispatched. Any ID above 1 is a device and not
        // OFF.
        EXPECT_TRUE (dispatchUntil ([&box] { return box.getSelectedId() > 1; })) << info.label;

        // Choosing OFF has to clear the remembered choice as well as close the device.
        box.setSelectedId (1, juce::sendNotificationSync);   // OFF
        EXPECT_TRUE (processor->getOpenMidiDevice (role).isEmpty()) << info.label;
        EXPECT_TRUE (processor->getDeviceChoices().getChosen (role).isEmpty()) << info.label;
    }
}

TEST_F (DeviceSectionFixture, RefreshReadsTheProcessorWithoutChangingIt)
{
    createProcessor (true);
    // Set before the section exists, to show that a new section picks up what the processor
    // already has open.
    processor->setDirectMidiOutput (VirtualInstrument::outputIdentifier);
    auto& s = createSection();
    expectOff (s.getInputBox());
    expectInstrument (s.getOutputBox());

    processor->setDirectMidiInput (VirtualInstrument::inputIdentifier);
    expectOff (s.getInputBox());   // not refreshed by itself
    // The starting point for the counts below: both devices were opened by the processor calls,
    // none by the section.
    ASSERT_EQ (devices->inputOpens, 1);
    ASSERT_EQ (devices->outputOpens, 1);

    // Calling the handler directly runs the refresh at once, without a simulated click or the
    // message loop.
    s.getRefreshButton().onClick();
    expectInstrument (s.getInputBox());
    expectInstrument (s.getOutputBox());
    // Reading the lists and selecting the matching item must not be taken for a user's choice,
    // which would open the device again.
    EXPECT_EQ (devices->inputOpens, 1);
    EXPECT_EQ (devices->outputOpens, 1);
    EXPECT_EQ (processor->getDirectMidiInputId(), VirtualInstrument::inputIdentifier);

    // A device that disappears from the list shows OFF although the processor still holds it.
    devices->listsInstrument = false;
    s.refreshDeviceLists();
    expectOff (s.getInputBox());
    expectOff (s.getOutputBox());
    // Showing OFF after a refresh must not close the device.
    EXPECT_EQ (processor->getDirectMidiInputId(), VirtualInstrument::inputIdentifier);
    EXPECT_EQ (devices->inputOpens, 1);
}

// The standalone application has no host whose MIDI could carry the link: HOST OUT is shown
// disabled there and says why; in a host it is a working switch.
TEST (ConfigPanelHostOut, DisabledWithAReasonInTheStandaloneWorkingInAHost)
{
    for (const auto type : { juce::AudioProcessor::wrapperType_Standalone, juce::AudioProcessor::wrapperType_VST3,
                             juce::AudioProcessor::wrapperType_LV2 })
    {
        // JUCE's AudioProcessor constructor picks up this type, so it has to be set before the
        // processor is created. It is put back right afterwards so that processors created later
        // are not affected.
        juce::AudioProcessor::setTypeOfNextNewPlugin (type);
        OrvaneControlAudioProcessor processor (std::make_unique<VirtualInstrumentDeviceAccess>());
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        ConfigPanelComponent panel (processor);
        auto& hostOut = panel.getToggle (1).getButton();
        // Guards the index: if the order of the toggles changes, the checks below would otherwise
        // test another switch.
        ASSERT_EQ (hostOut.getButtonText(), "HOST OUT");

        const auto standalone = type == juce::AudioProcessor::wrapperType_Standalone;
        EXPECT_EQ (hostOut.isEnabled(), ! standalone) << type;
        EXPECT_EQ (hostOut.getTooltip().contains ("works only inside a DAW"), standalone) << hostOut.getTooltip();
        // A neighbouring switch stays enabled in each wrapper, so the standalone disables HOST OUT
        // and not the whole group.
        EXPECT_TRUE (panel.getToggle (3).getButton().isEnabled()) << "PICKUP";
    }
}
