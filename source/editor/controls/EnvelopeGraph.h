#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace orvane
{

/** A small picture of an operator's envelope: the rise of the attack, the fall of the decay to
    the sustain level, the sustain's own fade while the key is held, and the release, drawn from
    the operator's five envelope values and redrawn whenever one of them changes.

    A rate runs faster the higher it is (a short segment); the sustain level is the height the
    decay falls to.
*/
class EnvelopeGraph : public juce::Component
{
public:
    EnvelopeGraph (juce::AudioProcessorValueTreeState& tree, int operatorIndex);
    ~EnvelopeGraph() override;

    void paint (juce::Graphics& g) override;

    /** The corners of the graph in the unit square (x: time, y: level, 0 at the bottom):
        start, peak, sustain level, end of the held part, end of the release. */
    std::array<juce::Point<float>, 5> getCorners() const;

private:
    enum Value
    {
        attack,
        decay,
        sustainLevel,
        sustainRate,
        release
    };

    struct Follower
    {
        const juce::RangedAudioParameter* parameter = nullptr;
        std::unique_ptr<juce::ParameterAttachment> attachment;
        float value = 0.0f;
    };

    float proportion (Value which) const;   // 0..1 of the value's range

    std::array<Follower, 5> followers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvelopeGraph)
};

} // namespace orvane
