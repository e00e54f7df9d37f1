#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace orvane
{

class OrvaneControlAudioProcessor;
class SoundShaper;

/** EXPLORE's BREED: eight candidates bred from the current sound (or from the candidates
    marked as parents with a right-click, when two or more are), each saying in a line what it
    would change; a click puts one on the instrument and plays it; BACK shows the generation
    before; the seed of the generation on show is shown. */
class BreedTool : public juce::Component
{
public:
    explicit BreedTool (OrvaneControlAudioProcessor& processor);

    void resized() override;

    /** Re-reads the generation on show, its parents and what each candidate would change. */
    void refresh();

    /** Called after a candidate was chosen (the sound changed). */
    std::function<void()> onSoundChanged;

    static constexpr int numCandidates = 8;

    juce::TextButton& getBreedButton() noexcept { return breedButton; }
    juce::TextButton& getBackButton() noexcept { return backButton; }
    juce::TextButton& getCandidateButton (int k) noexcept { return candidates[(size_t) k]; }
    juce::Label& getSeedLabel() noexcept { return seedLabel; }

    /** A right-click on a candidate: marks it as a parent, or no longer. */
    void toggleParent (int k);

    /** The line a candidate shows beside its number: what it would change. */
    juce::String getCandidateLine (int k) const { return candidates[(size_t) k].line; }

private:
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

    void breed();
    void choose (int k);

    OrvaneControlAudioProcessor& processor;
    SoundShaper& shaper;
    juce::TextButton breedButton, backButton;
    std::array<CandidateButton, numCandidates> candidates;
    juce::Label seedLabel;
    juce::uint32 nextSeed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BreedTool)
};

} // namespace orvane
