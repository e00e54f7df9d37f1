/*
 * Reads and writes two link settings as text in the shared state tree, with nothing cached, so a
 * replaced tree takes effect at the next read.
 */
#include "link/LinkSettings.h"

namespace orvane
{

const juce::Identifier LinkSettings::onConnectIdentifier { "onConnect" };
// The order must match ConnectAction, because the index is cast to the enum and back: SEND is at
// 1, which is send.
const juce::StringArray LinkSettings::connectActionNames { "RECEIVE", "SEND", "NOTHING" };
const juce::Identifier LinkSettings::pacingIdentifier { "midiPacing" };
const juce::StringArray LinkSettings::pacingNames { "OFF", "DIN" };

LinkSettings::LinkSettings (juce::ValueTree& stateTree, bool isInsideHost)
    : state (stateTree), insideHost (isInsideHost)
{
}

LinkSettings::ConnectAction LinkSettings::getConnectAction() const
{
    const auto stored = connectActionNames.indexOf (state[onConnectIdentifier].toString());

    // A missing or unknown name gives -1 and falls through to the default.
    if (stored >= 0)
        return (ConnectAction) stored;

    return insideHost ? ConnectAction::send : ConnectAction::receive;
}

void LinkSettings::setConnectAction (ConnectAction action)
{
    state.setProperty (onConnectIdentifier, connectActionNames[(int) action], nullptr);
}

LinkSettings::Pacing LinkSettings::getPacing() const
{
    return state[pacingIdentifier].toString() == pacingNames[(int) Pacing::din] ? Pacing::din : Pacing::off;
}

void LinkSettings::setPacing (Pacing pacing)
{
    state.setProperty (pacingIdentifier, pacingNames[(int) pacing], nullptr);
}

void LinkSettings::resetToDefaults()
{
    // Removing the property, rather than writing a value, lets the default depend on insideHost
    // again.
    state.removeProperty (onConnectIdentifier, nullptr);
    state.removeProperty (pacingIdentifier, nullptr);
}

} // namespace orvane
