#pragma once

#include "parameters/SoundVariation.h"
#include "sounds/SoundBreeder.h"
#include "sounds/EditHistory.h"
#include "entries/EntryIndex.h"
#include "sounds/SoundComparison.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace orvane
{

/** The editor's ways to find sounds rather than dial them: INIT, mutation with section locks,
    copy, paste and swap of an operator or an LFO, MORPH between the A and B sounds of A/B
    compare, and taking single values from the other side.

    Each action is one undo step and leaves the instrument equal to the screen: a whole-sound
    change goes as one dump (through the sound replacer), a few changed entries as their NRPNs
    when that is fewer bytes, and a morph drag as the NRPNs of what changes (latest values only,
    within the byte cap). The setup is never touched, and neither are the locked sections: INIT,
    mutation, paste, swap, morph, a chosen candidate and a value taken from the other side leave
    them as they are (a load, a received sound, undo and reset replace them like the rest).
    Message thread. */
class SoundShaper
{
public:
    using SoundReplacer = std::function<void (const std::function<void()>& replace)>;

    /** Where the locked sections are kept in the saved state (a bitmask in section order). */
    static const juce::Identifier lockedProperty;

    /** Where MUTATE's and BREED's AMOUNT is kept in the saved state (0..1). */
    static const juce::Identifier amountProperty;
    static constexpr float defaultAmount = 0.2f;

    /** showNote says something on the status line (an action the locks made do nothing). */
    SoundShaper (const EntryIndex& entries, EditHistory& history, SoundComparison& comparison, juce::ValueTree& state,
                 SoundReplacer replaceSound, std::function<void (const juce::String&)> showNote);

    /** The current sound, in the entries' own units. */
    SoundVariation::Values getSound() const;

    //==============================================================================
    void initSound();

    /** Mutates the chosen sections (all when empty) that are not locked; amount 0..1. */
    void mutate (SoundSections::Set sections, float amount, juce::uint32 seed);

    void setLocked (SoundSection section, bool shouldBeLocked);

    /** AMOUNT, remembered with the session like the locks. */
    void setAmount (float amount);
    float getAmount() const;

    bool isLocked (SoundSection section) const;
    SoundSections::Set getLocked() const;

    //==============================================================================
    /** What copy and paste carry: an operator (its entries and its link column) or an LFO. */
    enum class Part { operatorPart, lfoPart };

    void copy (Part part, int index);
    bool canPaste (Part part) const noexcept { return clipboard.has_value() && clipboard->part == part; }
    void paste (Part part, int index);
    void swap (Part part, int first, int second);

    //==============================================================================
    /** Whether A and B exist to morph between (a sound is held for A/B compare). */
    bool canMorph() const noexcept;

    /** A drag of the MORPH slider: one undo step from begin to end. position 0 is A (the
        edited sound), 1 is B (the one received or loaded). While dragging the changed entries
        go as NRPNs; a drag that changed more than a dump's worth ends with the dump. */
    void beginMorph();
    void setMorphPosition (float position);
    void endMorph();
    float getMorphPosition() const noexcept { return morphPosition; }

    /** Puts the MORPH slider back where it was (undo and redo, which put the values back). */
    void showMorphPosition (float position) noexcept { morphPosition = juce::jlimit (0.0f, 1.0f, position); }

    /** The entries of the sound in which A and B differ, and their values (own units). */
    struct Difference
    {
        size_t entry;
        float a, b;
    };

    std::vector<Difference> findDifferences() const;

    /** Takes one entry's value from the other side of A/B into the sound on screen. */
    void takeFromOtherSide (size_t entry);

    //==============================================================================
    /** EXPLORE: breeds the next generation at this amount (the locks apply). */
    const SoundBreeder::Generation& breed (float amount, juce::uint32 seed);

    /** Puts a candidate of the generation on show on screen and on the instrument (one dump,
        one undo step). */
    void chooseCandidate (int candidate);

    /** What choosing a candidate of the generation on show would change, by section, in one
        line: "OP2, LFO1, ARP changed", "OP1, OP2, OP3 +4 changed", "all changed", or "the sound
        now" when nothing would; empty for a candidate that is not there. */
    juce::String describeCandidate (int candidate) const;

    SoundBreeder& getBreeder() noexcept { return breeder; }
    const SoundVariation& getVariation() const noexcept { return variation; }

private:
    std::vector<size_t> entriesOf (Part part, int index) const;
    SoundVariation::Values keepLocked (SoundVariation::Values values) const;
    bool isLocked (size_t entry) const;

    /** The wanted values with the locked sections as they are now; says on the status line
        which sections the locks kept from the action, if any. */
    SoundVariation::Values applyLocks (const SoundVariation::Values& wanted, const juce::String& action,
                                       SoundSections::Set aimedAt = {}) const;
    SoundVariation::Values fromNormalised (const std::vector<float>& normalised) const;
    void replaceWith (const SoundVariation::Values& values, const juce::String& stepName);
    void changeEntries (const SoundVariation::Values& values, const juce::String& stepName);
    void setEntries (const SoundVariation::Values& values);
    std::pair<SoundVariation::Values, SoundVariation::Values> getSides() const;

    const EntryIndex& entries;
    EditHistory& history;
    SoundComparison& comparison;
    juce::ValueTree& state;
    SoundReplacer replaceSound;
    std::function<void (const juce::String&)> showNote;
    SoundVariation variation;
    SoundBreeder breeder { variation };

    struct Clipboard
    {
        Part part;
        std::vector<float> values;   // in the order of the part's entries
    };

    std::optional<Clipboard> clipboard;

    std::unique_ptr<EditHistory::ScopedStep> morphStep;
    SoundVariation::Values morphA, morphB, morphStart, morphLeft;
    float morphPosition = 0.0f;
};

} // namespace orvane
