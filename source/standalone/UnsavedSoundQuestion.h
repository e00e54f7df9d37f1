#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace orvane
{

class OrvaneControlAudioProcessor;
class SoundKeeper;

/** Before the standalone application closes with edits that are saved nowhere ("*"): asks
    whether to store the sound in the library (under a name the user may change), to discard
    the edits, or to stay. In a host the project keeps the state, and nothing is asked. */
class UnsavedSoundQuestion
{
public:
    enum class Answer
    {
        store,
        discard,
        cancel
    };

    /** Puts the question to the user and tells the answer with the name typed for storing. An
        alert window near the component unless replaced (tests answer for the user). */
    using Ask = std::function<void (const juce::String& question, const juce::String& proposedName, juce::Component* near,
                                    std::function<void (Answer, const juce::String& name)> answered)>;

    /** Tells at once that the application may quit when nothing is unsaved; otherwise asks and
        tells whether it may (not when the user stays, or storing failed, which the status line
        then says). */
    static void askBeforeQuitting (OrvaneControlAudioProcessor& processor, juce::Component* near, std::function<void (bool mayQuit)> then,
                                   const Ask& ask = showQuestionWindow);

    /** Carries out an answer; true when the application may quit. */
    static bool carryOut (SoundKeeper& keeper, Answer answer, const juce::String& name);

    /** The name offered for storing: the sound's own, or a free one beside it. */
    static juce::String proposeName (SoundKeeper& keeper);

    static juce::String getQuestion (const SoundKeeper& keeper);

    /** The question in an alert window with a name field and three buttons. */
    static void showQuestionWindow (const juce::String& question, const juce::String& proposedName, juce::Component* near,
                                    std::function<void (Answer, const juce::String& name)> answered);
};

} // namespace orvane
