/*
 * Puts together controls for two kinds of setting and fits them into whatever size the panel gets.
 * The setup entries are bound to the parameter tree through their own controls, while ON CONNECT
 * and the pacing switch read and write the processor through lambdas. The panel listens to the
 * state tree and re-reads the pacing on a change, so the switch follows a setting that was changed
 * elsewhere. resized() relies on the order in which addSetupEntries() filled the two lists.
 */
#include "editor/panels/ConfigPanelComponent.h"

#include "editor/look/ControlLookAndFeel.h"
#include "editor/panels/MidiDeviceSection.h"
#include "processor/OrvaneControlAudioProcessor.h"

namespace orvane
{

ConfigPanelComponent::ConfigPanelComponent (OrvaneControlAudioProcessor& processorToUse)
    : processor (processorToUse),
      state (processorToUse.getParameters().state)
{
    setUpPanelTitle (*this, titleLabel, "CONFIG");
    midiDeviceSection = std::make_unique<MidiDeviceSection> (processor);
    addAndMakeVisible (*midiDeviceSection);

    addSetupEntries (processor.getParameters());

    using ConnectAction = LinkSettings::ConnectAction;
    // The choice's index is cast to and from ConnectAction, so the names must stand in the order
    // of the enum's values.
    onConnectControl = std::make_unique<StateChoiceControl> (
        processor.getParameters().state, "ON CONNECT", LinkSettings::connectActionNames,
        [this] { return (int) processor.getConnectAction(); },
        [this] (int choice) { processor.setConnectAction ((ConnectAction) choice); });
    addAndMakeVisible (*onConnectControl);

    pacingToggle.onClick = [this] {
        processor.setPacing (pacingToggle.getToggleState() ? LinkSettings::Pacing::din
                                                           : LinkSettings::Pacing::off);
    };
    // With this on, the button flips its state before onClick runs, so the handler above reads the
    // new state.
    pacingToggle.setClickingTogglesState (true);
    pacingToggle.describe = [this] {
        return juce::String ("Sends no more than a 5-pin DIN MIDI cable carries (3,125 bytes a second): ")
               + (pacingToggle.getToggleState() ? "On" : "Off");
    };
    addAndMakeVisible (pacingToggle);
    // Shows the stored setting at once; the listener added next reports later changes only.
    refreshPacing();
    state.addListener (this);
}

void ConfigPanelComponent::addSetupEntries (juce::AudioProcessorValueTreeState& tree)
{
    // The lists and the knob in the left column (CHANNEL over LED), the switches in a grid.
    for (const auto& entry : setupEntries)
    {
        // The switches go into one list and the other entries into another, each in table order.
        // resized() takes the first two of controls as the channel list and the LED knob, so
        // reordering the table moves them.
        if (entry.control == SetupControl::toggle)
        {
            toggles.push_back (std::make_unique<ConfigToggleControl> (tree, entry.id, entry.label));
            addAndMakeVisible (*toggles.back());

            // The id is wrapped in a juce::String to compare the text, not the pointers.
            if (juce::String (entry.id) == hostOutEntryId)
                describeHostOut (toggles.back()->getButton());
        }
        else
        {
            const auto style = entry.control == SetupControl::list ? MainPanelControl::Style::DropDown : MainPanelControl::Style::Knob;
            controls.push_back (std::make_unique<MainPanelControl> (tree, entry.id, entry.label, style));
            addAndMakeVisible (*controls.back());
        }
    }
}

void ConfigPanelComponent::describeHostOut (DescribedToggleButton& button)
{
    // The standalone application has no host whose MIDI could carry the link.
    const auto inHost = processor.isInsideHost();
    button.setEnabled (inHost);
    // The button is captured by reference, which holds because the lambda is stored in that same
    // button. inHost is copied once, but the toggle state is read each time the description is
    // asked for.
    button.describe = [&button, inHost] {
        return inHost ? juce::String ("In a DAW: also sends everything to the plug-in's MIDI output and reads the instrument's "
                                      "replies from its MIDI input, for a track that owns the instrument's port: ")
                            + (button.getToggleState() ? "On" : "Off")
                      : juce::String ("HOST OUT works only inside a DAW; here the MIDI devices above reach the instrument");
    };
}

ConfigPanelComponent::~ConfigPanelComponent()
{
    // A ValueTree object keeps its own listeners, so the panel must leave the same member that it
    // joined in the constructor.
    state.removeListener (this);
}

void ConfigPanelComponent::refreshPacing()
{
    // Without dontSendNotification, showing the setting would run onClick and write it back to the
    // processor.
    pacingToggle.setToggleState (processor.getPacing() == LinkSettings::Pacing::din, juce::dontSendNotification);
}

void ConfigPanelComponent::paint (juce::Graphics& g)
{
    paintPanelBackground (g, *this);
}

void ConfigPanelComponent::resized()
{
    // Leaves 7 pixels at either side, never going below zero when the panel is tiny.
    const auto innerWidth = juce::jmax (getWidth() - 14, 0);
    const auto innerHeight = juce::jmax (getHeight() - 12, 0);

    const auto titleHeight = juce::jmin (innerHeight, panelTitleHeight);
    titleLabel.setBounds (7, 4, innerWidth, titleHeight);
    const auto devicesTop = titleLabel.getBottom() + 2;
    // The height left under the title goes to the device row first, up to 40 pixels; the controls
    // below share the remainder.
    const auto deviceRowHeight = juce::jlimit (0, 40, innerHeight - (devicesTop - 6));
    midiDeviceSection->setBounds (7, devicesTop, innerWidth, deviceRowHeight);

    const auto belowDevices = innerHeight - (devicesTop - 6) - deviceRowHeight;
    const auto verticalGap = juce::jlimit (0, 4, belowDevices);
    const auto rest = juce::jmax (0, belowDevices - verticalGap);
    const auto top = devicesTop + deviceRowHeight + verticalGap;

    const auto columnWidth = juce::jmin (innerWidth, 138);
    const auto horizontalGap = juce::jmin (innerWidth - columnWidth, 14);

    // CHANNEL and ON CONNECT over the LED knob
    const auto listHeight = juce::jmin (rest / 3, 40);
    // The two lists take at most a third of the height each, and the knob gets what they leave, up
    // to 78: a rest of 130 gives lists of 40 and a knob of 50, a rest of 90 gives 30 for each of
    // the three.
    const auto knobSize = juce::jmax (0, juce::jmin (78, rest - 2 * listHeight));
    controls[0]->setBounds ((columnWidth - 128) / 2 + 7, top, 128, listHeight);
    onConnectControl->setBounds ((columnWidth - 128) / 2 + 7, top + listHeight, 128, listHeight);
    controls[1]->setBounds ((columnWidth - knobSize) / 2 + 7, top + 2 * listHeight + (rest - 2 * listHeight - knobSize) / 2,
                            knobSize, knobSize);

    // Two columns with 12 pixels between them: at an inner width of 486 this is (486 - 138 - 14 -
    // 12) / 2 = 161.
    const auto toggleWidth = (innerWidth - columnWidth - horizontalGap - 12) / 2;

    for (int i = 0; i < (int) toggles.size(); ++i)
    {
        const auto x = columnWidth + horizontalGap + 7 + ((i % 2) != 0 ? toggleWidth + 12 : 0);
        // 124 is the height of five rows, four steps of 26 plus a last switch of 20, so the grid
        // is centred in the rest. Switch 5 is odd and lands in the right column, two steps down.
        const auto y = top + (rest - 124) / 2 + (i / 2) * 26;
        toggles[(size_t) i]->setBounds (x, y, toggleWidth, 20);
    }

    // the free tenth place of the grid
    const auto pacingIndex = (int) toggles.size();
    // Same formula as in the loop, with the index after the last switch: with nine switches that
    // is 9, the right column of the fifth row.
    pacingToggle.setBounds (columnWidth + horizontalGap + 7 + ((pacingIndex % 2) != 0 ? toggleWidth + 12 : 0),
                            top + (rest - 124) / 2 + (pacingIndex / 2) * 26, toggleWidth, 20);
}

} // namespace orvane
