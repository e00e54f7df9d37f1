/*
 * Records parameter changes as undo steps after they have happened, and plays them back through
 * the parameters. Listener callbacks keep lastValues current; on the message thread they also
 * collect one gesture's start and end or, while a ScopedStep lives, the changes of the group. The
 * result either extends the latest step through joinLastGesture or becomes a new ParameterChange
 * in addStep. Undo and redo come back through apply, with applying set so that the callbacks they
 * cause make no steps. lastGesture.step points at an action the undo manager owns, so it is
 * cleared before undo, redo, clear and each new step.
 */
#include "sounds/EditHistory.h"

#include <algorithm>

namespace orvane
{

/** One step: the values of some parameters before and after. The change has happened already
    when the step is made, so performing it the first time does nothing. */
class EditHistory::ParameterChange final : public juce::UndoableAction
{
public:
    ParameterChange (EditHistory& owner, std::vector<Change> changesToKeep, StepScope scopeOfStep, std::any storyBefore,
                     std::any storyAfter)
        : history (owner),
          changes (std::move (changesToKeep)),
          scope (scopeOfStep),
          before (std::move (storyBefore)),
          after (std::move (storyAfter))
    {
    }

    bool perform() override
    {
        // The undo manager calls perform when the step is added and again at each redo; only a
        // redo has values to set.
        if (done)
            history.apply (changes, true, scope, after);

        done = true;
        return true;
    }

    bool undo() override
    {
        // What redo brings back is the sound as it is when undone: values the instrument changed
        // since the step was made are not lost by an undo and a redo.
        for (auto& change : changes)
            change.after = history.lastValues[change.entry].load();

        // Captured before apply puts the old story back, or redo would restore that one.
        after = history.captureStory();
        history.apply (changes, false, scope, before);
        return true;
    }

    int getSizeInUnits() override { return (int) changes.size() + 1; }

    /** A gesture that joins this step: its entries end where that gesture left them, and an
        entry it changed first comes in with its value before. */
    void extendTo (const std::vector<Change>& more, std::any storyNow)
    {
        // Gestures from 0.2 to 0.3 and from 0.3 to 0.5 on one entry become 0.2 to 0.5: the first
        // value before is kept, so a single undo goes back to the start of the run.
        for (const auto& change : more)
        {
            const auto same = std::find_if (changes.begin(), changes.end(), [&] (const auto& c) { return c.entry == change.entry; });

            if (same != changes.end())
                same->after = change.after;
            else
                changes.push_back (change);
        }

        after = std::move (storyNow);
    }

private:
    EditHistory& history;
    std::vector<Change> changes;
    const StepScope scope;
    const std::any before;
    std::any after;
    bool done = false;
};

//==============================================================================
EditHistory::EditHistory (const EntryIndex& entriesToUse, std::function<bool()> excluded, SoundReplacer replacer, Story storyToTell,
                          std::shared_ptr<const Clock> clockToUse)
    : entries (entriesToUse),
      isExcluded (std::move (excluded)),
      soundReplacer (std::move (replacer)),
      story (std::move (storyToTell)),
      clock (std::move (clockToUse))
{
    for (size_t i = 0; i < entries.size(); ++i)
    {
        auto* parameter = entries.getParameter (i);
        // Set before the listener is added, so that the first change finds a real value to take as
        // its before.
        lastValues[i] = parameter != nullptr ? parameter->getValue() : 0.0f;

        if (parameter == nullptr)
            continue;

        const auto index = (size_t) juce::jmax (0, parameter->getParameterIndex());

        // The table leads from parameter indexes to entries, with noIndex in the gaps: if entries
        // 0 and 1 have parameter indexes 5 and 2, it grows to six places, with 0 at place 5 and 1
        // at place 2.
        if (entryByParameterIndex.size() <= index)
            entryByParameterIndex.resize (index + 1, EntryIndex::noIndex);

        entryByParameterIndex[index] = i;
        parameter->addListener (this);
    }

    // Old steps are dropped only while more than 20000 units are stored and more than 200
    // transactions are held. A step counts its values plus one, so one of 300 values takes 301
    // units.
    undoManager.setMaxNumberOfStoredUnits (20000, 200);
}

EditHistory::~EditHistory()
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (auto* parameter = entries.getParameter (i))
            parameter->removeListener (this);
}

size_t EditHistory::entryOf (int parameterIndex) const noexcept
{
    return juce::isPositiveAndBelow (parameterIndex, (int) entryByParameterIndex.size()) ? entryByParameterIndex[(size_t) parameterIndex]
                                                                                         : EntryIndex::noIndex;
}

void EditHistory::parameterValueChanged (int parameterIndex, float newValue)
{
    const auto entry = entryOf (parameterIndex);

    if (entry >= entries.size())
        return;

    // Comes before the tests below, so lastValues also follows setup entries, automation and the
    // values set by undo and redo.
    const auto before = lastValues[entry].exchange (newValue);

    // Host automation may come on the audio thread: nothing but the atomic above is touched there.
    if (! juce::MessageManager::existsAndIsCurrentThread() || groupDepth == 0 || applying)
        return;

    if (entries.isSetup (entry))
        return;

    // within a step: the first value before it and the last one after it
    for (auto& change : groupChanges)
    {
        if (change.entry == entry)
        {
            change.after = newValue;
            return;
        }
    }

    groupChanges.push_back ({ entry, before, newValue });
}

void EditHistory::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    const auto entry = entryOf (parameterIndex);

    if (! juce::MessageManager::existsAndIsCurrentThread() || entry >= entries.size() || entries.isSetup (entry) || groupDepth > 0
        || applying || (isExcluded && isExcluded()))
        return;

    if (gestureIsStarting)
    {
        inGesture[entry] = true;
        gestureStart[entry] = lastValues[entry].load();
        gestureStory = captureStory();
        return;
    }

    // An end whose start was not recorded, for instance because it came during a ScopedStep, is
    // ignored.
    if (! std::exchange (inGesture[entry], false))
        return;

    const auto after = lastValues[entry].load();

    // Tried before the test for no change, so a gesture that ends where it began can still prolong
    // a run.
    if (joinLastGesture ((juce::int64) entry, { { entry, gestureStart[entry], after } }))
        return;

    if (juce::exactlyEqual (after, gestureStart[entry]))
        return;

    rememberGesture (addStep ({ { entry, gestureStart[entry], after } }, entries.getSpec (entry).name, StepScope::edits, gestureStory),
                     (juce::int64) entry);
}

void EditHistory::rememberGesture (ParameterChange* made, juce::int64 key)
{
    if (made != nullptr)
        lastGesture = { made, key, clock->getMillisecondCounter() };
}

std::any EditHistory::captureStory() const
{
    return story.capture ? story.capture() : std::any();
}

bool EditHistory::joinLastGesture (juce::int64 key, const std::vector<Change>& changes)
{
    const auto now = clock->getMillisecondCounter();

    // Measured from end to end: a step that ended at 1000 ms is joined by a gesture ending at
    // 1700, but not by one ending at 1701.
    if (lastGesture.step == nullptr || lastGesture.key != key || now - lastGesture.endedAtMs > runPauseMs)
        return false;

    lastGesture.step->extendTo (changes, captureStory());
    lastGesture.endedAtMs = now;
    return true;
}

EditHistory::ParameterChange* EditHistory::addStep (const std::vector<Change>& changes, const juce::String& name, StepScope scope,
                                                    std::any storyBefore)
{
    // Cleared even if nothing turns out to have changed, so the next gesture starts a step of its
    // own.
    lastGesture.step = nullptr;

    std::vector<Change> real;

    // A value that went from 0.2 to 0.7 and back within the step has nothing to undo and is left
    // out.
    for (const auto& change : changes)
        if (! juce::exactlyEqual (change.before, change.after))
            real.push_back (change);

    auto storyAfter = captureStory();
    const auto storyChanged = story.isSame && storyBefore.has_value() && ! story.isSame (storyBefore, storyAfter);

    if (real.empty() && ! storyChanged)
        return nullptr;

    auto step = std::make_unique<ParameterChange> (*this, std::move (real), scope, std::move (storyBefore), std::move (storyAfter));
    auto* made = step.get();
    undoManager.beginNewTransaction (name);
    // The action's perform returns true, which makes the undo manager keep it; an action that
    // returned false would be deleted, and made would dangle.
    undoManager.perform (step.release(), name);   // (the undo manager owns its actions)
    // Closes the transaction, so that the next action cannot fall into this step.
    undoManager.beginNewTransaction();
    ++numStepsMade;
    return made;
}

void EditHistory::apply (const std::vector<Change>& changes, bool forwards, StepScope scope, const std::any& storyThen)
{
    const juce::ScopedValueSetter<bool> applyingSteps (applying, true);

    // The lambda holds changes by reference and relies on applying being set, so the replacer must
    // run it before returning.
    if (scope != StepScope::edits && soundReplacer)
        soundReplacer ([this, &changes, forwards] { setValues (changes, forwards); });
    else
        setValues (changes, forwards);

    // The name, the edited mark and the rest of the story as they were then, over the values.
    if (story.restore && storyThen.has_value())
        story.restore (storyThen);
}

void EditHistory::setValues (const std::vector<Change>& changes, bool forwards)
{
    for (const auto& change : changes)
    {
        if (auto* parameter = entries.getParameter (change.entry))
        {
            // The gesture frames each value for the host, like an edit by hand;
            // parameterGestureChanged ignores it because applying is set.
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (forwards ? change.after : change.before);
            parameter->endChangeGesture();
        }
    }
}

bool EditHistory::undo()
{
    lastGesture.step = nullptr;
    return undoManager.undo();
}

bool EditHistory::redo()
{
    lastGesture.step = nullptr;
    return undoManager.redo();
}

void EditHistory::undoSteps (int count)
{
    // Stops at the first undo that fails: a count of 5 with three steps left undoes three.
    for (int i = 0; i < count && undo(); ++i) {}
}

void EditHistory::clear()
{
    lastGesture.step = nullptr;
    undoManager.clearUndoHistory();
}

//==============================================================================
EditHistory::ScopedStep::ScopedStep (EditHistory& historyToUse, const juce::String& name, StepScope scope, juce::int64 runKey)
    : history (historyToUse)
{
    // Only the outermost step sets the name, scope and run key; those of nested ones are ignored,
    // and their changes go into the same group.
    if (history.groupDepth++ == 0)
    {
        history.groupName = name;
        history.groupScope = scope;
        history.groupRunKey = runKey;
        history.groupChanges.clear();
        history.groupStory = history.captureStory();
    }
}

EditHistory::ScopedStep::~ScopedStep()
{
    if (--history.groupDepth != 0)
        return;

    if (history.groupRunKey == noRun)
    {
        history.addStep (history.groupChanges, history.groupName, history.groupScope, std::move (history.groupStory));
        return;
    }

    // Adding 2^40 keeps run keys clear of the entry indexes that single gestures use as keys: run
    // 5 becomes 1099511627781.
    const auto key = keyOfRun (history.groupRunKey);

    if (history.groupChanges.empty() || history.joinLastGesture (key, history.groupChanges))
        return;

    history.rememberGesture (history.addStep (history.groupChanges, history.groupName, history.groupScope, std::move (history.groupStory)), key);
}

} // namespace orvane
