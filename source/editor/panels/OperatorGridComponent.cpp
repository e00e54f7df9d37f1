/*
 * Makes four operator banks on the same parameter tree and mute state, and lays them out in two
 * rows of two.
 */
#include "editor/panels/OperatorGridComponent.h"

namespace orvane
{

OperatorGridComponent::OperatorGridComponent (juce::AudioProcessorValueTreeState& tree, OperatorMutes* mutes)
{
    for (int operatorIndex = 0; operatorIndex < 4; ++operatorIndex)
    {
        auto bank = std::make_unique<OperatorBankComponent> (tree, operatorIndex, mutes);
        addAndMakeVisible (*bank);
        banks.push_back (std::move (bank));
    }
}

void OperatorGridComponent::resized()
{
    // At 404 by 206 a cell is 200 by 100. The second column starts at 204 and the second row at
    // 105, leaving 1 pixel free above and below.
    const auto cellWidth = juce::jmax (0, (getWidth() - 4) / 2);
    const auto cellHeight = juce::jmax (0, (getHeight() - 2 - 4) / 2);

    const juce::Point<int> origins[] {
        { 0, 1 },
        { cellWidth + 4, 1 },
        { 0, cellHeight + 5 },
        { cellWidth + 4, cellHeight + 5 }
    };

    for (size_t i = 0; i < banks.size() && i < std::size (origins); ++i)
        banks[i]->setBounds (origins[i].x, origins[i].y, cellWidth, cellHeight);
}

} // namespace orvane
