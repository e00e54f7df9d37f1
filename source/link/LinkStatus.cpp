/*
 * Chooses the status line's text from the device state, the times of recent events and any current
 * note, and explains why a dump request would be pointless. Both functions test their conditions
 * in order and the first match wins, so the order of the tests is the priority of the messages.
 */
#include "link/LinkStatus.h"

namespace orvane
{

const juce::String LinkStatus::noDevicesText { "no MIDI in/out chosen" };
const juce::String LinkStatus::noOutputText { "no MIDI out chosen" };
const juce::String LinkStatus::sendingOnlyText { "sending only (no MIDI in)" };
const juce::String LinkStatus::sendingOnlyReceiveText { "sending only (no MIDI in): RECEIVE acts as SEND" };
const juce::String LinkStatus::notConnectedText { "instrument not connected" };
const juce::String LinkStatus::waitingText { juce::CharPointer_UTF8 ("waiting for the instrument\xe2\x80\xa6") };
const juce::String LinkStatus::noAnswerText { "no answer to the dump request" };
const juce::String LinkStatus::connectedText { "MIDI in and out open" };
const juce::String LinkStatus::throughHostText { "MIDI through the host (HOST OUT)" };

juce::String LinkStatus::getText (const Devices& devices, juce::Time now) const
{
    // The limit is exclusive: a note shows at 5999 ms and is gone at 6000.
    if (noteText.isNotEmpty() && (now - noteTime).inMilliseconds() < noteDurationMs)
        return noteText;

    // Tested before the host's route, so a chosen device that is not open is reported even when
    // the host carries the MIDI.
    if ((devices.inputChosen && ! devices.inputOpen) || (devices.outputChosen && ! devices.outputOpen))
        return notConnectedText;

    if (! devices.throughHost)
    {
        if (! devices.inputOpen && ! devices.outputOpen)
            return noDevicesText;

        if (! devices.outputOpen)
            return noOutputText;

        if (! devices.inputOpen)
            return devices.receiveOnConnect ? sendingOnlyReceiveText : sendingOnlyText;
    }

    // The flag stays set after the timeout, so the no-answer text remains until a dump arrives,
    // the wait is called off or a new request restarts it. Until then the last event is not shown.
    if (waiting)
        return (now - requestTime).inMilliseconds() < answerTimeoutMs ? waitingText : noAnswerText;

    switch (lastEvent)
    {
        case Event::received: return "patch received " + receivedTime.formatted ("%H:%M:%S");
        case Event::sent: return "patch sent " + sentTime.formatted ("%H:%M:%S");
        case Event::none: break;
    }

    return devices.throughHost && ! (devices.inputOpen && devices.outputOpen) ? throughHostText : connectedText;
}

// The output is tested first: with both devices missing, the reason given is the one that stops
// the request itself.
juce::String LinkStatus::whyNoAnswerCanCome (const Devices& devices)
{
    if (devices.throughHost)
        return {};

    if (! devices.outputOpen)
        return devices.outputChosen ? "The instrument is not connected: the dump request cannot reach it"
                                    : "No MIDI out chosen (CONFIG): the dump request cannot reach the instrument";

    if (! devices.inputOpen)
        return devices.inputChosen ? "The instrument's MIDI in is not connected: its answer cannot arrive"
                                   : "No MIDI in chosen (CONFIG): the instrument's answer cannot arrive";

    return {};
}

} // namespace orvane
