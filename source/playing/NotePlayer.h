#pragma once

#include "link/ControllerInbox.h"
#include "link/DirectOutputWriter.h"
#include "entries/EntryIndex.h"
#include "link/MidiSender.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <functional>

namespace orvane
{

/** The notes the editor plays on the instrument: the test note and the on-screen keyboard (on
    the message thread) and the keyboard input (on its callback thread), always on the
    instrument's channel.

    Every note it starts is remembered with the channel it went out on until its note-off, so
    that endAllNotes can end them there (after a change of channel, before the output closes,
    when the editor goes, when an output comes back). Notes go straight to the direct output on
    their thread's lane, counted by DIN pacing; inside a host with HOST OUT on and no direct
    output, the message thread's notes go through the sender to the host's MIDI output.

    It owns the on-screen keyboard's state: what is played on it (channel playedHere) sounds
    on the instrument; the notes the instrument and the keyboard input play are kept in atomics
    (any thread writes) and shown on it on the message thread (channel shownOnly, which does
    not sound). */
class NotePlayer final : public juce::MidiInputCallback,
                         private juce::MidiKeyboardState::Listener
{
public:
    static constexpr int playedHere = 1;
    static constexpr int shownOnly = 2;

    /** The keyboard input's controllers that MIDI learn takes go to the inbox instead of the
        instrument. */
    NotePlayer (MidiSender& sender, DirectOutputWriter& writer, const EntryIndex& entries, ControllerInbox& controllers,
                std::function<bool()> canSendDirectly);
    ~NotePlayer() override;

    /** The on-screen keyboard's state: notes on it on channel playedHere sound. */
    juce::MidiKeyboardState& getKeyboardState() noexcept { return keyboardState; }

    /** Message thread: brings the keyboard state's shown notes in line with what is played
        elsewhere. */
    void updateShownNotes();

    //==============================================================================
    /** Message thread: a note-on (velocity 0..1) or note-off on the instrument's channel. */
    void noteOn (int note, float velocity);
    void noteOff (int note);

    /** Message thread: a note-off for every note started and not yet ended, on the channel it
        was started on; then, where a keyboard left them away from rest, the sustain pedal up,
        pitch bend centred, modulation and channel pressure at zero. The instrument is left as if
        every key and pedal had been let go. */
    void endAllNotes();

    /** Message thread: all notes off (CC 123) on the instrument's channel, and the notes held
        on it forgotten. */
    void sendAllNotesOff();

    bool isHoldingNotes() const noexcept;

    //==============================================================================
    /** Keyboard input's callback thread: notes, pitch bend, aftertouch, modulation and sustain
        go to the instrument on its channel; anything else is ignored. Returns whether the
        message was played. */
    bool playFromKeyboard (const juce::MidiMessage& message);

    /** The keyboard input's callback: plays what it can of what MIDI learn does not take. */
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;

    /** Any thread: a note the instrument (or another source) is playing, to be shown. */
    void showIncoming (const juce::MidiMessage& message) noexcept;
    bool isShownAsPlaying (int note) const noexcept;

    /** Whether a message from a keyboard belongs to what it plays on the instrument. */
    static bool isPlayable (const juce::MidiMessage& message) noexcept;

private:
    using Lane = DirectOutputWriter::Lane;

    void handleNoteOn (juce::MidiKeyboardState*, int midiChannel, int note, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState*, int midiChannel, int note, float velocity) override;

    void send (Lane lane, const juce::MidiMessage& message);
    void remember (const juce::MidiMessage& message) noexcept;
    void restControllers();

    MidiSender& sender;
    DirectOutputWriter& writer;
    const EntryIndex& entries;
    ControllerInbox& controllers;
    std::function<bool()> canSendDirectly;

    // For each note, one bit per channel it was started on and not yet ended.
    std::array<std::atomic<juce::uint16>, 128> held {};
    // One bit per channel on which the sustain pedal was left down, the bend off centre, the
    // modulation or the channel pressure above zero.
    std::atomic<juce::uint16> pedalDown { 0 }, bent { 0 }, modulated { 0 }, pressed { 0 };
    // For each note, one bit per channel it is played on by the instrument or the keyboard.
    std::array<std::atomic<juce::uint16>, 128> incoming {};
    std::array<bool, 128> shown {};   // message thread: what the keyboard state shows of them
    juce::MidiKeyboardState keyboardState;

    JUCE_DECLARE_NON_COPYABLE (NotePlayer)
};

} // namespace orvane
