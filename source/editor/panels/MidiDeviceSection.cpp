#include "editor/panels/MidiDeviceSection.h"

#include "editor/look/ControlLookAndFeel.h"
#include "editor/look/Palette.h"
#include "processor/OrvaneControlAudioProcessor.h"

namespace
{
    constexpr int offItemId = 1;
    constexpr int firstDeviceItemId = 2;
}

MidiDeviceSection::MidiDeviceSection (OrvaneControlAudioProcessor& processorToControl)
    : processor (processorToControl)
{
    for (auto [label, text] : { std::pair { &inputLabel, "MIDI IN" }, { &outputLabel, "MIDI OUT" }, { &keyboardLabel, "KEYBOARD IN" } })
    {
        label->setText (text, juce::dontSendNotification);
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::textColourId, Palette::textDim);
        label->setFont (getCaptionFont());
        addAndMakeVisible (*label);
    }

    addAndMakeVisible (inputBox);
    addAndMakeVisible (outputBox);
    addAndMakeVisible (keyboardBox);
    keyboardBox.setTooltip ("A MIDI keyboard whose notes, pitch bend, aftertouch, modulation and sustain play the instrument through MIDI OUT, on its channel.");

    refreshButton.getProperties().set (ControlLookAndFeel::sectionTabButtonProperty, true);
    refreshButton.setButtonText ("REFRESH");
    refreshButton.onClick = [this] { refreshDeviceLists(); };
    addAndMakeVisible (refreshButton);

    inputBox.onChange = [this] { inputChosen(); };
    outputBox.onChange = [this] { outputChosen(); };
    keyboardBox.onChange = [this] { keyboardChosen(); };

    refreshDeviceLists();

    // Devices that come and go, and devices the processor opens or closes by itself, show here
    // without REFRESH.
    processor.getDeviceChoices().getChangeBroadcaster().addChangeListener (this);
}

MidiDeviceSection::~MidiDeviceSection()
{
    processor.getDeviceChoices().getChangeBroadcaster().removeChangeListener (this);
}

void MidiDeviceSection::refreshDeviceLists()
{
    const auto wasUpdating = updating;
    updating = true;

    auto& choices = processor.getDeviceChoices();
    auto& devices = choices.getAccess();
    inputDevices = devices.getAvailableInputs();
    outputDevices = devices.getAvailableOutputs();

    fillBox (inputBox, inputDevices, processor.getDirectMidiInputId(), choices.getChosenInput(), choices.getChosenInputName());
    fillBox (outputBox, outputDevices, processor.getDirectMidiOutputId(), choices.getChosenOutput(), choices.getChosenOutputName());
    fillBox (keyboardBox, inputDevices, processor.getKeyboardMidiInputId(), choices.getChosenKeyboardInput(),
             choices.getChosenKeyboardInputName(), false);

    updating = wasUpdating;
}

void MidiDeviceSection::fillBox (juce::ComboBox& box, const juce::Array<juce::MidiDeviceInfo>& devices,
                                 const juce::String& currentId, const juce::String& rememberedId,
                                 const juce::String& rememberedName, bool offIsWarning)
{
    box.clear (juce::dontSendNotification);
    box.addItem ("OFF", offItemId);

    auto selectedId = offItemId;
    auto missing = false;

    for (int k = 0; k < devices.size(); ++k)
    {
        const auto& device = devices.getReference (k);

        if (device.name.isNotEmpty())
            box.addItem (device.name, k + firstDeviceItemId);

        if (device.identifier == currentId)
            selectedId = k + firstDeviceItemId;
    }

    // A device that was chosen but is not there (switched off, unplugged) stays on show.
    if (currentId.isEmpty() && rememberedId.isNotEmpty())
    {
        selectedId = firstDeviceItemId + devices.size();
        box.addItem (getNotConnectedText (rememberedName.isNotEmpty() ? rememberedName : rememberedId), selectedId);
        missing = true;
    }

    box.setSelectedId (selectedId, juce::dontSendNotification);
    const auto warn = missing || (offIsWarning && selectedId == offItemId);
    box.setColour (juce::ComboBox::textColourId, warn ? Palette::red : Palette::text);
}

juce::String MidiDeviceSection::getNotConnectedText (const juce::String& name)
{
    return name + " (not connected)";
}

juce::String MidiDeviceSection::findChosenIdentifier (const juce::ComboBox& box, const juce::Array<juce::MidiDeviceInfo>& devices,
                                                     const juce::String& rememberedId)
{
    const auto index = box.getSelectedId() - firstDeviceItemId;

    if (box.getSelectedId() > offItemId && juce::isPositiveAndBelow (index, devices.size()))
        return devices.getReference (index).identifier;

    if (index == devices.size())
        return rememberedId;   // the remembered device that is not there: still asked for

    return {};
}

void MidiDeviceSection::inputChosen()
{
    if (updating)
        return;

    processor.setDirectMidiInput (findChosenIdentifier (inputBox, inputDevices,
                                                        processor.getDeviceChoices().getChosenInput()));
    refreshDeviceLists();
}

void MidiDeviceSection::outputChosen()
{
    if (updating)
        return;

    processor.setDirectMidiOutput (findChosenIdentifier (outputBox, outputDevices,
                                                         processor.getDeviceChoices().getChosenOutput()));
    refreshDeviceLists();
}

void MidiDeviceSection::keyboardChosen()
{
    if (updating)
        return;

    processor.setKeyboardMidiInput (findChosenIdentifier (keyboardBox, inputDevices,
                                                          processor.getDeviceChoices().getChosenKeyboardInput()));
    refreshDeviceLists();
}

void MidiDeviceSection::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    const auto buttonWidth = juce::jmin (width, 82);
    refreshButton.setBounds (width - buttonWidth, 17, buttonWidth, juce::jlimit (0, 24, height - 17));

    auto rest = width - buttonWidth;
    rest -= juce::jmin (rest, 8);
    constexpr int gap = 8;
    const auto third = juce::jmax (0, (rest - 2 * gap) / 3);

    const auto labelHeight = juce::jmin (height, 14);
    const auto boxTop = labelHeight + juce::jmin (height - labelHeight, 3);
    const auto boxHeight = juce::jmax (juce::jmin (height - boxTop, 24), 0);
    auto x = 0;

    for (auto [label, box] : { std::pair { &inputLabel, &inputBox }, { &outputLabel, &outputBox }, { &keyboardLabel, &keyboardBox } })
    {
        const auto boxWidth = juce::jmin (rest - x, third);
        label->setBounds (x, 0, juce::jmax (boxWidth, 0), labelHeight);
        box->setBounds (x + 1, boxTop, juce::jmax (boxWidth - 2, 0), boxHeight);
        x = juce::jmin (rest, x + boxWidth + gap);
    }
}
