/*
 * Decides whether the application may quit while the sound has unsaved edits. It ends an audition,
 * checks for edits, and if there are some asks with a proposed name; the answer then goes through
 * one function that stores, discards or stays, and its yes or no reaches the caller. With nothing
 * to save the caller is told before the call returns, otherwise once the question is answered. The
 * alert window is passed in as a function, so the decision does not depend on it.
 */
#include "standalone/UnsavedSoundQuestion.h"

#include "editor/look/ControlLookAndFeel.h"
#include "processor/OrvaneControlAudioProcessor.h"

namespace orvane
{

namespace
{
    const juce::String nameField { "name" };

    // The editor's look and feel, in the window or among its children.
    ControlLookAndFeel* findEditorLookAndFeel (juce::Component* component)
    {
        if (component == nullptr)
            return nullptr;

        // getLookAndFeel() also gives one inherited from a parent or the default, so the cast
        // decides whether it is ours; the first match, depth first, wins.
        if (auto* lookAndFeel = dynamic_cast<ControlLookAndFeel*> (&component->getLookAndFeel()))
            return lookAndFeel;

        for (auto* child : component->getChildren())
            if (auto* found = findEditorLookAndFeel (child))
                return found;

        return nullptr;
    }
}

juce::String UnsavedSoundQuestion::getQuestion (const SoundKeeper& keeper)
{
    return keeper.getDisplayName() + " " + TRANS ("has edits that are saved nowhere. Store the sound in the library before "
                                                  "closing? (A sound on the instrument is forgotten when it is switched off.)");
}

juce::String UnsavedSoundQuestion::proposeName (SoundKeeper& keeper)
{
    const auto base = keeper.getName().isNotEmpty() && keeper.getName() != SoundKeeper::receivedName ? keeper.getName()
                                                                                                       : TRANS ("Untitled");
    auto& library = keeper.getLibrary();

    // The edited sound of a stored one is offered beside it, not over it.
    if (! library.fileFor (base).exists())
        return base;

    // Counts up to the first free name: with "Bass" and "Bass 2" stored, "Bass 3" is offered.
    for (int n = 2;; ++n)
        if (const auto candidate = base + " " + juce::String (n); ! library.fileFor (candidate).exists())
            return candidate;
}

bool UnsavedSoundQuestion::carryOut (SoundKeeper& keeper, Answer answer, const juce::String& name)
{
    switch (answer)
    {
        // A blank name is refused before the library is asked to store, and a failed store also
        // gives false, so the application stays open.
        case Answer::store: return name.trim().isNotEmpty() && keeper.storeInLibrary (name.trim(), true).wasOk();
        case Answer::discard: return true;
        case Answer::cancel: return false;
    }

    return false;
}

void UnsavedSoundQuestion::askBeforeQuitting (OrvaneControlAudioProcessor& processor, juce::Component* near,
                                              std::function<void (bool)> then, const Ask& ask)
{
    auto& keeper = processor.getSoundKeeper();

    // A sound on audition is only being listened to: the edited sound comes back first, and is
    // the one asked about.
    processor.endAudition();

    if (! keeper.isEdited())
    {
        then (true);
        return;
    }

    ask (getQuestion (keeper), proposeName (keeper), near, [&keeper, then = std::move (then)] (Answer answer, const juce::String& name) {
        then (carryOut (keeper, answer, name));
    });
}

void UnsavedSoundQuestion::showQuestionWindow (const juce::String& question, const juce::String& proposedName, juce::Component* near,
                                               std::function<void (Answer, const juce::String&)> answered)
{
    // The window is JUCE's to delete when it is dismissed.
    auto* window = new juce::AlertWindow (TRANS ("Unsaved sound"), question, juce::MessageBoxIconType::QuestionIcon, near);
    window->addTextEditor (nameField, proposedName, TRANS ("Store as:"));
    // Each button's number is the modal result read below; whatever is neither 1 nor 2 counts as
    // cancel.
    window->addButton (TRANS ("Store and close"), 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton (TRANS ("Discard edits"), 2);
    window->addButton (TRANS ("Cancel"), 0, juce::KeyPress (juce::KeyPress::escapeKey));

    if (auto* lookAndFeel = findEditorLookAndFeel (near))
        lookAndFeel->followClosing (*window);

    const juce::Component::SafePointer<juce::AlertWindow> safeWindow (window);
    // JUCE runs this callback before it deletes the window, so the typed name can still be read.
    // Should the window be gone, the name is empty, and storing under it would be refused.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([safeWindow, answered = std::move (answered)] (int result) {
                                 const auto answer = result == 1 ? Answer::store : result == 2 ? Answer::discard : Answer::cancel;
                                 answered (answer, safeWindow != nullptr ? safeWindow->getTextEditorContents (nameField) : juce::String());
                             }),
                             true);
}

} // namespace orvane
