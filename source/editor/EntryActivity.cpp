/*
 * Tells a callback whether a parameter's entry is active, judged from the values of the parameters
 * that gate it. The constructor attaches to those gates, and each change of one runs update().
 */
#include "editor/EntryActivity.h"

namespace
{
    int roundedValue (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
    {
        // An id the tree does not know reads as 0 rather than failing.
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
    juce::StringArray gates;

    if (spec.encoding == DeviceEncoding::Step)
        gates.addArray ({ "arp_mode", "arp_length" });
    else if (spec.conditionId.isNotEmpty())
        gates.add (spec.conditionId);

    for (const auto& id : gates)
        if (auto* parameter = tree.getParameter (id))
            attachments.push_back (std::make_unique<juce::ParameterAttachment> (*parameter, [this] (float) { update(); }));

    // The callback already runs here, during construction, so whatever it touches must exist by
    // then. Afterwards the gates drive it.
    update();
}

EntryActivity::~EntryActivity() = default;

bool EntryActivity::isGated (const ParameterSpec& spec) noexcept
{
    return spec.encoding == DeviceEncoding::Step || spec.conditionId.isNotEmpty();
}

bool EntryActivity::isActive() const
{
    // A step depends on two parameters at once, the arpeggiator's mode and its length, so it goes
    // before the single-condition case.
    if (spec.encoding == DeviceEncoding::Step)
        return tree.getParameter ("arp_mode") != nullptr
               && isStepActive (spec.stepIndex, roundedValue (tree, "arp_mode"), roundedValue (tree, "arp_length"));

    return spec.conditionId.isEmpty() || isConditionMet (spec, roundedValue (tree, spec.conditionId));
}

void EntryActivity::update()
{
    if (onChange)
        onChange (isActive());
}
