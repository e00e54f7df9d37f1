#pragma once

#include "editor/controls/DescribedToggleButton.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace orvane
{

/** The LINKS section: all 135 LFO link switches as small squares, grouped by target,
    with a CLEAR button per column. Fixed size 540 x 212.
*/
class LinkMatrixComponent : public juce::Component
{
public:
    /** A CLEAR button and the column it switches off. */
    struct ClearButton
    {
        juce::TextButton* button = nullptr;
        int column = 0;
    };

    /** The three target groups of the matrix. */
    enum LinkGroup
    {
        Operators = 0,
        Global = 1,
        Lfos = 2
    };

    /** One switch: its button, the row and column of its target in the group, and its LFO. */
    struct LinkCell
    {
        juce::ToggleButton* button = nullptr;
        int row = 0;
        int column = 0;
        int lfo = 0;
    };

    /** Draws a switch as a plain 9 x 9 square: blue when on, grey when off. */
    class LinkButtonLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        LinkButtonLookAndFeel() = default;

        void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinkButtonLookAndFeel)
    };

    explicit LinkMatrixComponent (juce::AudioProcessorValueTreeState& tree);
    ~LinkMatrixComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Switches off every link of one column of a group, each as its own parameter change. */
    void clearColumn (int column, LinkGroup group);

    const std::vector<LinkCell>& getCells (LinkGroup group) const;
    const std::vector<ClearButton>& getClearButtons (LinkGroup group) const;

    /** Given by the editor: runs edits so that they count as one step to undo. */
    std::function<void (const std::function<void()>&)> performAsOneEdit;

private:
    void addLinkSwitches (std::vector<LinkCell>& cells, const juce::String& targetId, int row, int column);
    void addClearButton (std::vector<ClearButton>& list, int column, LinkGroup group);
    void layoutGroup (juce::Rectangle<int> area, const std::vector<LinkCell>& cells,
                      const std::vector<ClearButton>& clearButtons, int numColumns);

    juce::AudioProcessorValueTreeState& tree;
    std::vector<LinkCell> operatorCells;
    std::vector<LinkCell> globalCells;
    std::vector<LinkCell> lfoCells;
    std::vector<ClearButton> operatorClearButtons;
    std::vector<ClearButton> globalClearButtons;
    std::vector<ClearButton> lfoClearButtons;
    std::vector<std::unique_ptr<DescribedToggleButton>> linkToggles;
    std::vector<std::unique_ptr<juce::TextButton>> clearButtonStore;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> linkAttachments;
    LinkButtonLookAndFeel linkLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinkMatrixComponent)
};

} // namespace orvane
