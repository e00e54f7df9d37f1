#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane
{

/** Inside a host, the host sizes the editor's window itself: the editor lays out in what it is
    given and asks, once the host's own resizing is over, for the size its rows need. Each size
    is asked for once, so that a host that refuses it is not asked again and again. Message
    thread.
*/
class HostSizeRequest
{
public:
    explicit HostSizeRequest (juce::Component& editor);

    /** Asks for this size (physical) after the current message, unless it was asked for last. */
    void ask (juce::Rectangle<int> wanted);

    /** The editor has what its rows need: a later shortfall is asked for again. */
    void satisfied() noexcept { lastAsked = {}; }

private:
    juce::Component& editor;
    juce::Rectangle<int> lastAsked;
};

} // namespace orvane
