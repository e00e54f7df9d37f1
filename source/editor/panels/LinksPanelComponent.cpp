#include "editor/panels/LinksPanelComponent.h"

#include "processor/OrvaneControlAudioProcessor.h"

namespace orvane
{

LinksPanelComponent::LinksPanelComponent (OrvaneControlAudioProcessor& processor)
    : matrix (processor.getParameters())
{
    setScrollBarsShown (false, false);
    matrix.performAsOneEdit = [&processor] (const std::function<void()>& edits) {
        const EditHistory::ScopedStep step (processor.getEditHistory(), "Clear links");
        edits();
    };
    // (the matrix keeps the size it gives itself; the panel shows it whole or scrolls it)
    setViewedComponent (&matrix, false);
}

LinksPanelComponent::~LinksPanelComponent()
{
    setViewedComponent (nullptr, false);
}

} // namespace orvane
