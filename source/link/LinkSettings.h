#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace orvane
{

/** The link's two settings, kept as properties of the state tree like the device choices (they
    are not parameters: a host neither automates nor shows them): what happens when the
    instrument becomes connected, and the pacing of outgoing bytes. Message thread.
*/
class LinkSettings
{
public:
    /** What happens when both direct devices become open: the instrument's sound replaces the
        editor's (receive), the editor's replaces the instrument's (send), or neither. */
    enum class ConnectAction
    {
        receive,
        send,
        nothing
    };

    /** A cap on the bytes sent per second, for a 5-pin DIN link (3,125 bytes/s, less a margin). */
    enum class Pacing
    {
        off,
        din
    };

    static const juce::Identifier onConnectIdentifier;
    static const juce::StringArray connectActionNames;   // "RECEIVE", "SEND", "NOTHING"
    static const juce::Identifier pacingIdentifier;
    static const juce::StringArray pacingNames;   // "OFF", "DIN"
    static constexpr float dinBytesPerSecond = 3000.0f;

    /** The tree is held by reference: a restore replaces what it holds. Inside a host the
        connect rule defaults to SEND (a recalled project puts its sound on the instrument),
        elsewhere to RECEIVE. */
    LinkSettings (juce::ValueTree& stateTree, bool isInsideHost);

    ConnectAction getConnectAction() const;
    void setConnectAction (ConnectAction action);

    Pacing getPacing() const;
    void setPacing (Pacing pacing);

    /** Both back to their defaults. */
    void resetToDefaults();

    /** The byte cap of the current pacing; 0 for none. */
    float getByteRateLimit() const { return getPacing() == Pacing::din ? dinBytesPerSecond : 0.0f; }

private:
    juce::ValueTree& state;
    const bool insideHost;
};

} // namespace orvane
