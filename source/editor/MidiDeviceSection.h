#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

class OrvaneControlAudioProcessor;

/** The MIDI IN and MIDI OUT boxes and the REFRESH button: chooses the processor's direct
    MIDI devices. A box shows "OFF" in red while its direction has no open device.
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

    juce::ComboBox& getInputBox() noexcept { return inputBox; }
    juce::ComboBox& getOutputBox() noexcept { return outputBox; }
    juce::Label& getInputLabel() noexcept { return inputLabel; }
    juce::Label& getOutputLabel() noexcept { return outputLabel; }
    juce::TextButton& getRefreshButton() noexcept { return refreshButton; }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { refreshDeviceLists(); }
    void fillBox (juce::ComboBox& box, const juce::Array<juce::MidiDeviceInfo>& devices, const juce::String& currentId,
                  const juce::String& rememberedId, const juce::String& rememberedName);
    void inputChosen();
    void outputChosen();
    static juce::String findChosenIdentifier (const juce::ComboBox& box, const juce::Array<juce::MidiDeviceInfo>& devices,
                                              const juce::String& rememberedId);

    OrvaneControlAudioProcessor& processor;
    bool updating = false;
    juce::Array<juce::MidiDeviceInfo> inputDevices;
    juce::Array<juce::MidiDeviceInfo> outputDevices;
    juce::Label inputLabel;
    juce::Label outputLabel;
    juce::ComboBox inputBox;
    juce::ComboBox outputBox;
    juce::TextButton refreshButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiDeviceSection)
};
