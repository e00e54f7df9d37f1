#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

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

    Every action is one undo step and reaches the instrument at once. */
class ExplorePanelComponent : public juce::Component, private juce::ListBoxModel, private juce::Timer
{
public:
    explicit ExplorePanelComponent (OrvaneControlAudioProcessor& processor);
    ~ExplorePanelComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Re-reads the differences, locks and the generation on show. */
    void refresh();

    juce::TextButton& getInitButton() noexcept { return initButton; }
    juce::TextButton& getMutateButton() noexcept { return mutateButton; }
    juce::ComboBox& getMutateSections() noexcept { return mutateSections; }
    juce::Slider& getAmountSlider() noexcept { return amountSlider; }
    juce::Slider& getMorphSlider() noexcept { return morphSlider; }
    juce::Label& getMorphValue() noexcept { return morphValue; }
    juce::ListBox& getDifferenceList() noexcept { return differenceList; }
    juce::TextButton& getBreedButton() noexcept { return breedButton; }
    juce::TextButton& getBackButton() noexcept { return backButton; }
    juce::TextButton& getCandidateButton (int k) noexcept { return candidates[(size_t) k]; }

    /** A right-click on a candidate: marks it as a parent, or no longer. */
    void toggleParent (int k);
    juce::TextButton& getLockButton (int section) noexcept { return locks[(size_t) section]; }
    juce::Label& getSeedLabel() noexcept { return seedLabel; }

    /** The text of a row of the differences: the entry's name, A's and B's values (A is the
        edited sound, whichever side is playing). */
    juce::StringArray getDifferenceRow (int row) const;

    /** The headers of the two value columns: "A — playing" and "B", or "A" and "B — playing"
        after A/B. */
    juce::StringArray getColumnNames() const;

    /** The line a candidate shows under its number: what it would change. */
    juce::String getCandidateLine (int k) const { return candidates[(size_t) k].line; }

private:
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& event) override;
    void timerCallback() override { refresh(); }

    void mutate();
    void breed();
    void candidateClicked (int k);
    void refreshCandidates();
    void refreshLocks();
    void showMorphValue();

    /** A candidate: a click chooses it, a right-click marks it as a parent (onClick is not
        used: it runs for either). */
    struct CandidateButton : juce::TextButton
    {
        std::function<void()> onLeftClick, onRightClick;
        juce::String line;   // what the candidate would change
        using juce::TextButton::clicked;
        void clicked (const juce::ModifierKeys& modifiers) override;
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    };

    OrvaneControlAudioProcessor& processor;
    SoundShaper& shaper;

    juce::TextButton initButton, mutateButton, breedButton, backButton;
    juce::ComboBox mutateSections;
    juce::Slider amountSlider { juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight };
    juce::Slider morphSlider { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
    juce::Label amountLabel, morphLabel, aLabel, bLabel, morphValue, differencesLabel, seedLabel, locksLabel;
    std::array<juce::Label, 2> columnLabels;
    juce::ListBox differenceList { "differences", this };
    std::array<CandidateButton, 8> candidates;
    std::array<juce::TextButton, 11> locks;
    juce::uint32 nextSeed;
    int shownRows = 0;
    bool morphDragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExplorePanelComponent)
};
