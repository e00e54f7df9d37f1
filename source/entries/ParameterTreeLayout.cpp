/*
 * Turns the catalogue into the host's parameters: the layout function walks the entries in order,
 * a helper builds the JUCE parameter class that fits each entry's kind, and the layout takes
 * ownership of each result.
 */
#include "entries/ParameterTreeLayout.h"

namespace orvane
{

namespace
{
    std::unique_ptr<juce::RangedAudioParameter> createParameter (const ParameterSpec& spec)
    {
        // The 1 is JUCE's version hint for the parameter, the same for every entry.
        const juce::ParameterID parameterId { spec.id, 1 };

        switch (spec.kind)
        {
            case ParameterKind::Int:
                return std::make_unique<juce::AudioParameterInt> (parameterId, spec.name,
                                                                  juce::roundToInt (spec.minValue),
                                                                  juce::roundToInt (spec.maxValue),
                                                                  juce::roundToInt (spec.defaultValue));
            case ParameterKind::Float:
                // Values snap to steps of 0.01 counted from the minimum: with a minimum of 0,
                // 0.126 becomes 0.13.
                return std::make_unique<juce::AudioParameterFloat> (parameterId, spec.name,
                                                                    juce::NormalisableRange<float> (spec.minValue, spec.maxValue, 0.01f),
                                                                    spec.defaultValue);
            case ParameterKind::Bool:
                return std::make_unique<juce::AudioParameterBool> (parameterId, spec.name, spec.defaultValue >= 0.5f);

            case ParameterKind::Choice:
                // The default is a position in the list of choices, so 2 selects the third one.
                return std::make_unique<juce::AudioParameterChoice> (parameterId, spec.name, spec.choices,
                                                                     juce::roundToInt (spec.defaultValue));
            default:
                // A null result makes the caller skip the entry, which then has no host parameter.
                return nullptr;
        }
    }
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterTreeLayout (const ParameterCatalogue& catalogue)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& spec : catalogue)
        if (auto parameter = createParameter (spec))
            layout.add (std::move (parameter));

    return layout;
}

} // namespace orvane
