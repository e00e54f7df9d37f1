/*
 * Posts a resize to the message queue instead of doing it at once, and drops a repeat of the last
 * request.
 */
#include "editor/shell/HostSizeRequest.h"

namespace orvane
{

HostSizeRequest::HostSizeRequest (juce::Component& editorToResize)
    : editor (editorToResize)
{
}

void HostSizeRequest::ask (juce::Rectangle<int> wanted)
{
    wanted.setPosition (0, 0);

    if (wanted == lastAsked)
        return;

    lastAsked = wanted;
    juce::MessageManager::callAsync ([safeEditor = juce::Component::SafePointer<juce::Component> (&editor), wanted] {
        // By the time this runs the editor may be gone or already have the size.
        if (safeEditor != nullptr && safeEditor->getLocalBounds() != wanted)
            safeEditor->setSize (wanted.getWidth(), wanted.getHeight());
    });
}

} // namespace orvane
