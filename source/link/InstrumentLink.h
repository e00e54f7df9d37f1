#pragma once

#include "platform/Clock.h"
#include "link/DeviceChoices.h"
#include "link/DirectMidiDevices.h"
#include "link/DirectOutputWriter.h"
#include "entries/EntryIndex.h"
#include "link/LinkSettings.h"
#include "link/LinkStatus.h"
#include "link/MidiSender.h"

#include <functional>
#include <memory>
#include <optional>

namespace orvane
{

/** How far the instrument is reached, and what the editor does about it: asking for its sound,
    sending the editor's, the connect rule when a link is made, and the status line's word.

    Threads: getLevel, canReachInstrument, askForDump and pushDump from any thread (the status
    line hears of a request or a push only on the message thread); the rest on the message
    thread. */
class InstrumentLink
{
public:
    /** Not reached at all, reached by an output alone, or both ways (both direct devices, or
        the host's route). */
    enum class Level
    {
        none,
        sendingOnly,
        twoWay
    };

    struct Parts
    {
        const DirectMidiDevices& devices;
        const DeviceChoices& choices;
        const LinkSettings& settings;
        const EntryIndex& entries;
        MidiSender& sender;
        DirectOutputWriter& writer;
    };

    InstrumentLink (Parts parts, std::function<bool()> isHostRouteOn, std::shared_ptr<const Clock> clock);

    Level getLevel() const noexcept;
    Level getDirectLevel() const noexcept;   // the direct devices alone
    bool canReachInstrument() const noexcept;   // an output of either kind

    /** Asks for a dump, unless no answer could come: then the status line says why. */
    void requestDump();

    /** Asks for a dump, behind a dump still waiting to go. */
    void askForDump();

    /** Sends the current sound as one patch dump, when an output of either kind is open. */
    void pushDump();

    /** What ON CONNECT does when a link is made, from one level to a higher one: RECEIVE asks
        for the instrument's sound where it can come back and sends the editor's where it
        cannot; SEND sends the editor's sound when an output opens. */
    void applyConnectRule (Level before, Level after);

    /** Remembers the level before the link changes, the first time of the changes at hand;
        decideConnectRule then applies the rule once they are done (an input and an output
        chosen together make one two-way link, not a one-way link first). */
    void linkChanging (Level before);
    bool isRuleWaiting() const noexcept { return levelBeforeChanges.has_value(); }
    void decideConnectRule();

    /** Whether a dump was asked for and its answer is still awaited. */
    bool isAwaitingAnswer() const;

    /** Whether the connect rule asked for the instrument's sound and the answer is still
        awaited (or the request still waits to go). */
    bool isAwaitingConnectRuleAnswer() const;

    /** The user chose a sound before the connect rule's answer came: it is no longer awaited. */
    void connectRuleAnswerSuperseded();

    void dumpReceived();
    void showNote (const juce::String& text);
    juce::String getStatusText() const;

private:
    LinkStatus::Devices describeDevices() const;
    juce::Time now() const noexcept { return clock->getCurrentTime(); }

    Parts parts;
    std::function<bool()> isHostRouteOn;
    std::shared_ptr<const Clock> clock;
    LinkStatus status;
    std::optional<Level> levelBeforeChanges;
    std::optional<juce::Time> connectRuleAskedAt;
};

} // namespace orvane
