/*
 * Plays one note at a time on the on-screen keyboard's state and decides when it ends. A press
 * starts it with no end set (endAtMs is 0); a short release, or a dump that has left, gives it an
 * end time, and a timer polling the clock ends it. The public methods that change this state
 * finish with followTimer, which starts or stops the timer to suit.
 */
#include "playing/TestNote.h"

namespace orvane
{

const juce::Identifier TestNote::noteProperty { "testNote" };
const juce::Identifier TestNote::velocityProperty { "testNoteVelocity" };
const juce::Identifier TestNote::lengthProperty { "testNoteLengthMs" };
const juce::Identifier TestNote::playAfterLoadProperty { "testNoteAfterLoad" };

namespace
{
    constexpr int checkIntervalMs = 10;
}

TestNote::TestNote (juce::MidiKeyboardState& keyboardToPlay, int keyboardChannel, juce::ValueTree& stateTree,
                    std::function<bool()> hasDumpLeft, std::shared_ptr<const Clock> clockToUse)
    : keyboard (keyboardToPlay),
      channel (keyboardChannel),
      state (stateTree),
      dumpHasLeft (std::move (hasDumpLeft)),
      clock (std::move (clockToUse))
{
}

double TestNote::nowMs() const noexcept
{
    return clock->getMillisecondCounter();
}

TestNote::~TestNote()
{
    stop();
}

void TestNote::press()
{
    waitingForDump = false;
    // A note still sounding has to end before playingNote is overwritten, or its note-off would
    // never be sent.
    endNote();
    startNote();
    endAtMs = 0.0;   // sounds while held
    pressedAtMs = nowMs();
    followTimer();
}

void TestNote::release()
{
    release (nowMs());
}

// Let go 100 ms after the press with a length of 1000, the note ends 1000 ms after the press; let
// go after 250 ms or more, it ends at once. A length of 50 would put the end in the past, and the
// next timer tick ends it.
void TestNote::release (double releasedAtMs)
{
    if (! sounding)
        return;

    // A click sounds for the note's length; a longer press ends when let go.
    if (releasedAtMs - pressedAtMs < clickMs)
        endAtMs = pressedAtMs + getLengthMs();
    else
        endNote();

    followTimer();
}

void TestNote::soundReplaced()
{
    if (isPlayingAfterLoad())
        playAfterTheDump();
}

void TestNote::playAfterTheDump()
{
    waitingForDump = true;
    followTimer();
}

void TestNote::stop()
{
    waitingForDump = false;
    endNote();
    followTimer();
}

void TestNote::startNote()
{
    // Kept because the note setting can change while the note sounds, and endNote must let go of
    // the key that was pressed.
    playingNote = getNote();
    keyboard.noteOn (channel, playingNote, (float) getVelocity() / 127.0f);
    sounding = true;
}

void TestNote::endNote()
{
    if (sounding)
        keyboard.noteOff (channel, playingNote, 0.0f);

    sounding = false;
    endAtMs = 0.0;
}

void TestNote::followTimer()
{
    // The timer runs while a note waits for its dump or for its end, and only then.
    if (waitingForDump || (sounding && endAtMs > 0.0))
    {
        if (! isTimerRunning())
            startTimer (checkIntervalMs);
    }
    else
    {
        stopTimer();
    }
}

void TestNote::timerCallback()
{
    if (waitingForDump && dumpHasLeft())
    {
        waitingForDump = false;
        endNote();
        startNote();
        endAtMs = nowMs() + getLengthMs();
    }

    if (sounding && endAtMs > 0.0 && nowMs() >= endAtMs)
        endNote();

    followTimer();
}

int TestNote::readSetting (const juce::Identifier& property, int fallback, int minimum, int maximum) const
{
    // Clamped when read as well as when set, as the state tree can be filled from elsewhere: a
    // stored velocity of 0, which MIDI takes as a note-off, plays as 1.
    return juce::jlimit (minimum, maximum, (int) state.getProperty (property, fallback));
}

int TestNote::getNote() const { return readSetting (noteProperty, defaultNote, 0, 127); }
int TestNote::getVelocity() const { return readSetting (velocityProperty, defaultVelocity, 1, 127); }
int TestNote::getLengthMs() const { return readSetting (lengthProperty, defaultLengthMs, 50, 10000); }
bool TestNote::isPlayingAfterLoad() const { return (bool) state.getProperty (playAfterLoadProperty, false); }

void TestNote::setNote (int note) { state.setProperty (noteProperty, juce::jlimit (0, 127, note), nullptr); }
void TestNote::setVelocity (int velocity) { state.setProperty (velocityProperty, juce::jlimit (1, 127, velocity), nullptr); }
void TestNote::setLengthMs (int lengthMs) { state.setProperty (lengthProperty, juce::jlimit (50, 10000, lengthMs), nullptr); }
void TestNote::setPlayingAfterLoad (bool shouldPlay) { state.setProperty (playAfterLoadProperty, shouldPlay, nullptr); }

} // namespace orvane
