/*
 * Turns the processor's list of found pairs into a modal question and hands the answer back to it.
 * Each change message compares that list with the asking flag, opening the question when pairs
 * appear and closing it when they are gone. answer() reads the choice from the window and choose()
 * passes it on, so a question without a window can be answered too.
 */
#include "editor/shell/FoundInstrumentQuestion.h"

#include "processor/OrvaneControlAudioProcessor.h"

namespace orvane
{

FoundInstrumentQuestion::FoundInstrumentQuestion (OrvaneControlAudioProcessor& processorToAsk, juce::Component& nearComponent)
    : processor (processorToAsk),
      near (nearComponent)
{
    processor.getFindBroadcaster().addChangeListener (this);
    // Pairs may already be waiting from before the listener was added; the argument is unused, so
    // null will do.
    changeListenerCallback (nullptr);
}

FoundInstrumentQuestion::~FoundInstrumentQuestion()
{
    processor.getFindBroadcaster().removeChangeListener (this);
}

void FoundInstrumentQuestion::changeListenerCallback (juce::ChangeBroadcaster*)
{
    const auto waiting = ! processor.getFoundPairs().empty();

    if (waiting && ! asking)
        ask();
    else if (! waiting && asking)
        close();   // used or dismissed elsewhere (a new FIND)
}

void FoundInstrumentQuestion::ask()
{
    const auto& pairs = processor.getFoundPairs();
    const auto offering = processor.isOfferingFoundPair();
    asking = true;

    question = offering ? "Orvane found on " + pairs.front().describe() + ": use it?"
                        : juce::String ((int) pairs.size()) + " instruments answered. Which one should the editor use?";

    // Without a display (a headless run) the question waits unseen for an answer.
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        return;

    window = std::make_unique<juce::AlertWindow> (offering ? "Instrument found" : "Instruments found", question,
                                                  juce::MessageBoxIconType::QuestionIcon, &near);

    if (! offering)
    {
        juce::StringArray names;

        for (const auto& pair : pairs)
            names.add (pair.describe());

        window->addComboBox (pairsBoxName, names, "Output / input:");
    }

    window->addButton (offering ? "Use it" : "Use this one", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Not now", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    const juce::Component::SafePointer<juce::AlertWindow> safeWindow (window.get());
    // The question owns the window, so the last argument keeps JUCE from deleting it on dismissal.
    // When close() has destroyed the window before this callback runs, the null pointer keeps the
    // result from counting as an answer.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([this, safeWindow] (int result) {
                                 if (safeWindow != nullptr)
                                     answer (result == 1);
                             }),
                             false);
}

void FoundInstrumentQuestion::answer (bool useIt)
{
    const auto* box = window != nullptr ? window->getComboBoxComponent (pairsBoxName) : nullptr;
    // No list means a single offered pair, index 0; a list with nothing selected gives -1, which
    // also becomes 0. The box is read before choose() destroys the window.
    choose (useIt ? std::optional<size_t> ((size_t) (box != nullptr ? juce::jmax (0, box->getSelectedItemIndex()) : 0)) : std::nullopt);
}

void FoundInstrumentQuestion::choose (std::optional<size_t> pairIndex)
{
    if (! asking)
        return;

    // Closed first: using or dismissing the pairs tells this question again.
    close();

    if (pairIndex.has_value())
        processor.useFoundPair (*pairIndex);
    else
        processor.dismissFoundPairs();
}

void FoundInstrumentQuestion::close()
{
    asking = false;

    if (window != nullptr)
    {
        window->exitModalState (0);
        window.reset();
    }
}

} // namespace orvane
