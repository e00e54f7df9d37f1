#pragma once

#include "processor/EntryIndex.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>
#include <functional>

/** Undo and redo of what the user does in the editor.

    A step is one gesture on one control (a whole drag), or everything done inside a
    ScopedStep (a CLEAR, a loaded sound, a received dump, an A/B swap). Changes that come with
    no gesture of the editor's (host automation) and values applied from the instrument outside
    a ScopedStep do not become steps. Undoing and redoing set the parameters like any edit, so
    the instrument follows.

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
        wholeSound,    // a sound replaced (loaded, received, compared): the setup is not part of
                       // it, and it is put back as one sound
        everything     // the sound and the setup (a reset), put back as one sound
    };

    /** Runs the changes of a step that is put back as one sound, so that the instrument gets
        the result as one dump rather than value by value. */
    using SoundReplacer = std::function<void (const std::function<void()>& changes)>;

    /** isExcluded tells whether changes made now on this thread are not the user's (values
        applied from the instrument). */
    EditHistory (const EntryIndex& entries, std::function<bool()> isExcluded, SoundReplacer replaceSound = {});
    ~EditHistory() override;

    bool undo();
    bool redo();
    bool canUndo() const { return undoManager.canUndo(); }
    bool canRedo() const { return undoManager.canRedo(); }
    juce::String getUndoDescription() const { return undoManager.getUndoDescription(); }
    juce::String getRedoDescription() const { return undoManager.getRedoDescription(); }
    void clear() { undoManager.clearUndoHistory(); }

    /** Everything changed (on the message thread) while one of these lives is one step. */
    class ScopedStep
    {
    public:
        ScopedStep (EditHistory& history, const juce::String& name, StepScope scope = StepScope::edits);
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
    void addStep (const std::vector<Change>& changes, const juce::String& name, StepScope scope);
    void apply (const std::vector<Change>& changes, bool forwards, StepScope scope);
    void setValues (const std::vector<Change>& changes, bool forwards);

    const EntryIndex& entries;
    std::function<bool()> isExcluded;
    SoundReplacer soundReplacer;
    std::vector<size_t> entryByParameterIndex;
    std::array<std::atomic<float>, EntryIndex::maxEntries> lastValues;

    // message thread
    std::array<float, EntryIndex::maxEntries> gestureStart {};
    std::array<bool, EntryIndex::maxEntries> inGesture {};
    int groupDepth = 0;
    juce::String groupName;
    StepScope groupScope = StepScope::edits;
    std::vector<Change> groupChanges;
    bool applying = false;
    juce::UndoManager undoManager;

    JUCE_DECLARE_NON_COPYABLE (EditHistory)
};
