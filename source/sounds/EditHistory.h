#pragma once

#include "platform/Clock.h"

#include "entries/EntryIndex.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_data_structures/juce_data_structures.h>

#include <any>
#include <array>
#include <atomic>
#include <functional>

namespace orvane
{

/** Undo and redo of what the user does in the editor.

    A step is one gesture on one control (a whole drag, or a run of wheel clicks or arrow keys
    without a pause of runPauseMs between them), or everything done inside a
    ScopedStep (a CLEAR, a loaded sound, a received dump, an A/B swap). Changes that come with
    no gesture of the editor's (host automation) and values applied from the instrument outside
    a ScopedStep do not become steps. Undoing and redoing set the parameters like any edit, so
    the instrument follows.

    Only the sound has a history: the setup (what CONFIG shows) is never part of a step, so a
    change of channel is no step and leaves the sound's redo as it was.

    Threads: the listener callbacks may come on any thread (a host automates from its audio
    thread): they store the latest value of the parameter (an atomic) and, on any other thread
    than the message thread, touch nothing else; steps are made on the message thread. Undo,
    redo and ScopedStep: message thread.
*/
class EditHistory final : private juce::AudioProcessorParameter::Listener
{
public:
    /** What a step made with a ScopedStep holds, and how undo and redo put it back. */
    enum class StepScope
    {
        edits,         // the changes as they are, put back value by value
        wholeSound     // a sound replaced (loaded, received, compared, reset), put back as one sound
    };

    /** Runs the changes of a step that is put back as one sound, so that the instrument gets
        the result as one dump rather than value by value. */
    using SoundReplacer = std::function<void (const std::function<void()>& changes)>;

    /** What else tells the sound's story besides its values (its name and edited mark, the
        sound held for A/B, the morph position): taken when a step begins and when it ends, and
        put back with the values when the step is undone or redone. A step that changed the
        story alone (a sound received that was the same, a load of the sound on screen) is a
        step too: undo takes the name back. */
    struct Story
    {
        std::function<std::any()> capture;
        std::function<void (const std::any&)> restore;
        std::function<bool (const std::any&, const std::any&)> isSame;
    };

    /** isExcluded tells whether changes made now on this thread are not the user's (values
        applied from the instrument). */
    EditHistory (const EntryIndex& entries, std::function<bool()> isExcluded, SoundReplacer replaceSound = {}, Story story = {},
                 std::shared_ptr<const Clock> clock = Clock::createSystemClock());

    /** Gestures on one control that follow each other within this pause (wheel clicks, arrow
        keys, quick drags) are one step. */
    static constexpr double runPauseMs = 700.0;
    ~EditHistory() override;

    bool undo();
    bool redo();
    bool canUndo() const { return undoManager.canUndo(); }
    bool canRedo() const { return undoManager.canRedo(); }
    juce::String getUndoDescription() const { return undoManager.getUndoDescription(); }
    juce::String getRedoDescription() const { return undoManager.getRedoDescription(); }

    /** The steps undo can take back, the latest first. */
    juce::StringArray getUndoDescriptions() const { return undoManager.getUndoDescriptions(); }

    /** Undoes the latest steps, this many of them (all redoable again). */
    void undoSteps (int count);
    void clear();

    /** How many steps have been made since the start (undo and redo make none). */
    int getNumStepsMade() const noexcept { return numStepsMade; }

    /** A step made by a ScopedStep with a run key is joined by the next step of the same key
        that ends within runPauseMs (the moves of one MIDI controller, however many entries it
        moves); one without a key is never joined. */
    static constexpr juce::int64 noRun = -1;

    /** Everything changed (on the message thread) while one of these lives is one step. */
    class ScopedStep
    {
    public:
        ScopedStep (EditHistory& history, const juce::String& name, StepScope scope = StepScope::edits, juce::int64 runKey = noRun);
        ~ScopedStep();

    private:
        EditHistory& history;
        JUCE_DECLARE_NON_COPYABLE (ScopedStep)
    };

private:
    class ParameterChange;
    struct Change
    {
        size_t entry;
        float before, after;   // normalised values
    };

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    size_t entryOf (int parameterIndex) const noexcept;
    std::any captureStory() const;
    /** The step made, or nullptr when nothing changed. */
    ParameterChange* addStep (const std::vector<Change>& changes, const juce::String& name, StepScope scope, std::any storyBefore);
    void apply (const std::vector<Change>& changes, bool forwards, StepScope scope, const std::any& storyThen);
    void setValues (const std::vector<Change>& changes, bool forwards);

    const EntryIndex& entries;
    std::function<bool()> isExcluded;
    SoundReplacer soundReplacer;
    Story story;
    std::vector<size_t> entryByParameterIndex;
    std::array<std::atomic<float>, EntryIndex::maxEntries> lastValues;

    // message thread
    std::array<float, EntryIndex::maxEntries> gestureStart {};
    std::array<bool, EntryIndex::maxEntries> inGesture {};
    std::any gestureStory;   // as the last gesture began

    // The last step, when it was a gesture on one entry (its key is the entry) or a run of a
    // ScopedStep's key, and nothing has been made or undone since: a gesture of the same key
    // within runPauseMs joins it.
    struct LastGesture
    {
        ParameterChange* step = nullptr;
        juce::int64 key = noRun;
        double endedAtMs = 0.0;
    };

    static juce::int64 keyOfRun (juce::int64 runKey) noexcept { return (juce::int64 { 1 } << 40) + runKey; }
    bool joinLastGesture (juce::int64 key, const std::vector<Change>& changes);
    void rememberGesture (ParameterChange* made, juce::int64 key);
    LastGesture lastGesture;
    std::shared_ptr<const Clock> clock;
    int groupDepth = 0;
    juce::String groupName;
    StepScope groupScope = StepScope::edits;
    juce::int64 groupRunKey = noRun;
    std::vector<Change> groupChanges;
    std::any groupStory;   // as the step began
    bool applying = false;
    int numStepsMade = 0;
    juce::UndoManager undoManager;

    JUCE_DECLARE_NON_COPYABLE (EditHistory)
};

} // namespace orvane
