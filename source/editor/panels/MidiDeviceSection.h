#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

class OrvaneControlAudioProcessor;

/** The MIDI IN, MIDI OUT and KEYBOARD IN boxes and the REFRESH button: chooses the
    processor's direct MIDI devices and the keyboard that plays the instrument through it. MIDI
    IN and MIDI OUT show "OFF" in red while their direction has no open device (KEYBOARD IN may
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

    juce::ComboBox& getInputBox() noexcept { return inputBox; }
    juce::ComboBox& getOutputBox() noexcept { return outputBox; }
    juce::ComboBox& getKeyboardBox() noexcept { return keyboardBox; }
    juce::Label& getInputLabel() noexcept { return inputLabel; }
    juce::Label& getOutputLabel() noexcept { return outputLabel; }
    juce::Label& getKeyboardLabel() noexcept { return keyboardLabel; }
    juce::TextButton& getRefreshButton() noexcept { return refreshButton; }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { refreshDeviceLists(); }
    void fillBox (juce::ComboBox& box, const juce::Array<juce::MidiDeviceInfo>& devices, const juce::String& currentId,
                  const juce::String& rememberedId, const juce::String& rememberedName, bool offIsWarning = true);
    void inputChosen();
    void outputChosen();
    void keyboardChosen();
    static juce::String findChosenIdentifier (const juce::ComboBox& box, const juce::Array<juce::MidiDeviceInfo>& devices,
                                              const juce::String& rememberedId);

    OrvaneControlAudioProcessor& processor;
    bool updating = false;
    juce::Array<juce::MidiDeviceInfo> inputDevices;
    juce::Array<juce::MidiDeviceInfo> outputDevices;
    juce::Label inputLabel;
    juce::Label outputLabel;
    juce::Label keyboardLabel;
    juce::ComboBox inputBox;
    juce::ComboBox outputBox;
    juce::ComboBox keyboardBox;
    juce::TextButton refreshButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiDeviceSection)
};
