#pragma once

#include "platform/Clock.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <functional>

namespace orvane
{

/** The test note: a note played on the instrument from a button or the space bar, through the
    on-screen keyboard's state (so that it lights up there and sounds like a key played on it).

    Held, it sounds while held; clicked (let go within clickMs), it sounds for its length. Its
    note, velocity, length and whether it plays after a sound is loaded are kept in the state
    tree (they are the editor's settings, not the sound's). Message thread. */
class TestNote final : private juce::Timer
{
public:
    static const juce::Identifier noteProperty;
    static const juce::Identifier velocityProperty;
    static const juce::Identifier lengthProperty;
    static const juce::Identifier playAfterLoadProperty;

    static constexpr int defaultNote = 60;   // C3 as the instrument names it (middle C)
    static constexpr int defaultVelocity = 100;
    static constexpr int defaultLengthMs = 1000;
    static constexpr int clickMs = 250;

    /** dumpHasLeft tells whether what was queued for the instrument has been sent; the clock
        times the click and the note's length. */
    TestNote (juce::MidiKeyboardState& keyboard, int keyboardChannel, juce::ValueTree& state,
              std::function<bool()> dumpHasLeft, std::shared_ptr<const Clock> clock);
    ~TestNote() override;

    void press();

    /** Let go, now or at the given time of the clock (a key whose release was confirmed later). */
    void release();
    void release (double releasedAtMs);

    /** Plays the note for its length, once what is queued for the instrument has left, when
        "play after load" is on. */
    void soundReplaced();

    /** Plays the note for its length once what is queued for the instrument has left. */
    void playAfterTheDump();

    /** Ends the note now, if it sounds, and one still waiting for a dump does not start. */
    void stop();

    bool isSounding() const noexcept { return sounding; }

    /** Whether the note waits for a dump to leave, to play after it. */
    bool isWaitingToPlay() const noexcept { return waitingForDump; }

    int getNote() const;
    int getVelocity() const;
    int getLengthMs() const;
    bool isPlayingAfterLoad() const;

    void setNote (int note);
    void setVelocity (int velocity);
    void setLengthMs (int lengthMs);
    void setPlayingAfterLoad (bool shouldPlay);

private:
    void timerCallback() override;
    double nowMs() const noexcept;
    void startNote();
    void endNote();
    void followTimer();
    int readSetting (const juce::Identifier& property, int fallback, int minimum, int maximum) const;

    juce::MidiKeyboardState& keyboard;
    const int channel;
    juce::ValueTree& state;   // the processor's (a restore replaces what it holds)
    std::function<bool()> dumpHasLeft;
    std::shared_ptr<const Clock> clock;

    bool sounding = false;
    bool waitingForDump = false;
    int playingNote = -1;
    double pressedAtMs = 0.0;
    double endAtMs = 0.0;
};

} // namespace orvane
