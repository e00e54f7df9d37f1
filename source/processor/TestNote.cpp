/*
 * Plays a test note on a MIDI keyboard state, either for a press and release or once a dump has
 * gone out. For the second, playAfterTheDump sets waitingForDump and the timer polls dumpHasLeft
 * until the note may start. A sounding note is ended through stop(), and the settings live in the
 * state tree.
 */
#include "processor/TestNote.h"

const juce::Identifier TestNote::noteProperty { "testNote" };
const juce::Identifier TestNote::velocityProperty { "testNoteVelocity" };
const juce::Identifier TestNote::lengthProperty { "testNoteLengthMs" };
const juce::Identifier TestNote::playAfterLoadProperty { "testNoteAfterLoad" };

namespace
{
    constexpr int checkIntervalMs = 10;
    double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }
}

TestNote::TestNote (juce::MidiKeyboardState& keyboardToPlay, int keyboardChannel, juce::ValueTree& stateTree,
                    std::function<bool()> hasDumpLeft)
    : keyboard (keyboardToPlay),
      channel (keyboardChannel),
      state (stateTree),
      dumpHasLeft (std::move (hasDumpLeft))
{
}

TestNote::~TestNote()
{
    stop();
}

void TestNote::press()
{
    // Cleared before stop(), which leaves the timer running while a dump is awaited; a press thus
    // cancels a note still to come.
    waitingForDump = false;
    stop();
    start();
    endAtMs = 0.0;   // sounds while held
    pressedAtMs = nowMs();
}

void TestNote::release()
{
    if (! sounding)
        return;

    // A click sounds for the note's length; a longer press ends when let go.
    if (nowMs() - pressedAtMs < clickMs)
    {
        // Counted from the press, not the release: pressed at 1000 ms with a length of 500, a
        // click is due to end at 1500.
        endAtMs = pressedAtMs + getLengthMs();
        startTimer (checkIntervalMs);
    }
    else
    {
        stop();
    }
}

void TestNote::soundReplaced()
{
    if (isPlayingAfterLoad())
        playAfterTheDump();
}

void TestNote::playAfterTheDump()
{
    waitingForDump = true;
    startTimer (checkIntervalMs);
}

void TestNote::start()
{
    // Remembered because the note setting may change while it sounds, and the note-off must name
    // the note that was started.
    playingNote = getNote();
    keyboard.noteOn (channel, playingNote, (float) getVelocity() / 127.0f);
    sounding = true;
}

void TestNote::stop()
{
    if (sounding)
        keyboard.noteOff (channel, playingNote, 0.0f);

    sounding = false;
    endAtMs = 0.0;

    if (! waitingForDump)
        stopTimer();
}

void TestNote::timerCallback()
{
    if (waitingForDump && dumpHasLeft())
    {
        waitingForDump = false;
        stop();
        start();
        endAtMs = nowMs() + getLengthMs();
    }

    // An endAtMs of 0 means that no end is set, as for a note being held.
    if (sounding && endAtMs > 0.0 && nowMs() >= endAtMs)
        stop();

    if (! sounding && ! waitingForDump)
        stopTimer();
}

int TestNote::readSetting (const juce::Identifier& property, int fallback, int minimum, int maximum) const
{
    // Clamped on reading as well as in the setters, so a note of 200 found in the tree reads as
    // 127.
    return juce::jlimit (minimum, maximum, (int) state.getProperty (property, fallback));
}

int TestNote::getNote() const { return readSetting (noteProperty, defaultNote, 0, 127); }
// The lowest velocity is 1 because a MIDI note-on with velocity 0 means note-off.
int TestNote::getVelocity() const { return readSetting (velocityProperty, defaultVelocity, 1, 127); }
int TestNote::getLengthMs() const { return readSetting (lengthProperty, defaultLengthMs, 50, 10000); }
bool TestNote::isPlayingAfterLoad() const { return (bool) state.getProperty (playAfterLoadProperty, false); }

void TestNote::setNote (int note) { state.setProperty (noteProperty, juce::jlimit (0, 127, note), nullptr); }
void TestNote::setVelocity (int velocity) { state.setProperty (velocityProperty, juce::jlimit (1, 127, velocity), nullptr); }
void TestNote::setLengthMs (int lengthMs) { state.setProperty (lengthProperty, juce::jlimit (50, 10000, lengthMs), nullptr); }
void TestNote::setPlayingAfterLoad (bool shouldPlay) { state.setProperty (playAfterLoadProperty, shouldPlay, nullptr); }
