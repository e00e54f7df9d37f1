/*
 * Turns the mute and solo flags into one silenced flag per operator, and tells the entry index and
 * the instrument about each one that flips. The setters change a flag and call apply, which works
 * out silenced afresh, marks the level entries concerned and captures their levels, then wakes the
 * writer once for all of them. The clear methods go the same way but send nothing.
 */
#include "playing/OperatorMutes.h"

#include "parameters/EntryIds.h"

namespace orvane
{

OperatorMutes::OperatorMutes (EntryIndex& entriesToUse, MidiSender& senderToUse, DirectOutputWriter& writerToUse)
    : entries (entriesToUse),
      sender (senderToUse),
      writer (writerToUse)
{
    for (int op = 0; op < numOperators; ++op)
        levelEntries[(size_t) op] = entries.findIndex (EntryIds::ofOperator (op, "level"));
}

void OperatorMutes::setMuted (int operatorIndex, bool shouldBeMuted)
{
    if (juce::isPositiveAndBelow (operatorIndex, numOperators))
    {
        muted[(size_t) operatorIndex] = shouldBeMuted;
        apply (true);
    }
}

void OperatorMutes::setSoloed (int operatorIndex, bool shouldBeSoloed)
{
    if (juce::isPositiveAndBelow (operatorIndex, numOperators))
    {
        soloed[(size_t) operatorIndex] = shouldBeSoloed;
        apply (true);
    }
}

bool OperatorMutes::isMuted (int operatorIndex) const noexcept
{
    return juce::isPositiveAndBelow (operatorIndex, numOperators) && muted[(size_t) operatorIndex];
}

bool OperatorMutes::isSoloed (int operatorIndex) const noexcept
{
    return juce::isPositiveAndBelow (operatorIndex, numOperators) && soloed[(size_t) operatorIndex];
}

bool OperatorMutes::isSilenced (int operatorIndex) const noexcept
{
    return juce::isPositiveAndBelow (operatorIndex, numOperators) && silenced[(size_t) operatorIndex];
}

bool OperatorMutes::isAnySilenced() const noexcept
{
    return std::find (silenced.begin(), silenced.end(), true) != silenced.end();
}

void OperatorMutes::clear()
{
    muted.fill (false);
    soloed.fill (false);
    apply (false);
}

std::vector<std::pair<size_t, float>> OperatorMutes::clearKeepingLevels()
{
    std::vector<std::pair<size_t, float>> levels;

    // The levels are read while silenced still tells which operators they belong to; clear resets
    // those flags, so calling it first would give an empty list.
    for (int op = 0; op < numOperators; ++op)
        if (silenced[(size_t) op])
            levels.emplace_back (levelEntries[(size_t) op], entries.getValue (levelEntries[(size_t) op]));

    clear();
    return levels;
}

void OperatorMutes::keepSilencedAfter (const std::function<bool (size_t)>& isArriving, const std::function<void()>& applyValues)
{
    std::vector<size_t> arriving;

    for (size_t op = 0; op < (size_t) numOperators; ++op)
        if (silenced[op] && isArriving (levelEntries[op]))
            arriving.push_back (levelEntries[op]);

    // Which levels arrive is settled before the values are applied, and capturing waits until
    // after, so that captureChange gets the newly arrived level and not the one it replaces.
    applyValues();

    for (const auto entry : arriving)
        sender.captureChange (entry, entries.getValue (entry), true);

    if (! arriving.empty())
        writer.wake();
}

juce::String OperatorMutes::describe() const
{
    juce::StringArray names;

    for (int op = 0; op < numOperators; ++op)
        if (silenced[(size_t) op])
            names.add ("OP" + juce::String (op + 1));

    return names.isEmpty() ? juce::String() : names.joinIntoString (", ") + " muted";
}

void OperatorMutes::apply (bool sendChanges)
{
    const auto anySoloed = std::find (soloed.begin(), soloed.end(), true) != soloed.end();
    auto anyChange = false;

    for (size_t op = 0; op < (size_t) numOperators; ++op)
    {
        // Mute wins over solo. With OP1 soloed and nothing muted, OP2 and up fall silent; with OP1
        // both muted and soloed, every operator does.
        const auto silence = muted[op] || (anySoloed && ! soloed[op]);

        if (silence == silenced[op])
            continue;

        silenced[op] = silence;
        anyChange = true;
        entries.setSilenced (levelEntries[op], silence);

        // The level as the instrument is now to hold it: 0, or the real one back.
        if (sendChanges)
            sender.captureChange (levelEntries[op], entries.getValue (levelEntries[op]), true);
    }

    if (anyChange && sendChanges)
        writer.wake();

    // Sent even when no operator's silence changed: muting one that another's solo already
    // silences still changes what isMuted returns.
    changed.sendChangeMessage();
}

} // namespace orvane
