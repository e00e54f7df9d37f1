#pragma once

#include "editor/shell/EditorSizeRules.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace orvane
{

/** Keeps the editor within the sizes its display allows: at least the narrowest width whose
    height still fits (850 at the least), no wider than the screen, with the height tied to the
    width; dragging the top edge keeps the bottom edge in place.
*/
class EditorBoundsConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    /** The layout of the sections now on show. */
    using LayoutSource = std::function<EditorLayout()>;

    EditorBoundsConstrainer (const EditorSizeRules& rules, LayoutSource layout);

    /** Sets the limits for a width asked for (physical). */
    void updateLimits (int requestedWidth);

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

private:
    int heightForWidth (int physicalWidth) const;

    const EditorSizeRules& rules;
    LayoutSource layout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorBoundsConstrainer)
};

} // namespace orvane
