#pragma once

#include "parameters/ParameterCatalogue.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

namespace orvane
{

/** Follows whether a catalogue entry is active on the instrument (its sync switch; for a step,
    the arpeggiator mode and the sequence length) and tells a control when that changes, on the
    message thread, so that an inactive control can be drawn dimmed while staying usable.
*/
class EntryActivity
{
public:
    /** How much of its normal opacity an inactive control keeps. */
    static constexpr float inactiveAlpha = 0.45f;

    /** Calls onChange (active) now and whenever the entry's gate changes. An entry without a
        gate is always active and is never followed. */
    EntryActivity (juce::AudioProcessorValueTreeState& tree, const ParameterSpec& spec, std::function<void (bool)> onChange);
    ~EntryActivity();

    bool isActive() const;

    /** A control's tooltip, followed while the entry is inactive by what makes it inactive and
        how to make it active. */
    juce::String withReason (const juce::String& tooltip) const;

    /** Whether an entry can become inactive at all. */
    static bool isGated (const ParameterSpec& spec) noexcept;

private:
    void update();

    juce::AudioProcessorValueTreeState& tree;
    const ParameterSpec& spec;
    std::function<void (bool)> onChange;
    juce::StringArray gateIds;
    std::vector<int> gateValues;   // rounded, as the attachments last told them
    std::vector<std::unique_ptr<juce::ParameterAttachment>> attachments;

    JUCE_DECLARE_NON_COPYABLE (EntryActivity)
};

} // namespace orvane
