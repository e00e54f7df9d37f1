#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace orvane
{

/** A caption over a drop-down list, like MainPanelControl's drop-down, for a setting that is
    kept as a property of the state rather than as a parameter (ON CONNECT). It reads and
    writes the setting through the functions it is given, and reads it again whenever the state
    changes (a restore, a reset).
*/
class StateChoiceControl : public juce::Component, private juce::ValueTree::Listener
{
public:
    StateChoiceControl (juce::ValueTree state, const juce::String& labelText, const juce::StringArray& choices,
                        std::function<int()> readChoice, std::function<void (int)> writeChoice);
    ~StateChoiceControl() override;

    void resized() override;

    juce::ComboBox& getComboBox() noexcept { return comboBox; }
    juce::Label& getLabel() noexcept { return label; }

private:
    void refresh();
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { refresh(); }
    void valueTreeRedirected (juce::ValueTree&) override { refresh(); }

    juce::ValueTree state;
    std::function<int()> read;
    std::function<void (int)> write;
    juce::Label label;
    juce::ComboBox comboBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StateChoiceControl)
};

} // namespace orvane
