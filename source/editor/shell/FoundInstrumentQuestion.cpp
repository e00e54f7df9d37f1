#include "editor/shell/FoundInstrumentQuestion.h"

#include "processor/OrvaneControlAudioProcessor.h"

namespace orvane
{

FoundInstrumentQuestion::FoundInstrumentQuestion (OrvaneControlAudioProcessor& processorToAsk, juce::Component& nearComponent)
    : processor (processorToAsk),
      near (nearComponent)
{
    processor.getFindBroadcaster().addChangeListener (this);
    changeListenerCallback (nullptr);
}

FoundInstrumentQuestion::~FoundInstrumentQuestion()
{
    processor.getFindBroadcaster().removeChangeListener (this);
}

void FoundInstrumentQuestion::changeListenerCallback (juce::ChangeBroadcaster*)
{
    const auto waiting = ! processor.getFoundPairs().empty();

    if (waiting && window == nullptr)
        show();
    else if (! waiting && window != nullptr)
        window.reset();   // used or dismissed elsewhere (a new FIND)
}

void FoundInstrumentQuestion::show()
{
    const auto& pairs = processor.getFoundPairs();
    const auto offering = processor.isOfferingFoundPair();

    const auto message = offering ? "Orvane found on " + pairs.front().describe() + ": use it?"
                                  : juce::String ((int) pairs.size()) + " instruments answered. Which one should the editor use?";

    window = std::make_unique<juce::AlertWindow> (offering ? "Instrument found" : "Instruments found", message,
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
    window->enterModalState (true, juce::ModalCallbackFunction::create ([this, safeWindow] (int result) {
                                 if (safeWindow != nullptr)
                                     answer (result == 1);
                             }),
                             false);
}

void FoundInstrumentQuestion::answer (bool useIt)
{
    if (window == nullptr)
        return;

    const auto* box = window->getComboBoxComponent (pairsBoxName);
    const auto chosen = box != nullptr ? juce::jmax (0, box->getSelectedItemIndex()) : 0;

    // Closed first: using or dismissing the pairs tells this question again.
    window->exitModalState (0);
    window.reset();

    if (useIt)
        processor.useFoundPair ((size_t) chosen);
    else
        processor.dismissFoundPairs();
}

} // namespace orvane
