#pragma once

#include "editor/panels/LinkMatrixComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{

class OrvaneControlAudioProcessor;

/** The LINKS section as the editor shows it: the link matrix in a viewport of its own, with
    a column's CLEAR made one step that can be undone.
*/
class LinksPanelComponent : public juce::Viewport
{
public:
    explicit LinksPanelComponent (OrvaneControlAudioProcessor& processor);
    ~LinksPanelComponent() override;

    LinkMatrixComponent& getMatrix() noexcept { return matrix; }

private:
    LinkMatrixComponent matrix;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinksPanelComponent)
};

} // namespace orvane
