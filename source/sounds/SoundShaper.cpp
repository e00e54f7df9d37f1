/*
 * Reshapes the sound being edited: a fresh start, random mutation, copying between operators or
 * LFOs, morphing between two sides and breeding candidates. An action usually builds a list of
 * values, one per entry, puts the locked sections back to what they are now, and writes the result
 * to the parameters inside a named step of the edit history. Small changes go out entry by entry;
 * larger ones go through the replacer handed to the constructor. The locks and the amount live in
 * the state tree and are read from it at each use. A morph is the one action spread over several
 * calls: beginMorph opens the step, setMorphPosition moves within it and endMorph closes it.
 */
#include "sounds/SoundShaper.h"

namespace orvane
{

// The keys in the state tree that setLocked and setAmount write; renaming one would make values
// stored under the old key read as the default.
const juce::Identifier SoundShaper::lockedProperty { "lockedSections" };
const juce::Identifier SoundShaper::amountProperty { "exploreAmount" };

namespace
{
    // Three bytes for each message, 4 x 3 = 12. changeEntries and endMorph weigh changed entries
    // times this against the size of a dump.
    constexpr int bytesPerNrpn = 12;   // four controller messages
}

// replacer has to be callable, since replaceWith and endMorph call it unchecked. noteShower may be
// empty: applyLocks tests it first.
SoundShaper::SoundShaper (const EntryIndex& entriesToUse, EditHistory& historyToUse, SoundComparison& comparisonToUse,
                          juce::ValueTree& stateToUse, SoundReplacer replacer, std::function<void (const juce::String&)> noteShower)
    : entries (entriesToUse),
      history (historyToUse),
      comparison (comparisonToUse),
      state (stateToUse),
      replaceSound (std::move (replacer)),
      showNote (std::move (noteShower)),
      variation (getParameterCatalogue())
{
}

// Works on its own copy of the list and overwrites the locked entries with their present values.
// It says nothing to the user, which suits calls made repeatedly, as during a drag; applyLocks is
// the variant that tells.
SoundVariation::Values SoundShaper::keepLocked (SoundVariation::Values values) const
{
    for (size_t i = 0; i < values.size() && i < entries.size(); ++i)
        if (isLocked (i))
            values[i] = entries.getValue (i);

    return values;
}

// Entries outside the sound are never locked, and isInSound is asked first so that getSection is
// reached only for entries that belong to it.
bool SoundShaper::isLocked (size_t entry) const
{
    return variation.isInSound (entry) && isLocked (variation.getSection (entry));
}

// Writes no entry itself: it returns the list with the locks applied and leaves the writing to the
// caller. The note is shown only when a lock held something back or a locked section was aimed at.
SoundVariation::Values SoundShaper::applyLocks (const SoundVariation::Values& wanted, const juce::String& action,
                                                SoundSections::Set aimedAt) const
{
    auto result = keepLocked (wanted);
    juce::StringArray kept;

    // wanted and result can differ only where keepLocked put a value back, so the sections found
    // here are the ones a lock held.
    for (const auto i : variation.findDifferences (wanted, result))
        kept.addIfNotAlreadyThere (SoundSections::getName (variation.getSection (i)));

    // A locked section the action was aimed at is told even when its draw happened to change nothing.
    for (int s = 0; s < SoundSections::count; ++s)
        if (aimedAt[(size_t) s] && isLocked (SoundSections::fromIndex (s)))
            kept.addIfNotAlreadyThere (SoundSections::getName (SoundSections::fromIndex (s)));

    if (showNote == nullptr || kept.isEmpty())
        return result;

    const auto locked = kept.joinIntoString (", ") + (kept.size() == 1 ? " is locked" : " are locked");

    if (variation.findDifferences (getSound(), result).empty())
        showNote (action + " changed nothing: " + locked + (kept.size() == 1 ? " (unlock it" : " (unlock them") + " with LOCK on EXPLORE)");
    else
        showNote (locked + ": " + action + (kept.size() == 1 ? " left it as it is" : " left them as they are") + " (LOCK on EXPLORE)");

    return result;
}

SoundVariation::Values SoundShaper::getSound() const
{
    SoundVariation::Values values (entries.size());

    for (size_t i = 0; i < values.size(); ++i)
        values[i] = entries.getValue (i);

    return values;
}

// Starts from the present sound, so an entry without a parameter, or beyond the end of a shorter
// list, keeps its present value instead of becoming zero.
SoundVariation::Values SoundShaper::fromNormalised (const std::vector<float>& normalised) const
{
    auto values = getSound();

    for (size_t i = 0; i < values.size() && i < normalised.size(); ++i)
        if (const auto* parameter = entries.getParameter (i))
            values[i] = parameter->convertFrom0to1 (normalised[i]);

    return values;
}

// Notifies the host only of entries whose value really differs, so a full list can be passed to
// change a single one. Entries outside the sound are skipped even when their values differ.
void SoundShaper::setEntries (const SoundVariation::Values& values)
{
    for (size_t i = 0; i < values.size() && i < entries.size(); ++i)
        if (auto* parameter = entries.getParameter (i); parameter != nullptr && variation.isInSound (i))
            if (! juce::exactlyEqual (entries.getValue (i), values[i]))
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (values[i]));
}

// The step is opened before the replacer runs, so the change falls inside it. The lambda borrows
// values, so the replacer has to run it before returning.
void SoundShaper::replaceWith (const SoundVariation::Values& values, const juce::String& stepName)
{
    const EditHistory::ScopedStep step (history, stepName, EditHistory::StepScope::wholeSound);
    replaceSound ([this, &values] { setEntries (values); });
}

void SoundShaper::changeEntries (const SoundVariation::Values& values, const juce::String& stepName)
{
    // A few entries go as their NRPNs; more than a dump's worth of bytes as the dump.
    const auto changed = variation.findDifferences (getSound(), values).size();
    const auto dumpBytes = entries.createPatchDump().toMessage().getRawDataSize();

    if (changed == 0)
        return;

    // For a dump of 200 bytes, say, 16 changed entries come to 192 bytes and go singly, while 17
    // come to 204 and go as the dump. A tie goes as the dump too.
    if ((int) changed * bytesPerNrpn < dumpBytes)
    {
        const EditHistory::ScopedStep step (history, stepName);
        setEntries (values);
        return;
    }

    replaceWith (values, stepName);
}

//==============================================================================
void SoundShaper::initSound()
{
    const auto result = applyLocks (variation.makeInit (getSound()), "INIT");

    // Returning here keeps an empty step out of the history; any note about locks has already been
    // shown by applyLocks.
    if (variation.findDifferences (getSound(), result).empty())
        return;

    replaceWith (result, "Init sound");
}

void SoundShaper::mutate (SoundSections::Set sections, float amount, juce::uint32 seed)
{
    // Each entry draws its own numbers, so the locks can be applied afterwards, and told.
    const auto chosen = sections.none() ? SoundSections::all() : sections;
    // The caller's own sections are passed as the aim, not chosen: when none were named, chosen is
    // every section, and each locked one would be reported even if the draw had left it alone.
    const auto result = applyLocks (variation.mutate (getSound(), amount, chosen, {}, seed), "MUTATE", sections);

    if (variation.findDifferences (getSound(), result).empty())
        return;

    juce::String name = "Mutate";

    // A single section is named in the step, while several, or all, stay plain "Mutate".
    if (chosen.count() == 1)
        for (int s = 0; s < SoundSections::count; ++s)
            if (chosen[(size_t) s])
                name << " " << SoundSections::getName (SoundSections::fromIndex (s));

    replaceWith (result, name);
}

void SoundShaper::setLocked (SoundSection section, bool shouldBeLocked)
{
    auto locked = getLocked();
    const auto index = SoundSections::indexOf (section);

    if (! juce::isPositiveAndBelow (index, SoundSections::count))
        return;

    locked.set ((size_t) index, shouldBeLocked);
    // Kept as a bit mask, bit n for the section with index n: sections 0 and 2 locked give 1 + 4 =
    // 5. Changing the order of the sections would therefore change what a stored mask locks.
    state.setProperty (lockedProperty, (int) locked.to_ulong(), nullptr);
}

void SoundShaper::setAmount (float amount)
{
    state.setProperty (amountProperty, juce::jlimit (0.0f, 1.0f, amount), nullptr);
}

float SoundShaper::getAmount() const
{
    // (a damaged state's value is brought into range)
    const auto amount = (float) (double) state.getProperty (amountProperty, defaultAmount);
    // The finite test is needed besides the limits because a NaN passes through jlimit unchanged.
    // An infinite value also becomes the default, not the nearer limit.
    return std::isfinite (amount) ? juce::jlimit (0.0f, 1.0f, amount) : defaultAmount;
}

bool SoundShaper::isLocked (SoundSection section) const
{
    const auto index = SoundSections::indexOf (section);
    return juce::isPositiveAndBelow (index, SoundSections::count) && getLocked()[(size_t) index];
}

SoundSections::Set SoundShaper::getLocked() const
{
    // Bits beyond the sections (a newer or a damaged state) are ignored.
    const auto bits = (unsigned long) juce::jmax (0, (int) state.getProperty (lockedProperty, 0));
    return SoundSections::Set (bits & SoundSections::all().to_ulong());
}

//==============================================================================
std::vector<size_t> SoundShaper::entriesOf (Part part, int index) const
{
    return part == Part::operatorPart ? variation.entriesOfOperator (index) : variation.entriesOfLfo (index);
}

void SoundShaper::copy (Part part, int index)
{
    const auto indices = entriesOf (part, index);

    if (indices.empty())
        return;

    Clipboard copied { part, {} };

    for (const auto i : indices)
        copied.values.push_back (entries.getValue (i));

    // Only values are kept, in the order entriesOf lists them, so paste can lay the k-th value on
    // the k-th entry of another part of the same kind. When the part has no entries, copy returns
    // earlier and the previous clipboard stays.
    clipboard = std::move (copied);
}

namespace
{
    juce::String partName (SoundShaper::Part part, int index)
    {
        // Indices count from 0 and names from 1: operator 0 is "OP1".
        return (part == SoundShaper::Part::operatorPart ? "OP" : "LFO") + juce::String (index + 1);
    }
}

void SoundShaper::paste (Part part, int index)
{
    const auto indices = entriesOf (part, index);

    // canPaste comes first because the size test reads through the clipboard. The sizes have to
    // match, as the loop below pairs entries by position.
    if (! canPaste (part) || indices.size() != clipboard->values.size())
        return;

    auto values = getSound();

    for (size_t k = 0; k < indices.size(); ++k)
        values[indices[k]] = variation.snap (indices[k], clipboard->values[k]);

    changeEntries (applyLocks (values, "PASTE"), "Paste to " + partName (part, index));
}

void SoundShaper::swap (Part part, int first, int second)
{
    const auto a = entriesOf (part, first);
    const auto b = entriesOf (part, second);

    if (first == second || a.empty() || a.size() != b.size())
        return;

    const auto before = getSound();
    auto values = before;

    // Relies on both parts listing their entries in the same order; the equal sizes checked above
    // keep b[k] in range.
    for (size_t k = 0; k < a.size(); ++k)
        std::swap (values[a[k]], values[b[k]]);

    // Half a swap would be a copy: a locked part takes no part in one.
    if (const auto kept = applyLocks (values, "SWAP"); kept != values)
        return;

    changeEntries (values, "Swap " + partName (part, first) + " and " + partName (part, second));
}

//==============================================================================
bool SoundShaper::canMorph() const noexcept
{
    return comparison.canCompare (entries.size());
}

// The held side takes any gaps from the shown sound (see fromNormalised), so entries it has no
// value for are equal on both sides and cannot show up as differences.
std::pair<SoundVariation::Values, SoundVariation::Values> SoundShaper::getSides() const
{
    // A is the edited sound, B the one received or loaded, whichever is on show.
    const auto shown = getSound();
    const auto held = fromNormalised (comparison.getHeld());
    return comparison.isShowingEditedSound() ? std::pair { shown, held } : std::pair { held, shown };
}

void SoundShaper::beginMorph()
{
    if (! canMorph() || morphStep != nullptr)
        return;

    // A drag goes on between the sides of the last one while the sound is what that one left;
    // once anything else changed it (an edit, a load, A/B, undo), A and B are taken afresh.
    if (morphA.empty() || getSound() != morphLeft)
        std::tie (morphA, morphB) = getSides();

    // morphStart is what endMorph counts the changes against. The step is held in a member so that
    // it stays open across the calls of the drag, and while it is open another beginMorph does
    // nothing.
    morphStart = getSound();
    morphStep = std::make_unique<EditHistory::ScopedStep> (history, "Morph");
}

void SoundShaper::setMorphPosition (float position)
{
    morphPosition = juce::jlimit (0.0f, 1.0f, position);

    if (morphA.empty() || morphB.empty())
        return;

    // Computed from the two fixed sides and not from the present sound, so moving back and forth
    // does not build up errors.
    setEntries (keepLocked (variation.morph (morphA, morphB, morphPosition)));
}

void SoundShaper::endMorph()
{
    if (morphStep == nullptr)
        return;

    // What a drag changed went as NRPNs, latest values first come; on a slow link much may
    // still wait. When that is more than a dump's worth, the dump brings the instrument in line
    // sooner (and the waiting values are dropped).
    const auto changed = variation.findDifferences (morphStart, getSound()).size();

    // The parameters already hold the final values, so the replacer gets a change that does
    // nothing: it is called only to have the whole sound sent.
    if ((int) changed * bytesPerNrpn > entries.createPatchDump().toMessage().getRawDataSize())
        replaceSound ([] {});

    if (! morphA.empty() && ! morphB.empty())
        applyLocks (variation.morph (morphA, morphB, morphPosition), "MORPH");

    // Read back from the entries instead of taken from the morph, so that beginMorph's exact
    // comparison is between values that came the same way.
    morphLeft = getSound();
    morphStep.reset();
}

std::vector<SoundShaper::Difference> SoundShaper::findDifferences() const
{
    std::vector<Difference> result;

    if (! canMorph())
        return result;

    const auto [a, b] = getSides();

    for (const auto i : variation.findDifferences (a, b))
        result.push_back ({ i, a[i], b[i] });

    return result;
}

// Changes one entry of the full list, and setEntries then writes just that one. If its section is
// locked, applyLocks puts the present value back and nothing is written.
void SoundShaper::takeFromOtherSide (size_t entry)
{
    if (! canMorph() || ! variation.isInSound (entry))
        return;

    const auto other = fromNormalised (comparison.getHeld());
    auto values = getSound();
    values[entry] = other[entry];
    values = applyLocks (values, "taking " + getParameterCatalogue()[entry].name);
    const EditHistory::ScopedStep step (history, "Take " + getParameterCatalogue()[entry].name);
    setEntries (values);
}

//==============================================================================
const SoundBreeder::Generation& SoundShaper::breed (float amount, juce::uint32 seed)
{
    return breeder.breed (getSound(), amount, getLocked(), seed);
}

juce::String SoundShaper::describeCandidate (int candidate) const
{
    constexpr int namesInALine = 3;
    const auto* generation = breeder.getCurrent();

    if (generation == nullptr || ! juce::isPositiveAndBelow (candidate, (int) generation->candidates.size()))
        return {};

    SoundSections::Set changed;

    // The present locks are applied first, so the text describes what chooseCandidate would change
    // now, not what the candidate held when it was bred.
    for (const auto i : variation.findDifferences (getSound(), keepLocked (generation->candidates[(size_t) candidate])))
        changed.set ((size_t) SoundSections::indexOf (variation.getSection (i)));

    if (changed.none())
        return "the sound now";

    if (changed.all())
        return "all changed";

    juce::StringArray names;

    for (int s = 0; s < SoundSections::count && names.size() < namesInALine; ++s)
        if (changed[(size_t) s])
            names.add (SoundSections::getName (SoundSections::fromIndex (s)));

    // With five changed sections, three are named and the line ends in " +2 changed".
    const auto more = (int) changed.count() - names.size();
    return names.joinIntoString (", ") + (more > 0 ? " +" + juce::String (more) : juce::String()) + " changed";
}

// An index outside the current generation, or no generation at all, is ignored. The step name
// counts candidates from 1, so index 0 of generation 3 reads "Candidate 1 of generation 3".
void SoundShaper::chooseCandidate (int candidate)
{
    const auto* generation = breeder.getCurrent();

    if (generation == nullptr || ! juce::isPositiveAndBelow (candidate, (int) generation->candidates.size()))
        return;

    // Sections locked since the generation was bred are kept too.
    replaceWith (applyLocks (generation->candidates[(size_t) candidate], "the candidate"),
                 "Candidate " + juce::String (candidate + 1) + " of generation " + juce::String (generation->number));
}

} // namespace orvane
