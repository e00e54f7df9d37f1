#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace orvane
{

class OrvaneControlAudioProcessor;

/** Asks what to do with the instruments FIND found when the processor waits for the user: one
    found at the first start ("Orvane found on …: use it?"), or several to choose from. The
    answer uses the pair chosen, or leaves the devices as they are. */
class FoundInstrumentQuestion final : private juce::ChangeListener
{
public:
    FoundInstrumentQuestion (OrvaneControlAudioProcessor& processor, juce::Component& near);
    ~FoundInstrumentQuestion() override;

    /** The question on screen, or nullptr. */
    juce::AlertWindow* getWindow() const noexcept { return window.get(); }

    /** Answers as its buttons do: use the pair chosen in its list (or the one offered). */
    void answer (bool useIt);

    static constexpr const char* pairsBoxName = "pairs";

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void show();

    OrvaneControlAudioProcessor& processor;
    juce::Component& near;
    std::unique_ptr<juce::AlertWindow> window;
};

} // namespace orvane
