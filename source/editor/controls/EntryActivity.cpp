/*
 * Keeps a rounded copy of the values that gate an entry and works out from them whether the entry
 * is active. The constructor picks the gates, reads their current values and attaches to them;
 * each later change updates the copy and calls the callback. The tooltip reason uses the same
 * copy, so it agrees with the dimming.
 */
#include "editor/controls/EntryActivity.h"

#include "parameters/EntryIds.h"
#include "parameters/ParameterDescriptions.h"

namespace orvane
{

namespace
{
    int roundedValue (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
    {
        const auto* value = tree.getRawParameterValue (id);
        return value != nullptr ? roundToIntSaturating (value->load()) : 0;
    }
}

EntryActivity::EntryActivity (juce::AudioProcessorValueTreeState& treeToFollow, const ParameterSpec& specToFollow,
                              std::function<void (bool)> callback)
    : tree (treeToFollow),
      spec (specToFollow),
      onChange (std::move (callback))
{
    // The order matters: for a step, index 0 is the mode and index 1 the length wherever
    // gateValues is read.
    if (spec.encoding == DeviceEncoding::Step)
        gateIds.addArray ({ EntryIds::arpMode, EntryIds::arpLength });
    else if (spec.conditionId.isNotEmpty())
        gateIds.add (spec.conditionId);

    gateValues.resize ((size_t) gateIds.size(), 0);

    for (int k = 0; k < gateIds.size(); ++k)
    {
        // An id the tree lacks reads as 0 and gets no attachment, so it stays 0.
        gateValues[(size_t) k] = roundedValue (tree, gateIds[k]);

        // The attachment hands over the new value: the tree's raw value may not have it yet
        // when a parameter's listeners are told.
        if (auto* parameter = tree.getParameter (gateIds[k]))
            attachments.push_back (std::make_unique<juce::ParameterAttachment> (*parameter, [this, k] (float value) {
                gateValues[(size_t) k] = roundToIntSaturating (value);
                update();
            }));
    }

    // The callback runs inside the constructor, so whatever it touches must already exist.
    update();
}

EntryActivity::~EntryActivity() = default;

bool EntryActivity::isGated (const ParameterSpec& spec) noexcept
{
    return spec.encoding == DeviceEncoding::Step || spec.conditionId.isNotEmpty();
}

bool EntryActivity::isActive() const
{
    if (spec.encoding == DeviceEncoding::Step)
        return gateValues.size() == 2 && tree.getParameter (EntryIds::arpMode) != nullptr
               && isStepActive (spec.stepIndex, gateValues[0], gateValues[1]);

    // Without a condition there is no gate value, and the entry counts as active.
    return spec.conditionId.isEmpty() || gateValues.empty() || isConditionMet (spec, gateValues[0]);
}

juce::String EntryActivity::withReason (const juce::String& tooltip) const
{
    const auto reason = spec.encoding == DeviceEncoding::Step
                            ? (gateValues.size() == 2 ? ParameterDescriptions::describeStepInactivity (spec, gateValues[0], gateValues[1]) : juce::String())
                            : (gateValues.empty() ? juce::String() : ParameterDescriptions::describeInactivity (spec, gateValues[0]));

    return reason.isEmpty() ? tooltip : tooltip + "\n" + reason;
}

void EntryActivity::update()
{
    // Called on every gate change, even when the answer stays the same, so the callback must
    // tolerate repeats.
    if (onChange)
        onChange (isActive());
}

} // namespace orvane
