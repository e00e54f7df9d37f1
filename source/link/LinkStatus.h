#pragma once

#include "link/AwaitedAnswers.h"

#include <juce_core/juce_core.h>

namespace orvane
{

/** What the editor's status line says: whether devices are chosen and present, whether the
    instrument has answered, and for a few seconds a note for the user (a sound loaded or
    saved, a file that holds no sound).

    Message thread only: the processor tells it of requests, pushes, dumps and notes as it
    learns of them there, and the editor asks for the text on its timer.
*/
class LinkStatus
{
public:
    /** After this long without a dump, a request counts as unanswered. */
    static constexpr juce::int64 answerTimeoutMs = (juce::int64) AwaitedAnswers::answerTimeoutMs;

    /** How long a note stays in place of the link's state. */
    static constexpr juce::int64 noteDurationMs = 6000;

    /** What the devices are, as the processor sees them now. */
    struct Devices
    {
        bool inputChosen = false, outputChosen = false;   // remembered (asked for)
        bool inputOpen = false, outputOpen = false;
        bool throughHost = false;   // HOST OUT: the host's MIDI reaches the instrument
        bool receiveOnConnect = false;   // ON CONNECT is RECEIVE (which sends while there is no input)
    };

    // A request or an answer is news that replaces a note still on show.
    void dumpRequested (juce::Time now)
    {
        requestTime = now;
        waiting = true;
        noteText = {};
    }
    void dumpReceived (juce::Time now)
    {
        receivedTime = now;
        waiting = false;
        lastEvent = Event::received;
        noteText = {};
    }
    void answerNoLongerAwaited() noexcept { waiting = false; }

    void dumpSent (juce::Time now)
    {
        sentTime = now;
        lastEvent = Event::sent;
    }

    /** Whether a dump request is out and its answer may still come. */
    bool isAwaitingAnswer (juce::Time now) const noexcept
    {
        return waiting && (now - requestTime).inMilliseconds() < answerTimeoutMs;
    }

    void note (const juce::String& text, juce::Time now)
    {
        noteText = text;
        noteTime = now;
    }

    /** The text for the status line. */
    juce::String getText (const Devices& devices, juce::Time now) const;

    /** Why REQUEST DUMP cannot bring an answer with these devices, or an empty string when it can. */
    static juce::String whyNoAnswerCanCome (const Devices& devices);

    static const juce::String noDevicesText;
    static const juce::String noOutputText;
    static const juce::String sendingOnlyText;
    static const juce::String sendingOnlyReceiveText;
    static const juce::String notConnectedText;
    static const juce::String waitingText;
    static const juce::String noAnswerText;
    static const juce::String connectedText;
    static const juce::String throughHostText;

private:
    enum class Event
    {
        none,
        received,
        sent
    };

    juce::Time requestTime, receivedTime, sentTime, noteTime;
    juce::String noteText;
    bool waiting = false;
    Event lastEvent = Event::none;
};

} // namespace orvane
