/*
 * Shows a drop-down list whose choice is read and written through two functions given by the
 * caller, not through a parameter attachment. A user's selection goes to write, and refresh brings
 * the list in line with read.
 */
#include "editor/controls/StateChoiceControl.h"

#include "editor/look/ControlLookAndFeel.h"
#include "editor/controls/MainPanelControl.h"
#include "editor/look/Palette.h"

namespace orvane
{

StateChoiceControl::StateChoiceControl (juce::ValueTree stateToFollow, const juce::String& labelText,
                                        const juce::StringArray& choices, std::function<int()> readChoice,
                                        std::function<void (int)> writeChoice)
    : state (std::move (stateToFollow)),
      read (std::move (readChoice)),
      write (std::move (writeChoice))
{
    setUpCaption (label, labelText, juce::Justification::centred, Palette::textDim, getCaptionFont());
    addAndMakeVisible (label);

    comboBox.addItemList (choices, 1);
    comboBox.setJustificationType (juce::Justification::centred);
    comboBox.onChange = [this] {
        // The index is -1 when nothing is selected, and that is not passed on.
        if (comboBox.getSelectedItemIndex() >= 0)
            write (comboBox.getSelectedItemIndex());
    };
    addAndMakeVisible (comboBox);

    refresh();
    // Listeners belong to this particular ValueTree object, so the member is used here and again
    // for the removal.
    state.addListener (this);
}

StateChoiceControl::~StateChoiceControl()
{
    state.removeListener (this);
}

void StateChoiceControl::refresh()
{
    // Without dontSendNotification, refreshing would run onChange and write the value straight
    // back.
    comboBox.setSelectedItemIndex (read(), juce::dontSendNotification);
}

void StateChoiceControl::resized()
{
    MainPanelControl::layOutDropDown (label, comboBox, getWidth(), getHeight());
}

} // namespace orvane
