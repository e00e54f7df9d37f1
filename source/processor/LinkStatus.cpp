/*
 * Turns the state of the MIDI link into one line of text. The checks run in order of precedence
 * and the first that applies wins: a recent note, a device that is chosen but closed, no devices
 * at all, an awaited answer, the last patch event, then the plain open state.
 */
#include "processor/LinkStatus.h"

const juce::String LinkStatus::noDevicesText { "no MIDI in/out chosen" };
const juce::String LinkStatus::notConnectedText { "instrument not connected" };
const juce::String LinkStatus::waitingText { juce::CharPointer_UTF8 ("waiting for the instrument\xe2\x80\xa6") };
const juce::String LinkStatus::noAnswerText { "no answer to the dump request" };
const juce::String LinkStatus::connectedText { "MIDI in and out open" };
const juce::String LinkStatus::throughHostText { "MIDI through the host (HOST OUT)" };

juce::String LinkStatus::getText (const Devices& devices, juce::Time now) const
{
    if (noteText.isNotEmpty() && (now - noteTime).inMilliseconds() < noteDurationMs)
        return noteText;

    if ((devices.inputChosen && ! devices.inputOpen) || (devices.outputChosen && ! devices.outputOpen))
        return notConnectedText;

    if (! devices.throughHost && (! devices.inputOpen || ! devices.outputOpen))
        return noDevicesText;

    // Nothing is cleared here: once answerTimeoutMs has passed, the no-answer text stays for as
    // long as waiting is set.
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
