#pragma once

#include "editor/panels/OperatorBankComponent.h"

#include <memory>
#include <vector>

namespace orvane
{

/** The OPERATORS section: the four operator banks, two by two. */
class OperatorGridComponent : public juce::Component
{
public:
    /** With the operators' mute and solo, each bank has M and S buttons. */
    explicit OperatorGridComponent (juce::AudioProcessorValueTreeState& tree, OperatorMutes* mutes = nullptr);
    ~OperatorGridComponent() override = default;

    void resized() override;

    int getNumBanks() const noexcept { return (int) banks.size(); }
    OperatorBankComponent& getBank (int index) { return *banks[(size_t) index]; }

private:
    std::vector<std::unique_ptr<OperatorBankComponent>> banks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OperatorGridComponent)
};

} // namespace orvane
