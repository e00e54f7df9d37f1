#pragma once

#include "editor/panels/BreedTool.h"
#include "editor/panels/MorphTool.h"
#include "editor/panels/MutateTool.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace orvane
{

class OrvaneControlAudioProcessor;
class SoundShaper;

/** The EXPLORE section, 640 x 212 in the editor: ways to find sounds rather than dial them.

    - INIT sets a plain starting sound; MUTATE moves the sections chosen in the box (all, or
      one) by up to AMOUNT of their ranges; the LOCK buttons keep sections from any change.
    - MORPH slides between A (the edited sound) and B (the one received or loaded) of A/B
      compare; the list beside shows every entry in which A and B differ, and a click on a row
      takes that value from the other side.
    - BREED makes eight candidates from the current sound (or from the candidates marked as
      parents with a right-click, when two or more are); a click on a candidate puts it on the
      instrument and plays the test note; BACK shows the generation before. The seed of the
      generation on show is shown.

    Every action is one undo step and reaches the instrument at once. The three tools (MUTATE,
    MORPH, BREED) are components of their own; the panel holds them, the list of what differs
    and the locks. */
class ExplorePanelComponent : public juce::Component, private juce::ListBoxModel, private juce::Timer
{
public:
    explicit ExplorePanelComponent (OrvaneControlAudioProcessor& processor);
    ~ExplorePanelComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Re-reads the differences, locks and the generation on show. */
    void refresh();


    juce::TextButton& getInitButton() noexcept { return mutateTool.getInitButton(); }
    juce::TextButton& getMutateButton() noexcept { return mutateTool.getMutateButton(); }
    juce::ComboBox& getMutateSections() noexcept { return mutateTool.getSections(); }
    juce::Slider& getAmountSlider() noexcept { return mutateTool.getAmountSlider(); }
    juce::Slider& getMorphSlider() noexcept { return morphTool.getSlider(); }
    juce::Label& getMorphValue() noexcept { return morphTool.getValueLabel(); }
    juce::ListBox& getDifferenceList() noexcept { return differenceList; }
    juce::TextButton& getBreedButton() noexcept { return breedTool.getBreedButton(); }
    juce::TextButton& getBackButton() noexcept { return breedTool.getBackButton(); }
    juce::TextButton& getCandidateButton (int k) noexcept { return breedTool.getCandidateButton (k); }

    /** A right-click on a candidate: marks it as a parent, or no longer. */
    void toggleParent (int k) { breedTool.toggleParent (k); }
    juce::TextButton& getLockButton (int section) noexcept { return locks[(size_t) section]; }
    juce::Label& getSeedLabel() noexcept { return breedTool.getSeedLabel(); }

    /** The text of a row of the differences: the entry's name, A's and B's values (A is the
        edited sound, whichever side is playing). */
    juce::StringArray getDifferenceRow (int row) const;

    /** The headers of the two value columns: "A — playing" and "B", or "A" and "B — playing"
        after A/B. */
    juce::StringArray getColumnNames() const;

    /** NEAREST IN LIBRARY: the library's sounds nearest the current one, nearest first; choosing
        one plays it on the instrument (an audition: Escape on LIBRARY or the map, or A/B, goes
        back to the sound being edited). */
    juce::TextButton& getNearestButton() noexcept { return nearestButton; }
    juce::PopupMenu makeNearestMenu();

    /** The line a candidate shows beside its number: what it would change. */
    juce::String getCandidateLine (int k) const { return breedTool.getCandidateLine (k); }

private:
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& event) override;
    void timerCallback() override { refresh(); }

    void refreshLocks();

    OrvaneControlAudioProcessor& processor;
    SoundShaper& shaper;

    MutateTool mutateTool;
    MorphTool morphTool;
    BreedTool breedTool;
    juce::Label differencesLabel, locksLabel;
    std::array<juce::Label, 2> columnLabels;
    juce::ListBox differenceList { "differences", this };
    std::array<juce::TextButton, 11> locks;
    juce::TextButton nearestButton;
    int shownRows = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExplorePanelComponent)
};

} // namespace orvane
