/*
 * Lets the user choose a MIDI device for each role and keeps the boxes in step with what the
 * processor has open. A choice goes from a box through deviceChosen() to the processor, and then
 * refreshDeviceLists() refills all boxes from the processor's state, so a box shows the result and
 * not just the click. Two broadcasters of the processor, one for the search and one for the
 * devices, trigger the same refreshes from outside. Item ids are positions in the device arrays
 * read last, so arrays and boxes must be renewed together.
 */
#include "editor/panels/MidiDeviceSection.h"

#include "editor/look/ControlLookAndFeel.h"
#include "editor/look/Palette.h"
#include "processor/OrvaneControlAudioProcessor.h"

namespace orvane
{

namespace
{
    // Ids start at 1 because a ComboBox uses 0 for "nothing selected". Device k has id k + 2.
    constexpr int offItemId = 1;
    constexpr int firstDeviceItemId = 2;
}

MidiDeviceSection::MidiDeviceSection (OrvaneControlAudioProcessor& processorToControl)
    : processor (processorToControl)
{
    for (size_t i = 0; i < rows.size(); ++i)
    {
        auto& row = rows[i];
        // Rows and deviceRoles are paired by position; everything else a row does depends on the
        // role found through info.
        row.info = &deviceRoles[i];
        row.label.setText (row.info->label, juce::dontSendNotification);
        row.label.setJustificationType (juce::Justification::centred);
        row.label.setColour (juce::Label::textColourId, Palette::textDim);
        row.label.setFont (getCaptionFont());
        addAndMakeVisible (row.label);

        row.box.setTooltip (row.info->description);
        // Holding a reference to the row is sound because rows is a fixed array inside a component
        // that can't be copied.
        row.box.onChange = [this, &row] { deviceChosen (row); };
        addAndMakeVisible (row.box);
    }

    refreshButton.getProperties().set (ControlLookAndFeel::sectionTabButtonProperty, true);
    refreshButton.setButtonText ("REFRESH");
    refreshButton.onClick = [this] { refreshDeviceLists(); };
    addAndMakeVisible (refreshButton);

    findButton.getProperties().set (ControlLookAndFeel::sectionTabButtonProperty, true);
    // Asks the processor at the moment of the click instead of relying on the button's text, which
    // follows by way of the broadcaster.
    findButton.onClick = [this] {
        if (processor.isFinding())
            processor.cancelFinding();
        else
            processor.startFinding();
    };
    addAndMakeVisible (findButton);

    refreshDeviceLists();
    refreshFindButton();
    processor.getFindBroadcaster().addChangeListener (this);

    // Devices that come and go, and devices the processor opens or closes by itself, show here
    // without REFRESH.
    processor.getDeviceChoices().getChangeBroadcaster().addChangeListener (this);
}

MidiDeviceSection::~MidiDeviceSection()
{
    // The broadcasters belong to the processor and keep plain pointers to their listeners, so both
    // must let go of this component before it is gone.
    processor.getFindBroadcaster().removeChangeListener (this);
    processor.getDeviceChoices().getChangeBroadcaster().removeChangeListener (this);
}

void MidiDeviceSection::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &processor.getFindBroadcaster())
        refreshFindButton();
    else
        refreshDeviceLists();
}

void MidiDeviceSection::refreshFindButton()
{
    const auto finding = processor.isFinding();
    findButton.setButtonText (finding ? "CANCEL" : "FIND");
    findButton.setTooltip (finding ? "Stops looking for the instrument; the devices stay as they are."
                                   : "Finds the instrument: asks every MIDI output for its sound and chooses the output and "
                                     "input on which it answers (KEYBOARD IN is left out).");
}

MidiDeviceSection::Row& MidiDeviceSection::rowOf (DeviceRole role) noexcept
{
    // A role without a row stops a debug build; a release build falls back to the first row, so
    // that a reference can still be returned.
    for (auto& row : rows)
        if (row.info->role == role)
            return row;

    jassertfalse;
    return rows.front();
}

const juce::Array<juce::MidiDeviceInfo>& MidiDeviceSection::devicesFor (const Row& row) const noexcept
{
    return row.info->isInput ? inputDevices : outputDevices;
}

void MidiDeviceSection::refreshDeviceLists()
{
    // Keeps deviceChosen() from taking a refill for a choice by the user. The earlier value is put
    // back at the end, so a nested call does not lift the guard of an outer one.
    const auto wasUpdating = updating;
    updating = true;

    auto& devices = processor.getDeviceChoices().getAccess();
    inputDevices = devices.getAvailableInputs();
    outputDevices = devices.getAvailableOutputs();

    for (auto& row : rows)
        fillBox (row);

    updating = wasUpdating;
}

void MidiDeviceSection::fillBox (Row& row)
{
    auto& box = row.box;
    const auto& devices = devicesFor (row);
    const auto& choices = processor.getDeviceChoices();
    const auto role = row.info->role;
    const auto currentId = processor.getOpenMidiDevice (role);
    const auto rememberedId = choices.getChosen (role);
    const auto rememberedName = choices.getChosenName (role);

    box.clear (juce::dontSendNotification);
    box.addItem ("OFF", offItemId);

    auto selectedId = offItemId;
    auto missing = false;

    for (int k = 0; k < devices.size(); ++k)
    {
        const auto& device = devices.getReference (k);

        // A device without a name is left out, since a ComboBox does not accept empty text, but
        // its id stays unused so that the ids after it still match the array.
        if (device.name.isNotEmpty())
            box.addItem (device.name, k + firstDeviceItemId);

        if (device.identifier == currentId)
            selectedId = k + firstDeviceItemId;
    }

    // A device that was chosen but is not there (switched off, unplugged) stays on show.
    if (currentId.isEmpty() && rememberedId.isNotEmpty())
    {
        // The id just past the last device: with three devices, which have ids 2 to 4, this entry
        // gets 5. findChosenIdentifier() recognises it by that position.
        selectedId = firstDeviceItemId + devices.size();
        box.addItem (getNotConnectedText (rememberedName.isNotEmpty() ? rememberedName : rememberedId), selectedId);
        missing = true;
    }

    box.setSelectedId (selectedId, juce::dontSendNotification);
    // Red marks an absent device in any role, but OFF only in a role that is part of the link.
    const auto warn = missing || (row.info->isPartOfLink && selectedId == offItemId);
    box.setColour (juce::ComboBox::textColourId, warn ? Palette::red : Palette::text);
}

juce::String MidiDeviceSection::getNotConnectedText (const juce::String& name)
{
    return name + " (not connected)";
}

juce::String MidiDeviceSection::findChosenIdentifier (const Row& row) const
{
    const auto& devices = devicesFor (row);
    // Undoes the numbering of fillBox(): OFF gives -1 and no selection gives -2, and both end in
    // the empty identifier. With three devices, id 3 gives device 1 and id 5 gives index 3, the
    // absent device.
    const auto index = row.box.getSelectedId() - firstDeviceItemId;

    if (row.box.getSelectedId() > offItemId && juce::isPositiveAndBelow (index, devices.size()))
        return devices.getReference (index).identifier;

    if (index == devices.size())
        return processor.getDeviceChoices().getChosen (row.info->role);   // the remembered device that is not there: still asked for

    return {};
}

void MidiDeviceSection::deviceChosen (const Row& row)
{
    if (updating)
        return;

    processor.chooseMidiDevice (row.info->role, findChosenIdentifier (row));
    refreshDeviceLists();
}

void MidiDeviceSection::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    // 17 is the label's 14 plus a gap of 3, which lines the buttons up with the boxes. Below a
    // height of 41 they get shorter, down to 0.
    const auto buttonHeight = juce::jlimit (0, 24, height - 17);
    const auto buttonWidth = juce::jmin (width, 82);
    refreshButton.setBounds (width - buttonWidth, 17, buttonWidth, buttonHeight);

    auto rest = width - buttonWidth;
    rest -= juce::jmin (rest, 6);
    const auto findWidth = juce::jmin (rest, 64);
    findButton.setBounds (rest - findWidth, 17, findWidth, buttonHeight);
    rest -= findWidth;
    rest -= juce::jmin (rest, 8);
    constexpr int gap = 8;
    const auto numRows = (int) rows.size();
    // What the buttons leave is shared equally after the gaps: with 440 left and three rows, (440
    // - 16) / 3 gives 141 each.
    const auto share = juce::jmax (0, (rest - (numRows - 1) * gap) / numRows);

    const auto labelHeight = juce::jmin (height, 14);
    const auto boxTop = labelHeight + juce::jmin (height - labelHeight, 3);
    const auto boxHeight = juce::jmax (juce::jmin (height - boxTop, 24), 0);
    auto x = 0;

    for (auto& row : rows)
    {
        const auto boxWidth = juce::jmin (rest - x, share);
        row.label.setBounds (x, 0, juce::jmax (boxWidth, 0), labelHeight);
        row.box.setBounds (x + 1, boxTop, juce::jmax (boxWidth - 2, 0), boxHeight);
        x = juce::jmin (rest, x + boxWidth + gap);
    }
}

} // namespace orvane
