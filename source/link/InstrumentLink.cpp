/*
 * Works out how far the instrument can be reached, and requests or sends patch dumps accordingly.
 * Callers report a coming change with linkChanging and then call decideConnectRule, which compares
 * the remembered level with the new one and lets applyConnectRule ask or push. Both paths put
 * their message in the sender and wake the writer afterwards. The status object and the two
 * optionals have no lock, so askForDump and pushDump touch the status only on the message thread.
 */
#include "link/InstrumentLink.h"

namespace orvane
{

namespace
{
    bool isOnMessageThread() { return juce::MessageManager::existsAndIsCurrentThread(); }
}

InstrumentLink::InstrumentLink (Parts partsToUse, std::function<bool()> hostRouteIsOn, std::shared_ptr<const Clock> clockToUse)
    : parts (partsToUse),
      isHostRouteOn (std::move (hostRouteIsOn)),
      clock (std::move (clockToUse))
{
}

// An open input without an output counts as none, because nothing could be requested or sent.
InstrumentLink::Level InstrumentLink::getDirectLevel() const noexcept
{
    if (! parts.devices.isOutputOpen())
        return Level::none;

    return parts.devices.isInputOpen() ? Level::twoWay : Level::sendingOnly;
}

InstrumentLink::Level InstrumentLink::getLevel() const noexcept
{
    return isHostRouteOn() ? Level::twoWay : getDirectLevel();
}

bool InstrumentLink::canReachInstrument() const noexcept
{
    return isHostRouteOn() || parts.devices.isOutputOpen();
}

void InstrumentLink::requestDump()
{
    if (const auto why = LinkStatus::whyNoAnswerCanCome (describeDevices()); why.isNotEmpty())
    {
        if (isOnMessageThread())
            showNote (why);

        return;
    }

    askForDump();
}

void InstrumentLink::askForDump()
{
    // Behind a dump still waiting to go, so that the answer holds what it gave the instrument.
    if (parts.sender.hasQueuedMessages())
        parts.sender.queueDumpRequest();
    else
        parts.sender.requestDump();

    parts.writer.wake();

    if (isOnMessageThread())
        status.dumpRequested (now());
}

void InstrumentLink::pushDump()
{
    // With no output a dump has nowhere to go (the next block would drop it), and would only
    // take a place in the queue.
    if (! canReachInstrument())
        return;

    // A message the queue refuses is not reported as sent, and the writer is left alone.
    if (! parts.sender.queueMessage (parts.entries.createPatchDumpForInstrument().toMessage()))
        return;

    parts.writer.wake();

    if (isOnMessageThread())
        status.dumpSent (now());
}

void InstrumentLink::applyConnectRule (Level before, Level after)
{
    using ConnectAction = LinkSettings::ConnectAction;

    switch (parts.settings.getConnectAction())
    {
        case ConnectAction::receive:
            // Nothing can come back without an input: the rule sends instead.
            if (after == Level::twoWay)
            {
                // Asked without requestDump's check, since a two-way level already means that an
                // answer can come.
                askForDump();
                connectRuleAskedAt = now();
            }
            else
            {
                pushDump();
            }
            break;

        case ConnectAction::send:
            // Going from sendingOnly to twoWay only adds an input, so the sound is not sent a
            // second time.
            if (before == Level::none)
                pushDump();
            break;

        case ConnectAction::nothing: break;
    }
}

// If an output and then an input open, the calls bring none and sendingOnly. Only none is kept, so
// the rule sees one step from none to twoWay.
void InstrumentLink::linkChanging (Level before)
{
    if (! levelBeforeChanges.has_value())
        levelBeforeChanges = before;
}

void InstrumentLink::decideConnectRule()
{
    // Taken and cleared in one step, so a second call without a new change does nothing. The
    // comparison below relies on Level being declared from lowest to highest; a drop or an equal
    // level applies no rule.
    const auto before = std::exchange (levelBeforeChanges, std::nullopt);

    if (const auto after = getLevel(); before.has_value() && after > *before)
        applyConnectRule (*before, after);
}

bool InstrumentLink::isAwaitingAnswer() const { return status.isAwaitingAnswer (now()); }

// This window is twice as long as the status line's, so it can still be true after
// isAwaitingAnswer has turned false.
bool InstrumentLink::isAwaitingConnectRuleAnswer() const
{
    // Counted from the rule's asking: a request waiting to go (no audio yet) is answered soon
    // after it leaves.
    return connectRuleAskedAt.has_value()
           && (now() - *connectRuleAskedAt).inMilliseconds() < 2 * LinkStatus::answerTimeoutMs;
}

// Without a pending request from the rule this does nothing, so the wait for a dump the user asked
// for goes on.
void InstrumentLink::connectRuleAnswerSuperseded()
{
    if (std::exchange (connectRuleAskedAt, std::nullopt).has_value())
        status.answerNoLongerAwaited();
}

void InstrumentLink::dumpReceived()
{
    status.dumpReceived (now());
    connectRuleAskedAt.reset();
}

void InstrumentLink::showNote (const juce::String& text) { status.note (text, now()); }

juce::String InstrumentLink::getStatusText() const { return status.getText (describeDevices(), now()); }

LinkStatus::Devices InstrumentLink::describeDevices() const
{
    LinkStatus::Devices state;
    state.inputChosen = parts.choices.getChosen (DeviceRole::midiIn).isNotEmpty();
    state.outputChosen = parts.choices.getChosen (DeviceRole::midiOut).isNotEmpty();
    state.throughHost = isHostRouteOn();
    state.inputOpen = parts.devices.isInputOpen();
    state.outputOpen = parts.devices.isOutputOpen();
    state.receiveOnConnect = parts.settings.getConnectAction() == LinkSettings::ConnectAction::receive;
    return state;
}

} // namespace orvane
