#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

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

    /** Whether it waits for an answer (on screen where there is a display). */
    bool isAsking() const noexcept { return asking; }

    /** What it asks. */
    const juce::String& getQuestion() const noexcept { return question; }

    /** The window on screen, or nullptr. */
    juce::AlertWindow* getWindow() const noexcept { return window.get(); }

    /** Answers as its buttons do: use the pair chosen in its list (or the one offered). */
    void answer (bool useIt);

    /** Uses the found pair with this index, or none ("Not now"). */
    void choose (std::optional<size_t> pairIndex);

    static constexpr const char* pairsBoxName = "pairs";

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void ask();
    void close();

    OrvaneControlAudioProcessor& processor;
    juce::Component& near;
    std::unique_ptr<juce::AlertWindow> window;
    juce::String question;
    bool asking = false;
};

} // namespace orvane
