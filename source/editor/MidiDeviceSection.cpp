/*
 * Lets the user pick the processor's direct MIDI input and output from two boxes.
 * refreshDeviceLists() takes a snapshot of the devices, and the boxes' item ids point into that
 * snapshot, so a choice is looked up in the list its box was filled from. The choice goes to the
 * processor as a device identifier, after which both boxes are filled again from what the
 * processor reports.
 */
#include "editor/MidiDeviceSection.h"

#include "editor/ControlLookAndFeel.h"
#include "editor/Palette.h"
#include "processor/OrvaneControlAudioProcessor.h"

namespace
{
    // A combo box reserves id 0 for "nothing selected", so the ids start at 1 and the device at
    // index k gets k + 2.
    constexpr int offItemId = 1;
    constexpr int firstDeviceItemId = 2;
}

OrvaneControlAudioProcessorEditor::MidiDeviceSection::MidiDeviceSection (OrvaneControlAudioProcessor& processorToControl)
    : processor (processorToControl)
{
    for (auto* label : { &inputLabel, &outputLabel })
    {
        label->setText (label == &inputLabel ? "MIDI IN" : "MIDI OUT", juce::dontSendNotification);
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::textColourId, Palette::textDim);
        label->setFont (getCaptionFont());
        addAndMakeVisible (*label);
    }

    addAndMakeVisible (inputBox);
    addAndMakeVisible (outputBox);

    refreshButton.getProperties().set (ControlLookAndFeel::sectionTabButtonProperty, true);
    refreshButton.setButtonText ("REFRESH");
    refreshButton.onClick = [this] { refreshDeviceLists(); };
    addAndMakeVisible (refreshButton);

    inputBox.onChange = [this] { inputChosen(); };
    outputBox.onChange = [this] { outputChosen(); };

    refreshDeviceLists();
}

OrvaneControlAudioProcessorEditor::MidiDeviceSection::~MidiDeviceSection() = default;

void OrvaneControlAudioProcessorEditor::MidiDeviceSection::refreshDeviceLists()
{
    // While the flag is set, inputChosen() and outputChosen() do nothing. The earlier value is put
    // back at the end instead of false, so a nested refresh cannot clear the flag for the one
    // around it.
    const auto wasUpdating = updating;
    updating = true;

    auto& devices = processor.getMidiDeviceAccess();
    inputDevices = devices.getAvailableInputs();
    outputDevices = devices.getAvailableOutputs();

    fillBox (inputBox, inputDevices, processor.getDirectMidiInputId());
    fillBox (outputBox, outputDevices, processor.getDirectMidiOutputId());

    updating = wasUpdating;
}

void OrvaneControlAudioProcessorEditor::MidiDeviceSection::fillBox (juce::ComboBox& box,
                                                                    const juce::Array<juce::MidiDeviceInfo>& devices,
                                                                    const juce::String& currentId)
{
    box.clear (juce::dontSendNotification);
    box.addItem ("OFF", offItemId);

    // OFF stays selected when the processor has no device or its device is not in the list.
    auto selectedId = offItemId;

    for (int k = 0; k < devices.size(); ++k)
    {
        const auto& device = devices.getReference (k);

        // Combo box items need a text, so a nameless device is left out. The ids still follow the
        // index: with the second of three devices nameless, the ids are 2 and 4, and 4 still leads
        // to index 2.
        if (device.name.isNotEmpty())
            box.addItem (device.name, k + firstDeviceItemId);

        if (device.identifier == currentId)
            selectedId = k + firstDeviceItemId;
    }

    box.setSelectedId (selectedId, juce::dontSendNotification);
    box.setColour (juce::ComboBox::textColourId, selectedId == offItemId ? Palette::red : Palette::text);
}

juce::String OrvaneControlAudioProcessorEditor::MidiDeviceSection::findChosenIdentifier (const juce::ComboBox& box,
                                                                                         const juce::Array<juce::MidiDeviceInfo>& devices)
{
    const auto index = box.getSelectedId() - firstDeviceItemId;

    // OFF and an empty selection both fail this test and give an empty identifier. The upper bound
    // keeps an id past the end of the list from being used.
    if (box.getSelectedId() > offItemId && juce::isPositiveAndBelow (index, devices.size()))
        return devices.getReference (index).identifier;

    return {};
}

void OrvaneControlAudioProcessorEditor::MidiDeviceSection::inputChosen()
{
    if (updating)
        return;

    processor.setDirectMidiInput (findChosenIdentifier (inputBox, inputDevices));
    // Filling the boxes again makes them show the device the processor now reports, which need not
    // be the item clicked.
    refreshDeviceLists();
}

void OrvaneControlAudioProcessorEditor::MidiDeviceSection::outputChosen()
{
    if (updating)
        return;

    processor.setDirectMidiOutput (findChosenIdentifier (outputBox, outputDevices));
    refreshDeviceLists();
}

void OrvaneControlAudioProcessorEditor::MidiDeviceSection::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    // The button takes up to 82 pixels on the right, and the two boxes share the rest. At a width
    // of 300 it starts at 218; less a gap of 8 that leaves 210, split into 101, a gap of 8 and
    // 101.
    const auto buttonWidth = juce::jmin (width, 82);
    refreshButton.setBounds (width - buttonWidth, 17, buttonWidth, juce::jlimit (0, 24, height - 17));

    auto rest = width - buttonWidth;
    rest -= juce::jmin (rest, 8);
    const auto half = (rest - 8) / 2;

    const auto inputWidth = juce::jmin (rest, half);
    const auto gap = juce::jmin (rest - inputWidth, 8);
    const auto outputWidth = juce::jmin (rest - inputWidth - gap, half);

    // From a height of 41 up, the label takes 14 pixels, the gap 3 and the box 24. With less
    // height the box shrinks first, down to nothing. The box top of 17 matches the fixed top of
    // the REFRESH button.
    const auto labelHeight = juce::jmin (height, 14);
    const auto boxTop = labelHeight + juce::jmin (height - labelHeight, 3);
    const auto boxHeight = juce::jmax (juce::jmin (height - boxTop, 24), 0);

    inputLabel.setBounds (0, 0, inputWidth, labelHeight);
    inputBox.setBounds (1, boxTop, juce::jmax (inputWidth - 2, 0), boxHeight);
    outputLabel.setBounds (inputWidth + gap, 0, outputWidth, labelHeight);
    outputBox.setBounds (inputWidth + gap + 1, boxTop, juce::jmax (outputWidth - 2, 0), boxHeight);
}
