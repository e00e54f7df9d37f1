#pragma once

#include "link/DeviceRole.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace orvane
{

class OrvaneControlAudioProcessor;

/** One box per device role (MIDI IN, MIDI OUT, KEYBOARD IN), FIND (which finds the instrument's
    output and input by asking every device; CANCEL while it asks) and REFRESH: chooses the
    processor's direct MIDI devices and the keyboard that plays the instrument through it. The
    link's devices show "OFF" in red while their direction has no open device (KEYBOARD IN may
    well be off); a chosen device that is absent shows as "(not connected)".
*/
class MidiDeviceSection : public juce::Component, private juce::ChangeListener
{
public:
    explicit MidiDeviceSection (OrvaneControlAudioProcessor& processorToControl);
    ~MidiDeviceSection() override;

    void resized() override;

    /** Re-reads both device lists and the processor's open devices and refills the boxes. */
    void refreshDeviceLists();

    /** What a box shows for a chosen device that is absent. */
    static juce::String getNotConnectedText (const juce::String& deviceName);

    juce::ComboBox& getBox (DeviceRole role) noexcept { return rowOf (role).box; }
    juce::Label& getLabel (DeviceRole role) noexcept { return rowOf (role).label; }
    juce::ComboBox& getInputBox() noexcept { return getBox (DeviceRole::midiIn); }
    juce::ComboBox& getOutputBox() noexcept { return getBox (DeviceRole::midiOut); }
    juce::ComboBox& getKeyboardBox() noexcept { return getBox (DeviceRole::keyboardIn); }
    juce::Label& getInputLabel() noexcept { return getLabel (DeviceRole::midiIn); }
    juce::Label& getOutputLabel() noexcept { return getLabel (DeviceRole::midiOut); }
    juce::Label& getKeyboardLabel() noexcept { return getLabel (DeviceRole::keyboardIn); }
    juce::TextButton& getRefreshButton() noexcept { return refreshButton; }
    juce::TextButton& getFindButton() noexcept { return findButton; }

private:
    /** The caption and the box of one device role. */
    struct Row
    {
        const DeviceRoleInfo* info = nullptr;
        juce::Label label;
        juce::ComboBox box;
    };

    Row& rowOf (DeviceRole role) noexcept;
    const juce::Array<juce::MidiDeviceInfo>& devicesFor (const Row& row) const noexcept;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void refreshFindButton();
    void fillBox (Row& row);
    void deviceChosen (const Row& row);
    juce::String findChosenIdentifier (const Row& row) const;

    OrvaneControlAudioProcessor& processor;
    bool updating = false;
    juce::Array<juce::MidiDeviceInfo> inputDevices;
    juce::Array<juce::MidiDeviceInfo> outputDevices;
    std::array<Row, deviceRoles.size()> rows;
    juce::TextButton refreshButton;
    juce::TextButton findButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiDeviceSection)
};

} // namespace orvane
